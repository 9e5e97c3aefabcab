// The shared cache of named frames cut from atlas images.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/PlistValue.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace eng {

// One named frame: a rectangle (pixels, origin top-left) of a texture.
struct Frame {
  Ref<Texture> texture;        // held by the cache entry while the frame is registered
  int x = 0, y = 0, w = 0, h = 0;
  std::string atlas;           // the property list the frame came from
};

// Holds the frames of every loaded atlas. An atlas is a property list whose root dictionary has
// "texture" (the image file, relative to the list's folder) and "frames" (name -> {x, y, w, h}).
class AtlasCache {
 public:
  // The process-wide cache.
  static AtlasCache& shared();
  // Loads an atlas by name through the file search; loading one already loaded does nothing.
  // Returns false with a log line when the list or its image cannot be read. A frame that does not
  // lie inside the image (a negative or oversized rectangle) is left out with a log line.
  [[nodiscard]] bool addAtlas(const std::string& plistName);
  // Adds each atlas as addAtlas does, their images decoded side by side; true when all were added.
  [[nodiscard]] bool addAtlases(const std::vector<std::string>& plistNames);
  // Removes every frame that came from this atlas and drops its image from the image cache.
  // Sprites that still show one of its frames keep their texture.
  void removeAtlas(const std::string& plistName);
  // The frame of that name, or null.
  const Frame* find(const std::string& frameName) const;
  // Removes everything (at shutdown).
  void clear();

 private:
  std::map<std::string, Frame> frames_;
  std::map<std::string, std::string> atlasTextures_;  // atlas name -> image name

  // The image file an atlas's list names (relative to the list's folder), "" when the list has no
  // "texture".
  static std::string imageOf(const std::string& plistName, const PlistDict& root);
  // Adds an atlas from its read list.
  bool add(const std::string& plistName, const PlistDict& root);
};

}  // namespace eng
