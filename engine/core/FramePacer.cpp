// The sleeping frame loop's choice of wake times and time steps.
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace eng {

FramePacer::FramePacer(double frameInterval, double start)
    : interval_(frameInterval > 0 ? frameInterval : 1.0 / 60), last_(start), earliest_(start), next_(start) {}

double FramePacer::stepSince(double now) const {
  double limit = (std::isinf(dueIn_) ? 0 : dueIn_) + kStallLimit;
  return std::clamp(now - last_, 0.0, limit);
}

double FramePacer::beginFrame(double now) {
  double dt = stepSince(now);
  last_ = now;
  earliest_ = now + interval_;
  next_ = kNever;
  return dt;
}

void FramePacer::scheduled(double dueIn) {
  dueIn_ = std::max(0.0, dueIn);
  next_ = std::isinf(dueIn_) ? kNever : std::max(earliest_, last_ + dueIn_);
}

double FramePacer::catchUp(double now) {
  if (now - last_ <= interval_) return 0;
  double dt = stepSince(now);
  // The catch-up stands in for the frames an always-waking loop would have run while this one
  // slept; it does not hold back the frame that shows what the input changed.
  last_ = now;
  earliest_ = now;
  if (!std::isinf(dueIn_)) dueIn_ = std::max(0.0, dueIn_ - dt);
  next_ = std::isinf(dueIn_) ? kNever : std::max(earliest_, last_ + dueIn_);
  return dt;
}

int FramePacer::waitMillis(double now) const {
  if (std::isinf(next_)) return -1;
  double left = (next_ - now) * 1000.0;
  if (left <= 0) return 0;
  return static_cast<int>(std::min(std::ceil(left), 24.0 * 3600 * 1000));
}

}  // namespace eng
