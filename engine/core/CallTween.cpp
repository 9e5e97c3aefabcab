// A function call as a step of a tween sequence.
#include "engine/core/CallTween.h"

namespace eng {

CallTween* CallTween::create(std::function<void(Node* target)> fn) {
  auto* tween = new CallTween(std::move(fn));
  tween->autorelease();
  return tween;
}

void CallTween::apply(float) {
  if (called_) return;
  called_ = true;
  // The function may stop this tween or remove its node; whoever runs the tween holds a reference.
  if (fn_) {
    std::function<void(Node*)> fn = fn_;
    fn(target());
  }
}

}  // namespace eng
