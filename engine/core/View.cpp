// Off-screen views and the surface attributes every view is made with.
#include "engine/core/View.h"

namespace eng {

namespace {
SurfaceAttributes& attributes() {
  static SurfaceAttributes value;
  return value;
}
}  // namespace

View* View::create(const std::string& title, Rect frame, float zoom) {
  auto* view = new View(title, frame, zoom);
  view->autorelease();
  return view;
}

void View::setSurfaceAttributes(const SurfaceAttributes& value) { attributes() = value; }

SurfaceAttributes View::surfaceAttributes() { return attributes(); }

}  // namespace eng
