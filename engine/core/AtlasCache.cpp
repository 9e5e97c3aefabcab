// The shared cache of atlas frames.
#include "engine/core/AtlasCache.h"

#include "engine/core/ImageCache.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"

namespace eng {

AtlasCache& AtlasCache::shared() {
  static AtlasCache cache;
  return cache;
}

bool AtlasCache::addAtlas(const std::string& plistName) {
  if (atlasTextures_.count(plistName)) return true;
  PlistDict root = PropertyList::readDictionary(plistName);
  if (root.empty()) return false;  // the reader has said why
  return add(plistName, root);
}

bool AtlasCache::addAtlases(const std::vector<std::string>& plistNames) {
  std::vector<std::pair<std::string, PlistDict>> lists;
  std::vector<std::string> images;
  bool all = true;
  for (const std::string& plistName : plistNames) {
    if (atlasTextures_.count(plistName)) continue;
    PlistDict root = PropertyList::readDictionary(plistName);
    if (root.empty()) {
      all = false;  // the reader has said why
      continue;
    }
    if (std::string image = imageOf(plistName, root); !image.empty()) images.push_back(image);
    lists.emplace_back(plistName, std::move(root));
  }
  ImageCache::shared().prefetch(images);
  for (const auto& [plistName, root] : lists) all = add(plistName, root) && all;
  return all;
}

std::string AtlasCache::imageOf(const std::string& plistName, const PlistDict& root) {
  auto textureIt = root.find("texture");
  if (textureIt == root.end()) return "";
  std::size_t slash = plistName.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : plistName.substr(0, slash + 1);
  return folder + textureIt->second.asString();
}

bool AtlasCache::add(const std::string& plistName, const PlistDict& root) {
  auto framesIt = root.find("frames");
  const std::string imageName = imageOf(plistName, root);
  if (imageName.empty() || framesIt == root.end() || !framesIt->second.isDict()) {
    log("atlas without texture or frames: %s", plistName.c_str());
    return false;
  }
  Texture* texture = ImageCache::shared().load(imageName);
  if (!texture) return false;
  for (const auto& [name, value] : framesIt->second.asDict()) {
    const PlistDict& rect = value.asDict();
    auto number = [&](const char* key) {
      auto it = rect.find(key);
      return it == rect.end() ? 0 : it->second.asInt();
    };
    const Frame frame{Ref<Texture>(texture), number("x"), number("y"), number("w"), number("h"), plistName};
    // A frame that does not lie inside its image would give a node a size no screen can hold (and
    // sizes that overflow when scaled); it is refused, and a frame of that name already known stays.
    const long long right = static_cast<long long>(frame.x) + frame.w;
    const long long bottom = static_cast<long long>(frame.y) + frame.h;
    if (frame.x < 0 || frame.y < 0 || frame.w < 0 || frame.h < 0 || right > texture->width() ||
        bottom > texture->height()) {
      log("atlas %s: frame %s at %d,%d of size %d x %d lies outside its %d x %d image; refused", plistName.c_str(),
          name.c_str(), frame.x, frame.y, frame.w, frame.h, texture->width(), texture->height());
      continue;
    }
    // A frame of the same name from another atlas gives way to the newer one.
    frames_[name] = frame;
  }
  atlasTextures_[plistName] = imageName;
  return true;
}

void AtlasCache::removeAtlas(const std::string& plistName) {
  auto atlas = atlasTextures_.find(plistName);
  if (atlas == atlasTextures_.end()) return;
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second.atlas == plistName) {
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
  ImageCache::shared().drop(atlas->second);
  atlasTextures_.erase(atlas);
}

const Frame* AtlasCache::find(const std::string& frameName) const {
  auto it = frames_.find(frameName);
  return it == frames_.end() ? nullptr : &it->second;
}

void AtlasCache::clear() {
  frames_.clear();
  atlasTextures_.clear();
}

}  // namespace eng
