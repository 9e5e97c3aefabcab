// Touch listeners.
#include "engine/core/TouchListener.h"

namespace eng {

TouchListener* TouchListener::create() {
  auto* listener = new TouchListener();
  listener->autorelease();
  return listener;
}

void TouchListener::clearHandlers() {
  // Calling an empty std::function throws std::bad_function_call, so a handler must be tested
  // before it is invoked.
  onBegan = nullptr;
  onMoved = nullptr;
  onEnded = nullptr;
  onCancelled = nullptr;
}

}  // namespace eng
