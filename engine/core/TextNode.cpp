// Text labels, rasterised by the backend when their text or style changes.
#include "engine/core/TextNode.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"

namespace eng {

TextNode* TextNode::createWithSystemFont(const std::string& text, const std::string& family, float size) {
  return makeAutoreleased<TextNode>(text, family, size, false);
}

TextNode* TextNode::createWithFontFile(const std::string& text, const std::string& fontFile, float size) {
  return makeAutoreleased<TextNode>(text, fontFile, size, true);
}

TextNode::~TextNode() = default;

bool TextNode::init(const std::string& text, const std::string& font, float size, bool fontIsFile) {
  if (!Node::init()) return false;
  setAnchor({0.5f, 0.5f});
  text_ = text;
  font_ = font;
  size_ = size;
  fontIsFile_ = fontIsFile;
  if (fontIsFile) {
    fontPath_ = Files::shared().fullPath(font);
    // A font file the resources lack stays a font-file label: the renderer draws it with the
    // system's stand-in for such files and says so once, not once per label.
    if (fontPath_.empty()) fontPath_ = font;
  }
  stale_ = true;
  return true;
}

void TextNode::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  stale_ = true;
  markDirty();
}

void TextNode::setColor(Rgb color) {
  if (color == color_) return;
  color_ = color;
  stale_ = true;
  markDirty();
}

void TextNode::setFontSize(float size) {
  if (size == size_) return;
  size_ = size;
  stale_ = true;
  markDirty();
}

void TextNode::refreshContent() const {
  if (stale_) const_cast<TextNode*>(this)->rerender();
}

void TextNode::rerender() {
  Renderer* renderer = Engine::get().renderer();
  if (!renderer) return;  // nothing can be measured without a backend; try again once there is one
  stale_ = false;
  TextStyle style;
  style.font = fontIsFile_ ? fontPath_ : font_;
  style.fontIsFile = fontIsFile_;
  style.size = size_;
  style.color = color_;
  Texture* texture = renderer->renderText(style, text_);
  ++renderCount_;
  // The backend hands over the new texture's one reference.
  texture_ = Ref<Texture>::adopt(texture);
  if (!texture_) {
    log("text cannot be rendered with font %s", style.font.c_str());
    storeContentSize({0, 0});
    return;
  }
  storeContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

bool TextNode::paintedRect(const Affine& world, Rect& worldRect) const {
  Extent size = contentSize();
  if (!texture_ || size.width <= 0 || size.height <= 0) return false;
  worldRect = world.applyRect({{0, 0}, size});
  return true;
}

void TextNode::drawSelf(Renderer& renderer, const Affine& world) {
  Extent size = contentSize();  // renders stale text first
  if (!texture_ || size.width <= 0 || size.height <= 0) return;
  renderer.drawImage(*texture_, 0, 0, texture_->width(), texture_->height(), world.applyRect({{0, 0}, size}), 255);
}

void TextNode::describe(DumpWriter& out) const {
  out.field("text", text_);
  out.field("color", color_);
  out.field("font", font_);
  out.field("fontSize", static_cast<double>(size_));
}

}  // namespace eng
