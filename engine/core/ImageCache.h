// Shares decoded image files between sprites.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace eng {

// Loads each image file once; holds one reference to each texture it has loaded.
class ImageCache {
 public:
  // The process-wide cache.
  static ImageCache& shared();
  // The texture of the file (a name found through the file search, or a full path); null with one
  // log line when the file is missing or cannot be decoded.
  [[nodiscard]] Texture* load(const std::string& name);
  // Has the renderer start decoding those of the files that are not loaded yet, all at once, so
  // that the loads of a screen that needs several wait for the slowest rather than for the sum.
  // A missing file is left to load() to say.
  void prefetch(const std::vector<std::string>& names);
  // Drops the cache's reference to the texture of that file; sprites that show it keep it alive.
  void drop(const std::string& name);
  // Drops every texture (at shutdown).
  void clear();
  // True while the file's texture is in the cache.
  bool contains(const std::string& name) const;

 private:
  std::map<std::string, Ref<Texture>> textures_;
};

}  // namespace eng
