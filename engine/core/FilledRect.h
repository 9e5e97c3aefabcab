// A rectangle filled with one colour, sized by its content size.
#pragma once

#include "engine/core/Pane.h"

namespace eng {

// A solid rectangle; its anchor starts at (0, 0) and its content size is the filled area.
class FilledRect : public Node {
 public:
  // A rectangle of colour and size, autoreleased; never null.
  [[nodiscard]] static FilledRect* create(Rgba color, Extent size);
  bool init(Rgba color, Extent size);
  Rgba color() const { return color_; }
  void setColor(Rgba c);
  void drawSelf(Renderer& renderer, const Affine& world) override;
  bool paintedRect(const Affine& world, Rect& worldRect) const override;
  const char* kind() const override { return "rect"; }
  void describe(DumpWriter& out) const override;

 private:
  Rgba color_;
};

}  // namespace eng
