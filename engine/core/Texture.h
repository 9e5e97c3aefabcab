// A decoded image held by the render backend.
#pragma once

#include <string>

#include "engine/core/Counted.h"

namespace eng {

// An image in the backend's memory. Sprites retain the texture they show, so dropping it from the
// image cache never frees a texture that is still on screen.
class Texture : public Counted {
 public:
  ~Texture() override;
  int width() const { return width_; }
  int height() const { return height_; }
  // Where the image came from (a file path, or a description for rasterised text).
  const std::string& source() const { return source_; }
  // The backend's own handle.
  void* handle() const { return handle_; }

  // Wraps a backend handle; the deleter frees it when the last reference goes.
  Texture(void* handle, int width, int height, std::string source, void (*deleter)(void*));

 private:
  void* handle_;
  int width_;
  int height_;
  std::string source_;
  void (*deleter_)(void*);
};

}  // namespace eng
