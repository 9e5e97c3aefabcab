// Moving a node by an offset.
#include "engine/core/SlideBy.h"

#include "engine/core/Node.h"

namespace eng {

SlideBy* SlideBy::create(float duration, Point2 offset) {
  auto* tween = new SlideBy(duration, offset);
  tween->autorelease();
  return tween;
}

void SlideBy::start(Node* target) {
  Tween::start(target);
  from_ = target->position();
}

void SlideBy::apply(float t) { target()->setPosition(from_ + offset_ * t); }

}  // namespace eng
