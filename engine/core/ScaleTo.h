// Scales a node to a scale over a duration.
#pragma once

#include "engine/core/Tween.h"

namespace eng {

// Scales the node to a fixed scale over the duration.
class ScaleTo : public Tween {
 public:
  // Autoreleased; never null.
  [[nodiscard]] static ScaleTo* create(float duration, float scale);
  [[nodiscard]] static ScaleTo* create(float duration, float scaleX, float scaleY);
  void start(Node* target) override;

 protected:
  void apply(float t) override;

 private:
  ScaleTo(float duration, float sx, float sy) : Tween(duration), toX_(sx), toY_(sy) {}
  float toX_, toY_;
  float fromX_ = 1, fromY_ = 1;
};

}  // namespace eng
