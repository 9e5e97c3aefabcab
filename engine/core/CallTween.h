// Calls a function when a tween sequence reaches it.
#pragma once

#include <functional>

#include "engine/core/Tween.h"

namespace eng {

// Calls a function once, when the tween is reached (zero duration).
class CallTween : public Tween {
 public:
  // Autoreleased; never null.
  [[nodiscard]] static CallTween* create(std::function<void(Node* target)> fn);

 protected:
  void apply(float t) override;

 private:
  explicit CallTween(std::function<void(Node*)> fn) : Tween(0), fn_(std::move(fn)) {}
  std::function<void(Node*)> fn_;
  bool called_ = false;
};

}  // namespace eng
