// A recording test double of the drawing backend: textures of known sizes, a log of draw calls.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"

namespace enginetest {

// Images are 10 x 10 unless sized with setImageSize (by file name without folders); text is 10 px
// wide per UTF-8 code point of its longest line and `size` px high per line. Every texture it makes
// counts itself in liveTextures() until the last reference goes.
class FakeRenderer : public eng::Renderer {
 public:
  // One recorded call: an image, a filled rectangle or a clip push.
  struct Call {
    enum Kind { Image, Fill, Clip } kind;
    std::string source;  // the texture's source for images
    eng::Rect world;
    eng::Rgba color;
    eng::Rect from{};  // the pixels of the texture drawn, for images
  };

  void setImageSize(const std::string& fileName, int w, int h) { sizes_[fileName] = {w, h}; }
  // Makes renderText fail for this font, as a font that cannot be opened does.
  void failFont(const std::string& font) { badFonts_.insert(font); }

  eng::Texture* loadImage(const std::string& fullPath) override {
    std::string name = fullPath.substr(fullPath.find_last_of('/') + 1);
    auto it = sizes_.find(name);
    int w = it == sizes_.end() ? 10 : it->second.first;
    int h = it == sizes_.end() ? 10 : it->second.second;
    ++live_;
    return new eng::Texture(&live_, w, h, fullPath, &countDown);
  }

  void prefetchImages(const std::vector<std::string>& fullPaths) override {
    prefetched.insert(prefetched.end(), fullPaths.begin(), fullPaths.end());
  }

  eng::Texture* renderText(const eng::TextStyle& style, const std::string& utf8) override {
    if (badFonts_.count(style.font)) return nullptr;
    int longest = 0, current = 0, lines = 1;
    for (unsigned char c : utf8) {
      if (c == '\n') {
        ++lines;
        current = 0;
      } else if ((c & 0xC0) != 0x80) {
        longest = std::max(longest, ++current);
      }
    }
    ++live_;
    lastStyle = style;
    return new eng::Texture(&live_, 10 * longest, static_cast<int>(style.size) * lines, "text:" + utf8, &countDown);
  }

  void setDesignToPixels(const eng::Affine&, int, int) override {}
  void begin(eng::Rgba) override { calls.clear(); }
  void drawImage(const eng::Texture& texture, int sx, int sy, int sw, int sh, const eng::Rect& world,
                 std::uint8_t) override {
    // Reading the texture is the point: a freed one shows up under the address sanitizer.
    const eng::Rect from{{static_cast<float>(sx), static_cast<float>(sy)}, {static_cast<float>(sw), static_cast<float>(sh)}};
    calls.push_back({Call::Image, texture.source(), world, {}, from});
  }
  void fillRect(const eng::Rect& world, eng::Rgba color) override { calls.push_back({Call::Fill, "", world, color}); }
  void pushClip(const eng::Rect& world) override { calls.push_back({Call::Clip, "", world, {}}); }
  void popClip() override {}
  void end() override {}
  bool savePng(const std::string&) override { return false; }

  // Textures made and not yet freed.
  int liveTextures() const { return live_; }
  // The sources of the images drawn in the last frame, in order.
  std::vector<std::string> drawnImages() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.kind == Call::Image) out.push_back(c.source.substr(c.source.find_last_of('/') + 1));
    return out;
  }

  std::vector<Call> calls;  // the last frame's calls
  std::vector<std::string> prefetched;  // every path asked to be decoded ahead, in order
  eng::TextStyle lastStyle;

 private:
  static void countDown(void* counter) { --*static_cast<int*>(counter); }
  std::map<std::string, std::pair<int, int>> sizes_;
  std::set<std::string> badFonts_;
  int live_ = 0;
};

}  // namespace enginetest
