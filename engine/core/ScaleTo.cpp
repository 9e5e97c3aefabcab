// Scaling a node to a target scale.
#include "engine/core/ScaleTo.h"

#include "engine/core/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* tween = new ScaleTo(duration, scaleX, scaleY);
  tween->autorelease();
  return tween;
}

void ScaleTo::start(Node* target) {
  Tween::start(target);
  fromX_ = target->scaleX();
  fromY_ = target->scaleY();
}

void ScaleTo::apply(float t) {
  // The end value is set exactly, so a pulse back to 1 really ends at 1.
  if (t >= 1) {
    target()->setScale(toX_, toY_);
    return;
  }
  target()->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

}  // namespace eng
