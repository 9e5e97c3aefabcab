// The desktop stand-in for the device: sets the engine up, launches the game, runs its frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ScriptTarget.h"
#include "ShellOptions.h"
#include "ToolTip.h"
#include "engine/core/Ref.h"
#include "logic/SudokuGeometry.h"

union SDL_Event;

namespace eng {
class App;
class SdlRenderer;
class SdlWindowView;
}  // namespace eng

class DesktopHost;
class InstanceLock;
class KeyActions;

// One run of the game. Windowed, it shows the design area fitted to a resizable window with a band
// below it for the host's banner, turns mouse presses into touches, keys into the game actions of
// KeyMap and minimising into going to the background, and sleeps until input or the game's next
// deadline (a timer, a running tween, a change to draw), drawing only what changed. Headless, it
// runs in fixed 1/60 s frames under a script (or, with no
// script, until the game quits).
class DesktopShell : public ScriptTarget {
 public:
  // started is when the process began, for --exit-after-first-frame.
  DesktopShell(ShellOptions options, std::chrono::steady_clock::time_point started);
  ~DesktopShell() override;
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  // Sets up, launches the game, runs it and shuts down cleanly (store closed). Returns the process
  // exit code: 0 (also when another copy runs on the data folder: it is raised instead), 1 when the
  // data folder or the engine cannot be set up (the player is told in a message window), 2 when
  // the script fails.
  int run();
  // Opens givens (a puzzle with one solution) on the board as a puzzle of one's own once the main
  // menu takes taps, as the entry's Play would; call before run().
  void openAfterLaunch(const logic::Grid& givens) {
    puzzle_ = givens;
    puzzlePending_ = true;
  }

  void runFrames(int count) override;
  void runPacedFrame() override;
  void touchBegan(eng::Point2 design) override;
  void touchMoved(eng::Point2 design) override;
  void touchEnded(eng::Point2 design) override;
  void key(const DesktopKey& key) override;
  void hover(eng::Point2 design) override;
  void wheel(int notches) override;
  bool answer(bool accept) override;
  void setClipboard(const std::string& text) override;
  void background() override;
  void foreground() override;
  bool screenshot(const std::string& path, std::string& error) override;
  bool dump(const std::string& path, std::string& error) override;
  eng::Node* root() override;
  bool quitRequested() override;

  // Makes SIGTERM and SIGINT end the run the way closing the window does (the game in progress is
  // saved and the store closed) instead of killing the process. run() calls it; a second signal
  // while shutting down is left to the default action.
  static void catchStopSignals();
  // The stop signal received since catchStopSignals, or 0.
  static int stopSignal();
  // The band below the game kept for the host's banner, in design units.
  static float bannerBand();
  // Grows a window meant to show the game at w x h pixels by the banner band below it (to its right
  // when w > h), at the scale the game's 640 x 960 screens take in w x h, so the game keeps
  // exactly w x h.
  static void growByBannerBand(int& w, int& h);

 private:
  // run() with the signals that end a window run blocked in every thread but the loop's watcher.
  int runBlocked();
  // The data folder, its lock and the store; -1 to go on, else the exit code (the player told why).
  int setUp();
  // Takes the player's data over from the folder of the earlier name into data, once, and logs it.
  static void moveEarlierDataFolder(const std::string& earlier, const std::string& data);
  bool openScreen();
  void shutDown();
  int runWindowed();
  int runScript();
  // Runs headless frames until the game quits (no script given).
  int runUntilQuit();
  void handle(const SDL_Event& event);
  void resized();
  // Lays the game and the banner out again for the view's current frame.
  void screenChanged();
  void frame(float dt);
  eng::Point2 mouseToDesign(int x, int y) const;
  // F11: the window fullscreen (at the desktop's size) or back.
  void toggleFullscreen();

  ShellOptions options_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastPacedFrame_;  // when the last paced frame began
  std::unique_ptr<eng::App> app_;
  std::unique_ptr<DesktopHost> host_;
  std::unique_ptr<KeyActions> keys_;
  std::unique_ptr<InstanceLock> lock_;  // held from setUp to the end of shutDown
  std::uint32_t raiseEvent_ = static_cast<std::uint32_t>(-1);
  std::unique_ptr<eng::SdlRenderer> renderer_;
  eng::Ref<eng::SdlWindowView> window_;  // held while the shell runs
  ToolTip toolTip_;
  bool backgrounded_ = false;
  bool mouseDown_ = false;
  bool closed_ = false;
  bool firstFrameReported_ = false;
  // A puzzle to open on the board once the main menu takes taps (the launch update check ended).
  bool puzzlePending_ = false;
  logic::Grid puzzle_{};
  bool launched_ = false;
  bool sdlStarted_ = false;
};
