// Tweens run one after the other.
#include "engine/core/TweenSequence.h"

#include "engine/core/Log.h"

namespace eng {

TweenSequence* TweenSequence::create(std::vector<Tween*> steps) {
  float duration = 0;
  std::vector<Ref<Tween>> kept;
  for (Tween* s : steps) {
    if (!s) {
      log("tween sequence: a step is missing");
      continue;
    }
    duration += s->duration();
    kept.emplace_back(s);
  }
  auto* tween = new TweenSequence(std::move(kept), duration);
  tween->autorelease();
  return tween;
}

TweenSequence::TweenSequence(std::vector<Ref<Tween>> steps, float duration)
    : Tween(duration), steps_(std::move(steps)) {}

TweenSequence::~TweenSequence() = default;

void TweenSequence::start(Node* target) {
  Tween::start(target);
  current_ = 0;
  if (!steps_.empty()) steps_[0]->start(target);
}

float TweenSequence::step(float dt) {
  if (done()) return dt;
  // Keep the steps alive even if a call step stops this sequence.
  const Ref<TweenSequence> self(this);
  float left = dt;
  while (current_ < steps_.size()) {
    Tween* s = steps_[current_];
    left = s->step(left);
    if (done()) break;  // a call step stopped the sequence
    if (!s->done()) break;
    if (++current_ < steps_.size()) steps_[current_]->start(target());
  }
  bool finished = done() || current_ >= steps_.size();
  if (finished) markFinished();
  return finished ? left : 0;
}

void TweenSequence::apply(float) {}

}  // namespace eng
