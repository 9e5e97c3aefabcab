// Key listeners.
#include "engine/core/KeyListener.h"

namespace eng {

KeyListener* KeyListener::create() {
  auto* listener = new KeyListener();
  listener->autorelease();
  return listener;
}

}  // namespace eng
