// Sprites of image files and atlas frames.
#include "engine/core/ImageNode.h"

#include "engine/core/AtlasCache.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/ImageCache.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"

namespace eng {

// Turns a frame or file name into a texture and a source rectangle, and draws that rectangle over
// the node's content area. setFrame(), setFramePart() and setImageFile() look the image up first
// and return false on a miss before any state changes; otherwise they hand over to show(), which
// updates the image fields together. The factories ignore that result, so a miss leaves the empty
// node they started with.
ImageNode* ImageNode::createFromFile(const std::string& file) {
  ImageNode* node = createEmpty();
  node->setImageFile(file);
  return node;
}

ImageNode* ImageNode::createFromFrame(const std::string& frameName) {
  ImageNode* node = createEmpty();
  node->setFrame(frameName);
  return node;
}

ImageNode* ImageNode::createEmpty() { return makeAutoreleased<ImageNode>(); }

ImageNode::~ImageNode() = default;

bool ImageNode::init() {
  if (!Node::init()) return false;
  setAnchor({0.5f, 0.5f});
  return true;
}

bool ImageNode::setFrame(const std::string& frameName) {
  const Frame* frame = AtlasCache::shared().find(frameName);
  if (!frame) {
    log("frame not found: %s", frameName.c_str());
    return false;
  }
  show(frame->texture, frame->x, frame->y, frame->w, frame->h, frameName, true);
  return true;
}

bool ImageNode::setFramePart(const std::string& frameName, Rect part) {
  const Frame* frame = AtlasCache::shared().find(frameName);
  if (!frame) {
    log("frame not found: %s", frameName.c_str());
    return false;
  }
  const int x = static_cast<int>(part.origin.x);
  const int y = static_cast<int>(part.origin.y);
  const int w = static_cast<int>(part.size.width);
  const int h = static_cast<int>(part.size.height);
  // Tested after truncation to whole pixels, so a width of 0.5 becomes 0 and is refused. In a
  // frame 100 wide, x 90 with width 20 ends at 110 and is refused too.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > frame->w || y + h > frame->h) {
    log("part %d,%d %dx%d is not inside the frame %s", x, y, w, h, frameName.c_str());
    return false;
  }
  // The part counts from the frame's corner, the source rectangle from the texture's: part (10, 0)
  // of a frame at (64, 32) starts at (74, 32).
  show(frame->texture, frame->x + x, frame->y + y, w, h, frameName, true);
  return true;
}

bool ImageNode::setImageFile(const std::string& file) {
  Texture* texture = ImageCache::shared().load(file);  // logs when missing
  if (!texture) return false;
  show(texture, 0, 0, texture->width(), texture->height(), file, false);
  return true;
}

void ImageNode::show(Texture* texture, int x, int y, int w, int h, const std::string& name, bool fromFrame) {
  // The board gives every cell its look again after each move: a look it already has is no change
  // on screen, and marking it would draw every cell again.
  if (texture_.get() == texture && srcX_ == x && srcY_ == y && srcW_ == w && srcH_ == h && imageName_ == name &&
      fromFrame_ == fromFrame && contentSize() == Extent{static_cast<float>(w), static_cast<float>(h)}) {
    return;
  }
  // reset() retains before it releases: the new texture may be the one already shown.
  texture_.reset(texture);
  srcX_ = x;
  srcY_ = y;
  srcW_ = w;
  srcH_ = h;
  imageName_ = name;
  fromFrame_ = fromFrame;
  // The early return above compares this size too, so setting the same image again restores the
  // natural size of a node that was resized.
  setContentSize({static_cast<float>(w), static_cast<float>(h)});
  markDirty();
}

bool ImageNode::paintedRect(const Affine& world, Rect& worldRect) const {
  Extent size = contentSize();
  if (!texture_ || srcW_ <= 0 || srcH_ <= 0) return false;
  worldRect = world.applyRect({{0, 0}, size});
  return true;
}

void ImageNode::drawSelf(Renderer& renderer, const Affine& world) {
  if (!texture_ || srcW_ <= 0 || srcH_ <= 0) return;
  // The target is the content size, not the source size, so resizing the node changes the drawn
  // area but not the pixels taken.
  renderer.drawImage(*texture_, srcX_, srcY_, srcW_, srcH_, world.applyRect({{0, 0}, contentSize()}), 255);
}

void ImageNode::describe(DumpWriter& out) const { out.field("image", imageName_); }

}  // namespace eng
