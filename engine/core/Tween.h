// Time-driven changes of a node, advanced by the frame's time step.
#pragma once

#include "engine/core/Counted.h"
#include "engine/core/Geometry.h"

namespace eng {

class Node;

// A change that runs over a duration on one target node, advanced by the frame's time step.
// A node retains the tweens it runs and releases each one when it is done or stopped.
class Tween : public Counted {
 public:
  ~Tween() override;
  float duration() const { return duration_; }
  // True once the tween has reached its end (a hair of float error short of the duration counts).
  bool done() const { return finished_; }
  // Ends the tween where it is, without applying its end; a stopped sequence runs no later step.
  // Node::stopAllTweens calls it.
  void stop() { finished_ = true; }
  // Binds the tween to its node and records the starting state; called by Node::runTween.
  virtual void start(Node* target);
  // Advances by dt seconds; returns the time left over past the end (for sequences). A done tween
  // does nothing and returns dt.
  virtual float step(float dt);
  Node* target() const { return target_; }

 protected:
  explicit Tween(float duration) : duration_(duration) {}
  // Applies progress t in [0, 1].
  virtual void apply(float t) = 0;
  // Marks the tween as having reached its end (for tweens that keep their own clock).
  void markFinished() { finished_ = true; }

 private:
  float duration_;
  float elapsed_ = 0;
  bool started_ = false;
  bool finished_ = false;
  Node* target_ = nullptr;
};

}  // namespace eng
