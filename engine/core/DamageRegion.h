// The parts of the screen that changed since the last drawn frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

// A small set of world rectangles that together cover every changed pixel. Rectangles that overlap
// or touch are merged, and past kMaxRects the two whose union wastes least are merged, so drawing
// stays a few clipped passes however many nodes changed.
class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 4;

  // Adds a rectangle; an empty one (no width or no height) changes nothing.
  void add(const Rect& r);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  // The rectangles, none overlapping another; at most kMaxRects.
  const std::vector<Rect>& rects() const { return rects_; }
  // The summed area of the rectangles.
  float area() const;

  // The smallest rectangle holding both; an empty one gives the other.
  static Rect unite(const Rect& a, const Rect& b);
  // The overlap of both; empty (zero size) when they do not overlap.
  static Rect intersect(const Rect& a, const Rect& b);
  static bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

 private:
  std::vector<Rect> rects_;
};

}  // namespace eng
