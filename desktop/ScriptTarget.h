// What a script drives: the screen, the keys, the clock and the stand-in host.
#pragma once

#include <chrono>
#include <string>

#include "engine/core/Geometry.h"
#include "DesktopKey.h"

namespace eng {
class Node;
}

// The shell as a script sees it. Every call acts at once; runFrames advances time.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  // Runs count frames of 1/60 s.
  virtual void runFrames(int count) = 0;
  // Runs one frame of 1/60 s that ends no sooner than 1/60 s of real time after the last such frame,
  // for waits on work that runs in real time (a worker thread), so the game's clock keeps pace with
  // it. Unpaced unless the target paces it.
  virtual void runPacedFrame() { runFrames(1); }
  // A steady clock in seconds, for the real-time caps of waits.
  virtual double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  // One finger, in design coordinates (origin bottom-left).
  virtual void touchBegan(eng::Point2 design) = 0;
  virtual void touchMoved(eng::Point2 design) = 0;
  virtual void touchEnded(eng::Point2 design) = 0;
  // A desktop key pressed and released, with the meaning the window gives it.
  virtual void key(const DesktopKey& key) = 0;
  // The mouse pointer moved to design, no button held (default: nothing).
  virtual void hover(eng::Point2 design) { (void)design; }
  // The mouse wheel turned by notches, positive away from the player (default: nothing).
  virtual void wheel(int notches) { (void)notches; }
  // Answers the host overlay that is showing (true: accept); false when none is showing.
  virtual bool answer(bool accept) = 0;
  // The app leaves for the background or comes back.
  virtual void background() = 0;
  virtual void foreground() = 0;
  // Writes the design area as drawn now; false with a reason in error.
  [[nodiscard]] virtual bool screenshot(const std::string& path, std::string& error) = 0;
  // Writes the running stage as JSON; false with a reason in error.
  [[nodiscard]] virtual bool dump(const std::string& path, std::string& error) = 0;
  // Puts text on the host's clipboard, as copying it elsewhere would.
  virtual void setClipboard(const std::string& text) = 0;
  // The running stage, or null.
  virtual eng::Node* root() = 0;
  // True once the game asked to end (the script stops there).
  virtual bool quitRequested() = 0;
};
