// Full-screen containers for screens.
#include "engine/core/Pane.h"

#include "engine/core/Engine.h"

namespace eng {

Pane* Pane::create() { return makeAutoreleased<Pane>(); }

bool Pane::init() {
  // When the base fails, init stops here, before the pane's own anchor, position and size are set.
  if (!Node::init()) return false;
  setAnchor({0, 0});
  setPosition(0, 0);
  setContentSize(Engine::get().visibleSize());
  return true;
}

}  // namespace eng
