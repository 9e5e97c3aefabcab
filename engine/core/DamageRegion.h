// The parts of the screen that changed since the last drawn frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

// A small set of world rectangles that together cover every changed pixel. Rectangles that overlap
// or touch are merged when their union is about as large as what they cover; otherwise a new
// rectangle keeps only its parts outside those it overlaps. Past kMaxRects the two whose union
// wastes least are merged, so drawing stays a few clipped passes however many nodes changed; the
// limit leaves a hint that marks cells all over the board drawn as its cells, not as the board.
class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 16;

  // Adds a rectangle; an empty one (no width or no height) changes nothing.
  void add(const Rect& r);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  // The rectangles, none overlapping another by more than float error; at most kMaxRects.
  const std::vector<Rect>& rects() const { return rects_; }
  // The summed area of the rectangles.
  float area() const;

  // The smallest rectangle holding both; an empty one gives the other.
  static Rect unite(const Rect& a, const Rect& b);
  // The overlap of both; empty (zero size) when they do not overlap.
  static Rect intersect(const Rect& a, const Rect& b);
  static bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

 private:
  // Adds r merged with every rectangle it overlaps or touches (the rectangles only become fewer).
  void fold(const Rect& r);

  std::vector<Rect> rects_;
};

}  // namespace eng
