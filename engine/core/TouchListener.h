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
  static TouchListener* create();
  bool swallow = false;
  std::function<bool(const Touch&)> onBegan;
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
};

}  // namespace eng
