// Rectangle mapping for the scale-and-translate transform.
#include "engine/core/Geometry.h"

#include <algorithm>

namespace eng {

Rect Affine::applyRect(const Rect& r) const {
  // A negative scale flips the corners, so take the extremes rather than trusting the order.
  Point2 a = apply(r.origin);
  Point2 b = apply({r.maxX(), r.maxY()});
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace eng
