// Listeners for named signals.
#include "engine/core/SignalListener.h"

namespace eng {

// Builds a listener that is already autoreleased, so callers must not delete it; an empty fn makes
// deliver do nothing.
SignalListener* SignalListener::create(const std::string& name, std::function<void(const std::any&)> fn) {
  auto* listener = new SignalListener();
  listener->name_ = name;
  listener->fn_ = std::move(fn);
  listener->autorelease();
  return listener;
}

}  // namespace eng
