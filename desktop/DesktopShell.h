// The desktop stand-in for the device: sets the engine up, launches the game, runs its frames.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "ScriptTarget.h"
#include "ShellOptions.h"

union SDL_Event;

namespace eng {
class App;
class SdlRenderer;
class SdlWindowView;
}  // namespace eng

class DesktopHost;

// One run of the game. Windowed, it shows the design area fitted to a resizable window, turns mouse
// presses into touches, Escape into the Back key and minimising into going to the background, and
// sleeps between frames. Headless, it runs in fixed 1/60 s frames under a script (or, with no
// script, until the game quits).
class DesktopShell : public ScriptTarget {
 public:
  // started is when the process began, for --exit-after-first-frame.
  DesktopShell(ShellOptions options, std::chrono::steady_clock::time_point started);
  ~DesktopShell() override;
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  // Sets up, launches the game, runs it and shuts down cleanly (store closed). Returns the process
  // exit code: 0, 1 when the engine cannot be set up, 2 when the script fails.
  int run();

  void runFrames(int count) override;
  void touchBegan(eng::Point2 design) override;
  void touchMoved(eng::Point2 design) override;
  void touchEnded(eng::Point2 design) override;
  void key(eng::KeyCode code) override;
  bool answer(bool accept) override;
  void background() override;
  void foreground() override;
  bool screenshot(const std::string& path, std::string& error) override;
  bool dump(const std::string& path, std::string& error) override;
  eng::Node* root() override;
  bool quitRequested() override;

 private:
  bool setUp();
  bool openScreen();
  void shutDown();
  int runWindowed();
  int runScript();
  // Runs headless frames until the game quits (no script given).
  int runUntilQuit();
  void handle(const SDL_Event& event);
  void resized();
  void frame(float dt);
  eng::Point2 mouseToDesign(int x, int y) const;

  ShellOptions options_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<eng::App> app_;
  std::unique_ptr<DesktopHost> host_;
  std::unique_ptr<eng::SdlRenderer> renderer_;
  eng::SdlWindowView* window_ = nullptr;  // retained while the shell runs
  bool backgrounded_ = false;
  bool mouseDown_ = false;
  bool closed_ = false;
  bool firstFrameReported_ = false;
  bool sdlStarted_ = false;
};
