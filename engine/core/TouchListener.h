// A listener that takes touches one at a time.
#pragma once

#include <functional>

#include "engine/core/InputListener.h"
#include "engine/core/Touch.h"

namespace eng {

// Receives touches one at a time. The listener that returns true from onBegan claims the touch and
// gets its moves and its end (or cancel); with swallow set, a claimed touch is not offered to the
// listeners after it.
class TouchListener : public InputListener {
 public:
  // Autoreleased; never null.
  [[nodiscard]] static TouchListener* create();
  bool swallow = false;
  std::function<bool(const Touch&)> onBegan;
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;

  // Drops every handler. An owner that dies calls it, because the router may still hold the
  // listener for a touch in progress and must not call back into the destroyed owner.
  void clearHandlers();
};

}  // namespace eng
