// A vertical scrolling window onto a content node, without bounce.
#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace eng {

class TouchListener;

// Shows the part of its content node that falls inside its view size and scrolls it vertically by
// dragging. The content stops at both ends (no bounce): its y stays between viewHeight − height and 0,
// and content shorter than the view stays with its top at the view's top. The content's anchor is
// taken to be (0, 0). A drag that begins inside the view is claimed and swallowed. Drawing is
// clipped to the view. Anchor starts at (0, 0).
class ScrollPane : public Node {
 public:
  // A scroll pane with a view size and no content yet; never null.
  [[nodiscard]] static ScrollPane* create(Extent viewSize);
  ~ScrollPane() override;
  bool init(Extent viewSize);
  // Puts content (retained as a child) inside the pane, replacing (removing) the old content; its
  // position is kept. Content that already has a parent logs and is ignored.
  void setContent(Node* content);
  // The content last set (the pane keeps a reference to it), or null.
  Node* content() const { return content_; }
  Extent viewSize() const { return viewSize_; }
  void setViewSize(Extent size);
  // Moves the content to y, clamped to the ends, then tells the scroll watcher.
  void setContentOffsetY(float y);
  // Sets the function called after every move of the content (empty: none), for content that builds
  // only what is in view.
  void setOnScrolled(std::function<void()> onScrolled) { onScrolled_ = std::move(onScrolled); }
  float contentOffsetY() const;
  void onEnterStage() override;
  void onLeaveStage() override;
  bool clipRect(const Affine& world, Rect& worldClip) const override;
  const char* kind() const override { return "scrollview"; }

 private:
  float clampY(float y) const;
  // True while the content is still this pane's child (someone may have removed it).
  bool ownsContent() const;

  Ref<Node> content_;
  Extent viewSize_;
  Ref<TouchListener> listener_;
  std::function<void()> onScrolled_;
  bool dragging_ = false;
  float lastY_ = 0;
};

}  // namespace eng
