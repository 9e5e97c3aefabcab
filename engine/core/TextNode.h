// A node that shows one line (or more, split at newlines) of UTF-8 text.
#pragma once

#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture;

// A text label. The font is either a system font family name (resolved through fontconfig to an
// installed font that also covers Chinese) or a TrueType file found through the file search.
// Its content size is the size of the rendered text; it renders again only when the text, font,
// size or colour changes. Anchor starts at (0.5, 0.5).
class TextNode : public Node {
 public:
  // A label with a system font family ("" or "Arial": the platform default); never null.
  [[nodiscard]] static TextNode* createWithSystemFont(const std::string& text, const std::string& family, float size);
  // A label with a TrueType font file; a missing file logs one line and falls back to the system
  // font, so the label is never null.
  [[nodiscard]] static TextNode* createWithFontFile(const std::string& text, const std::string& fontFile, float size);
  ~TextNode() override;

  bool init(const std::string& text, const std::string& font, float size, bool fontIsFile);
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  Rgb color() const { return color_; }
  void setColor(Rgb color);
  float fontSize() const { return size_; }
  void setFontSize(float size);
  const std::string& font() const { return font_; }
  // How many times the text was rasterised (for tests of the caching rule). Changes only mark the
  // label stale; it renders when its size is read or when it is drawn.
  int renderCount() const { return renderCount_; }

  void drawSelf(Renderer& renderer, const Affine& world) override;
  bool paintedRect(const Affine& world, Rect& worldRect) const override;
  const char* kind() const override { return "label"; }
  void describe(DumpWriter& out) const override;

 protected:
  void refreshContent() const override;

 private:
  void rerender();

  std::string fontPath_;  // the font file's full path when fontIsFile_ (its name when not found)
  bool stale_ = true;     // text or style changed since the last rendering

  std::string text_;
  std::string font_;
  bool fontIsFile_ = false;
  float size_ = 12;
  Rgb color_{255, 255, 255};
  Ref<Texture> texture_;
  int renderCount_ = 0;
};

}  // namespace eng
