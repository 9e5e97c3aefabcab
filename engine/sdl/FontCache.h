// Opened TrueType fonts, shared by size, and the rasterising of label text into images.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Renderer.h"

struct SDL_Surface;

namespace eng {

// Keeps every font it opens, keyed by file, face and pixel size, until it is destroyed; text is
// rasterised with SDL_ttf's blended (anti-aliased) mode. Owns one SDL_ttf initialisation.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Rasterises UTF-8 text in style's font and colour at pixelSize pixels per em into a new 32-bit
  // RGBA surface that the caller frees; lines split at '\n' are centred on the widest. An empty
  // text gives null with lineHeight set (the caller makes a zero-width image). Returns null with
  // lineHeight 0 when no font can be opened or SDL_ttf fails (one log line).
  SDL_Surface* render(const TextStyle& style, int pixelSize, const std::string& utf8, int& lineHeight);

  // The full path of the font file a style names ("" when none is found); system families go
  // through FontResolver, font files through the file search, and a font file the search does not
  // find is drawn with FontResolver's bold Latin face.
  static std::string fontPathFor(const TextStyle& style, int* faceIndex);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
