// Plain value types for positions, sizes, rectangles and colours in design units.
#pragma once

#include <cstdint>

namespace eng {

// A point or a vector in design units (origin bottom-left, y up).
struct Point2 {
  float x = 0;
  float y = 0;
  friend Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Point2 operator*(Point2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Point2 a, Point2 b) = default;
};

// A width and a height in design units.
struct Extent {
  float width = 0;
  float height = 0;
  friend bool operator==(Extent a, Extent b) = default;
};

// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
  Point2 origin;
  Extent size;
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  float midX() const { return origin.x + size.width * 0.5f; }
  float midY() const { return origin.y + size.height * 0.5f; }
  // True when p lies inside or on the edge.
  bool contains(Point2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

// An opaque colour, 8 bits per channel.
struct Rgb {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  friend bool operator==(Rgb a, Rgb b) = default;
};

// A colour with alpha, 8 bits per channel.
struct Rgba {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  friend bool operator==(Rgba a, Rgba b) = default;
};

// A scale-and-translate transform (the engine has no rotation): p' = (p.x * sx + tx, p.y * sy + ty).
struct Affine {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Point2 apply(Point2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  // This transform applied after inner.
  Affine after(const Affine& inner) const {
    return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
  }
  // The inverse; a zero scale maps everything to the translation.
  Affine inverse() const {
    float ix = sx != 0 ? 1.0f / sx : 0, iy = sy != 0 ? 1.0f / sy : 0;
    return {ix, iy, -tx * ix, -ty * iy};
  }
  // The rectangle covered by r after the transform.
  Rect applyRect(const Rect& r) const;
};

}  // namespace eng
