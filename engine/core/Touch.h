// One finger (or mouse button) on the screen.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {

// A touch, in world design coordinates (origin bottom-left, y up).
struct Touch {
  int id = 0;
  Point2 location;       // where it is now
  Point2 startLocation;  // where it began
  Point2 previousLocation;
};

}  // namespace eng
