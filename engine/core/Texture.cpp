// Lifetime of backend images.
#include "engine/core/Texture.h"

#include <utility>

namespace eng {

Texture::Texture(void* handle, int width, int height, std::string source, void (*deleter)(void*))
    : handle_(handle), width_(width), height_(height), source_(std::move(source)), deleter_(deleter) {}

Texture::~Texture() {
  // Without a deleter the handle is left alone, so whoever made it still has to free it; a null
  // handle is skipped.
  if (deleter_ && handle_) deleter_(handle_);
}

}  // namespace eng
