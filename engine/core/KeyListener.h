// A listener for key presses and releases.
#pragma once

#include <functional>

#include "engine/core/InputListener.h"
#include "engine/core/KeyCode.h"

namespace eng {

// Receives key presses and releases.
class KeyListener : public InputListener {
 public:
  // Autoreleased; never null.
  [[nodiscard]] static KeyListener* create();
  std::function<void(KeyCode)> onPressed;
  std::function<void(KeyCode)> onReleased;
};

}  // namespace eng
