// The drawing surface the engine shows its stage on.
#pragma once

#include <string>

#include "engine/core/Counted.h"
#include "engine/core/Geometry.h"

namespace eng {

// Bits requested for the drawing surface.
struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// A view: a titled surface with a frame size in pixels. The desktop shell makes a window view; a
// view made here (for example by an application that finds none) is an off-screen one.
class View : public Counted {
 public:
  // An off-screen view with this title and frame (pixels) and zoom factor; never null.
  [[nodiscard]] static View* create(const std::string& title, Rect frame, float zoom);
  // Attributes that every view made afterwards is asked to have.
  static void setSurfaceAttributes(const SurfaceAttributes& attributes);
  static SurfaceAttributes surfaceAttributes();

  const std::string& title() const { return title_; }
  // The frame size in pixels.
  Extent frameSize() const { return frame_.size; }
  void setFrameSize(Extent size) { frame_.size = size; }
  float zoom() const { return zoom_; }

  View(std::string title, Rect frame, float zoom) : title_(std::move(title)), frame_(frame), zoom_(zoom) {}

 private:
  std::string title_;
  Rect frame_;
  float zoom_;
};

}  // namespace eng
