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

bool holds(const Rect& outer, const Rect& inner) {
  return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && inner.maxX() <= outer.maxX() &&
         inner.maxY() <= outer.maxY();
}

// World units below which two rectangles that meet are taken to touch rather than overlap: edges
// that should meet exactly (cells side by side, a list's rows) miss each other by float error, and
// cutting away such a sliver leaves a part that rounds back to the whole.
constexpr float kSliver = 0.01f;

bool overlapBeyondSliver(const Rect& a, const Rect& b) {
  const Rect both = DamageRegion::intersect(a, b);
  return both.size.width > kSliver && both.size.height > kSliver;
}

// The share of their bounding rectangle that neither of two rectangles covers, past which they are
// kept apart: a lit row and a lit column cross, and their bounding box would draw the whole square
// between them again.
constexpr float kMergeWaste = 0.05f;

// The parts of r outside e, none overlapping another: the bands above and below e, then the parts
// left and right of it.
std::vector<Rect> outside(const Rect& r, const Rect& e) {
  std::vector<Rect> parts;
  auto keep = [&parts](float x0, float y0, float x1, float y1) {
    if (x1 > x0 && y1 > y0) parts.push_back({{x0, y0}, {x1 - x0, y1 - y0}});
  };
  const float y0 = std::max(r.minY(), e.minY()), y1 = std::min(r.maxY(), e.maxY());
  keep(r.minX(), r.minY(), r.maxX(), e.minY());
  keep(r.minX(), e.maxY(), r.maxX(), r.maxY());
  keep(r.minX(), y0, e.minX(), y1);
  keep(e.maxX(), y0, r.maxX(), y1);
  return parts;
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
  const Rect* overlapped = nullptr;
  for (const Rect& e : rects_) {
    if (holds(e, r)) return;
    if (!overlapped && overlapBeyondSliver(e, r)) overlapped = &e;
  }
  // A rectangle as good as one with r, whose union meets no other: the union replaces it, and may
  // now join a neighbour in the same way. The rectangles stay apart and only become fewer.
  for (auto it = rects_.begin(); it != rects_.end(); ++it) {
    if (!overlapOrTouch(*it, r)) continue;
    const Rect both = unite(*it, r);
    const float covered = areaOf(*it) + areaOf(r) - areaOf(intersect(*it, r));
    if (areaOf(both) - covered > kMergeWaste * areaOf(both)) continue;
    const bool meetsAnother = std::any_of(rects_.begin(), rects_.end(), [&](const Rect& other) {
      return &other != &*it && overlapBeyondSliver(other, both);
    });
    if (meetsAnother) continue;
    rects_.erase(it);
    add(both);
    return;
  }
  if (overlapped) {
    // Only the parts of r that this rectangle leaves out are still to draw; each part overlaps
    // fewer rectangles than r did.
    const std::vector<Rect> parts = outside(r, *overlapped);
    const bool shrinks =
        std::all_of(parts.begin(), parts.end(), [&r](const Rect& part) { return areaOf(part) < areaOf(r); });
    if (shrinks) {
      for (const Rect& part : parts) add(part);
    } else {
      fold(r);
    }
    return;
  }
  rects_.push_back(r);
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
    fold(joined);
  }
}

void DamageRegion::fold(const Rect& r) {
  Rect grown = r;
  // A merged rectangle may now reach others: keep folding until none is left to fold in, so the
  // count only falls.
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
}

float DamageRegion::area() const {
  float sum = 0;
  for (const Rect& r : rects_) sum += areaOf(r);
  return sum;
}

}  // namespace eng
