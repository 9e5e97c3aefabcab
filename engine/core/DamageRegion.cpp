// Merging of changed rectangles into a few clipped drawing passes.
#include "engine/core/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

float areaOf(const Rect& r) { return r.size.width * r.size.height; }

bool overlapOrTouch(const Rect& a, const Rect& b) {
  return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

}  // namespace

Rect DamageRegion::unite(const Rect& a, const Rect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Rect DamageRegion::intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return {};
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

void DamageRegion::add(const Rect& r) {
  if (isEmpty(r)) return;
  Rect grown = r;
  // A merged rectangle may now reach others: keep folding until none is left to fold in.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (overlapOrTouch(*it, grown)) {
        grown = unite(*it, grown);
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(grown);
  while (rects_.size() > kMaxRects) {
    std::size_t bestA = 0, bestB = 1;
    float bestWaste = std::numeric_limits<float>::max();
    for (std::size_t a = 0; a < rects_.size(); ++a) {
      for (std::size_t b = a + 1; b < rects_.size(); ++b) {
        float waste = areaOf(unite(rects_[a], rects_[b])) - areaOf(rects_[a]) - areaOf(rects_[b]);
        if (waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    }
    Rect joined = unite(rects_[bestA], rects_[bestB]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    add(joined);
  }
}

float DamageRegion::area() const {
  float sum = 0;
  for (const Rect& r : rects_) sum += areaOf(r);
  return sum;
}

}  // namespace eng
