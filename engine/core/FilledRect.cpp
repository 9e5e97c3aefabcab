// Solid colour rectangles.
#include "engine/core/FilledRect.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/Renderer.h"

namespace eng {

// Paints a node's content area in one colour. drawSelf() and paintedRect() apply the same test, a
// positive width and height and a nonzero alpha, and map the same local rectangle through the
// world transform, so the reported area matches the drawn one.
FilledRect* FilledRect::create(Rgba color, Extent size) { return makeAutoreleased<FilledRect>(color, size); }

bool FilledRect::init(Rgba color, Extent size) {
  if (!Node::init()) return false;
  color_ = color;
  setAnchor({0, 0});
  setContentSize(size);
  return true;
}

void FilledRect::setColor(Rgba c) {
  // An unchanged colour asks for no redraw.
  if (c == color_) return;
  color_ = c;
  markDirty();
}

bool FilledRect::paintedRect(const Affine& world, Rect& worldRect) const {
  Extent size = contentSize();
  if (size.width <= 0 || size.height <= 0 || color_.a == 0) return false;
  worldRect = world.applyRect({{0, 0}, size});
  return true;
}

void FilledRect::drawSelf(Renderer& renderer, const Affine& world) {
  Extent size = contentSize();
  if (size.width <= 0 || size.height <= 0 || color_.a == 0) return;
  renderer.fillRect(world.applyRect({{0, 0}, size}), color_);
}

void FilledRect::describe(DumpWriter& out) const {
  // Rgb carries no alpha, so it gets its own field.
  out.field("color", Rgb{color_.r, color_.g, color_.b});
  out.field("alpha", static_cast<double>(color_.a));
}

}  // namespace eng
