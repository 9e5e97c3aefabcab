// A vertical scrolling window onto a content node, without bounce.
#pragma once

#include "engine/core/Node.h"

namespace eng {

class TouchListener;

// Shows the part of its content node that falls inside its view size and scrolls it vertically by
// dragging. The content stops at both ends (no bounce): its y stays between viewHeight − height and 0.
// Drawing is clipped to the view. Anchor starts at (0, 0).
class ScrollPane : public Node {
 public:
  // A scroll pane with a view size and no content yet; never null.
  static ScrollPane* create(Extent viewSize);
  ~ScrollPane() override;
  bool init(Extent viewSize);
  // Puts content (retained as a child) inside the pane, replacing the old content.
  void setContent(Node* content);
  Node* content() const { return content_; }
  Extent viewSize() const { return viewSize_; }
  void setViewSize(Extent size);
  // Moves the content to y, clamped to the ends.
  void setContentOffsetY(float y);
  float contentOffsetY() const;
  void onEnterStage() override;
  void onLeaveStage() override;
  bool clipRect(const Affine& world, Rect& worldClip) const override;
  const char* kind() const override { return "scrollview"; }

 private:
  float clampY(float y) const;

  Node* content_ = nullptr;
  Extent viewSize_;
  TouchListener* listener_ = nullptr;
  bool dragging_ = false;
  float lastY_ = 0;
};

}  // namespace eng
