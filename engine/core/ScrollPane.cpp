// A vertical scrolling window onto a content node.
#include "engine/core/ScrollPane.h"

#include <algorithm>

#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/TouchListener.h"

namespace eng {

ScrollPane* ScrollPane::create(Extent viewSize) { return makeAutoreleased<ScrollPane>(viewSize); }

ScrollPane::~ScrollPane() {
  InputRouter::shared().remove(listener_);
  listener_->clearHandlers();
}

bool ScrollPane::init(Extent viewSize) {
  if (!Node::init()) return false;
  setAnchor({0, 0});
  setViewSize(viewSize);
  listener_.reset(TouchListener::create());
  // A drag that begins inside the view belongs to the pane; what lies under it must not also
  // treat it as a tap.
  listener_->swallow = true;
  listener_->onBegan = [this](const Touch& t) {
    Point2 local = toNodeSpace(t.location);
    if (!ownsContent() || !Rect{{0, 0}, viewSize_}.contains(local)) return false;
    dragging_ = true;
    lastY_ = local.y;
    return true;
  };
  listener_->onMoved = [this](const Touch& t) {
    if (!dragging_) return;
    float y = toNodeSpace(t.location).y;
    setContentOffsetY(contentOffsetY() + (y - lastY_));
    lastY_ = y;
  };
  listener_->onEnded = [this](const Touch&) { dragging_ = false; };
  listener_->onCancelled = [this](const Touch&) { dragging_ = false; };
  return true;
}

void ScrollPane::setContent(Node* content) {
  if (content == content_) return;
  if (content && content->parent()) {
    log("scroll pane content already has a parent");
    return;
  }
  // The pane holds its own reference, so the pointer stays valid even if someone else removes the
  // content from it.
  if (content_) removeChild(content_);
  content_.reset(content);
  if (content_) addChild(content_);
}

bool ScrollPane::ownsContent() const { return content_ && content_->parent() == this; }

void ScrollPane::setViewSize(Extent size) {
  viewSize_ = size;
  setContentSize(size);
}

float ScrollPane::clampY(float y) const {
  if (!ownsContent()) return y;
  float height = content_->contentSize().height * content_->scaleY();
  // Content shorter than the view hangs from the top edge and cannot move.
  float lowest = viewSize_.height - height;
  float highest = std::max(lowest, 0.0f);
  return std::clamp(y, lowest, highest);
}

void ScrollPane::setContentOffsetY(float y) {
  if (!ownsContent()) return;
  content_->setPosition(content_->position().x, clampY(y));
  if (onScrolled_) onScrolled_();
}

float ScrollPane::contentOffsetY() const { return ownsContent() ? content_->position().y : 0; }

void ScrollPane::onEnterStage() {
  Node::onEnterStage();
  InputRouter::shared().addWithNode(listener_, this);
}

void ScrollPane::onLeaveStage() {
  InputRouter::shared().remove(listener_);
  dragging_ = false;
  Node::onLeaveStage();
}

bool ScrollPane::clipRect(const Affine& world, Rect& worldClip) const {
  worldClip = world.applyRect({{0, 0}, viewSize_});
  return true;
}

}  // namespace eng
