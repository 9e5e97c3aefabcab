// The time base shared by every tween.
#include "engine/core/Tween.h"

#include <algorithm>

namespace eng {

namespace {
// Durations are reached by summing float time steps, which can fall a hair short.
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

Tween::~Tween() = default;

void Tween::start(Node* target) {
  target_ = target;
  elapsed_ = 0;
  started_ = true;
  finished_ = false;
}

float Tween::step(float dt) {
  if (!started_ || finished_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    finished_ = true;
    apply(1);
    return std::max(0.0f, elapsed_ - duration_);
  }
  apply(elapsed_ / duration_);
  return 0;
}

}  // namespace eng
