// What the scene graph needs from a drawing backend.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

class Texture;

// How a label's text is to be drawn.
struct TextStyle {
  std::string font;     // a system family ("" = default) or a font file name
  bool fontIsFile = false;
  float size = 12;
  Rgb color;
};

// A drawing backend. Drawing calls take world design coordinates; the backend maps them to pixels
// with the transform set by setDesignToPixels.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Decodes an image file at a full path; null when it cannot (the caller logs).
  [[nodiscard]] virtual Texture* loadImage(const std::string& fullPath) = 0;
  // Starts decoding image files (full paths) away from the caller's thread, so that a loadImage
  // of one of them later waits only for what is left of it; a file that cannot be decoded is
  // found out, and said, by loadImage as without it. The default does nothing.
  virtual void prefetchImages(const std::vector<std::string>& fullPaths) { (void)fullPaths; }
  // Rasterises UTF-8 text (lines split at '\n'); null when no font can be opened. An empty text
  // gives a texture of zero width and the font's line height.
  [[nodiscard]] virtual Texture* renderText(const TextStyle& style, const std::string& utf8) = 0;
  // Sets the design-to-pixel transform (pixels with origin at the top-left are the backend's own
  // business) and the output size in pixels.
  virtual void setDesignToPixels(const Affine& designToPixels, int pixelWidth, int pixelHeight) = 0;
  // Starts a frame cleared to colour.
  virtual void begin(Rgba clear) = 0;
  // True when the output keeps its pixels from one frame to the next, so that a frame may draw
  // only the parts that changed (beginArea). The default is false: every frame is drawn whole.
  virtual bool keepsFrame() const { return false; }
  // Starts a frame that draws only inside the world rectangle area: the area is cleared as begin()
  // would clear it, every drawing call is clipped to it, and end() shows only it. The engine calls
  // it only when keepsFrame() is true; the default draws a whole frame.
  virtual void beginArea(Rgba clear, const Rect& area) {
    (void)area;
    begin(clear);
  }
  // Draws the source rectangle (pixels, origin top-left) of a texture into a world rectangle.
  virtual void drawImage(const Texture& texture, int sx, int sy, int sw, int sh, const Rect& world,
                         std::uint8_t opacity) = 0;
  // Fills a world rectangle.
  virtual void fillRect(const Rect& world, Rgba color) = 0;
  // Restricts drawing to a world rectangle (intersected with the current clip) until popClip.
  virtual void pushClip(const Rect& world) = 0;
  virtual void popClip() = 0;
  // Ends the frame and shows it.
  virtual void end() = 0;
  // Called once after every frame the engine draws (after the last end() of a frame drawn in
  // areas), for work that belongs between frames. The default does nothing.
  virtual void frameDone() {}
  // Writes the last frame as a PNG file; false when it cannot.
  [[nodiscard]] virtual bool savePng(const std::string& path) = 0;
};

}  // namespace eng
