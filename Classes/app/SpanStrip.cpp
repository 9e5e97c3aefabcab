// The bar that spans the view: copies of one frame laid side by side.
#include "app/SpanStrip.h"

#include <algorithm>
#include <cmath>

#include "app/ScreenFit.h"
#include "engine/core/ImageNode.h"

SpanStrip* SpanStrip::create(const std::string& frameName) { return eng::makeAutoreleased<SpanStrip>(frameName); }

bool SpanStrip::init(const std::string& frameName) {
  if (!Node::init()) return false;
  frameName_ = frameName;
  setAnchor(eng::Point2{0, 0});
  span();
  return true;
}

void SpanStrip::span() {
  removeAllChildren(true);
  eng::ImageNode* first = eng::ImageNode::createFromFrame(frameName_);
  const eng::Extent tile = first->contentSize();
  if (tile.width <= 0 || tile.height <= 0) {
    setContentSize(eng::Extent{0, 0});
    return;
  }
  // The view's edges in the parent's units; without a parent the strip's own units are the world's.
  const eng::Rect view = ScreenFit::viewArea();
  float left = view.minX();
  float right = view.maxX();
  if (parent() != nullptr) {
    const eng::Affine toParent = parent()->worldTransform().inverse();
    left = toParent.apply(eng::Point2{view.minX(), 0}).x;
    right = toParent.apply(eng::Point2{view.maxX(), 0}).x;
  }
  setPosition(left, position().y);
  const float width = right - left;
  setContentSize(eng::Extent{width, tile.height});
  // Each copy overlaps the one before by a unit, so no hairline of the view shows between them
  // whatever the scale rounds to; the bar is the same all along its length.
  const float step = tile.width > 2 ? tile.width - 1 : tile.width;
  const int copies = std::max(1, static_cast<int>(std::ceil((width - tile.width) / step)) + 1);
  for (int i = 0; i < copies; ++i) {
    eng::ImageNode* copy = i == 0 ? first : eng::ImageNode::createFromFrame(frameName_);
    copy->setAnchor(eng::Point2{0, 0});
    // The last copy ends at the right edge.
    copy->setPosition(std::max(0.0f, std::min(i * step, width - tile.width)), 0);
    addChild(copy);
  }
}
