// The shared cache of decoded image files.
#include "engine/core/ImageCache.h"

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"

namespace eng {

ImageCache& ImageCache::shared() {
  static ImageCache cache;
  return cache;
}

Texture* ImageCache::load(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  std::string path = Files::shared().fullPath(name);
  if (path.empty()) {
    log("image not found: %s", name.c_str());
    return nullptr;
  }
  Renderer* renderer = Engine::get().renderer();
  if (!renderer) {
    log("no renderer to load image %s", name.c_str());
    return nullptr;
  }
  // The backend hands over the one reference the new texture starts with; the cache keeps it.
  Texture* texture = renderer->loadImage(path);
  if (!texture) {
    log("image cannot be decoded: %s", name.c_str());
    return nullptr;
  }
  textures_[name] = Ref<Texture>::adopt(texture);
  return texture;
}

void ImageCache::prefetch(const std::vector<std::string>& names) {
  Renderer* renderer = Engine::get().renderer();
  if (!renderer) return;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (textures_.count(name)) continue;
    std::string path = Files::shared().fullPath(name);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  if (!paths.empty()) renderer->prefetchImages(paths);
}

void ImageCache::drop(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  // Out of the map before the texture may go: freeing it calls into the renderer.
  const Ref<Texture> texture = std::move(it->second);
  textures_.erase(it);
}

void ImageCache::clear() {
  std::map<std::string, Ref<Texture>> all;
  all.swap(textures_);
}

bool ImageCache::contains(const std::string& name) const { return textures_.count(name) != 0; }

}  // namespace eng
