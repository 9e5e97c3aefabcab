// When a windowed frame loop that sleeps runs its next frame, and with which time step.
#pragma once

#include <limits>

namespace eng {

// The pacing of a loop that blocks on input and on the engine's next deadline instead of waking
// every frame interval. The caller passes the time (seconds on a monotonic clock) and the engine's
// Engine::secondsUntilDue(); the pacer never reads a clock or sleeps, so tests step it exactly.
//
// Game time still equals real time for everything that was scheduled: a frame's time step is the
// time since the frame before. Frames run at most once a frame interval, as an always-waking loop
// would. When input arrives after a longer sleep, catchUp() first brings the engine's clock up to
// the moment of the input, so a tween or timer the input starts counts from then, not from the
// last frame long before.
class FramePacer {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  // The longest step beyond what was scheduled, so a stall (a debugger, a suspended process) does
  // not jump the game's clock by minutes.
  static constexpr double kStallLimit = 0.25;

  // frameInterval: the shortest spacing of frames (seconds, > 0); start: the time of the loop's start.
  FramePacer(double frameInterval, double start);

  // Starts a frame at now and returns its time step: the time since the last frame, at most the
  // time that was scheduled plus kStallLimit.
  double beginFrame(double now);
  // Tells the pacer, after a frame or after handling input, how long until the engine has work
  // (infinity: none); this sets when the next frame is due.
  void scheduled(double dueIn);
  // Called when input arrived at now, before it is handled. Returns the time step of a frame the
  // caller runs first (0: none is needed, the last frame was less than a frame interval ago); the
  // frame after it may then follow at once.
  double catchUp(double now);

  // True when the next frame is due at now.
  bool frameDue(double now) const { return now >= next_; }
  // Milliseconds to wait for input from now, rounded up so the wake is never early; -1 for no
  // deadline (wait for input only), 0 when a frame is due.
  int waitMillis(double now) const;
  // When the next frame is due (kNever: only input can bring one).
  double nextFrame() const { return next_; }

 private:
  double stepSince(double now) const;

  double interval_;
  double last_;           // the start of the last frame: game time is counted up to here
  double earliest_;       // no frame before this
  double next_ = kNever;  // the next frame is due then
  double dueIn_ = 0;      // what was scheduled after the last frame, for the stall limit
};

}  // namespace eng
