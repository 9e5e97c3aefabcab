// Moves a node by an offset over a duration.
#pragma once

#include "engine/core/Tween.h"

namespace eng {

// Moves the node by a fixed offset over the duration.
class SlideBy : public Tween {
 public:
  // Autoreleased; never null.
  [[nodiscard]] static SlideBy* create(float duration, Point2 offset);
  void start(Node* target) override;

 protected:
  void apply(float t) override;

 private:
  SlideBy(float duration, Point2 offset) : Tween(duration), offset_(offset) {}
  Point2 offset_;
  Point2 from_;
};

}  // namespace eng
