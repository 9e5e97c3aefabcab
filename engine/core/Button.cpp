// Pressable menu items with a normal and a pressed image.
#include "engine/core/Button.h"

#include "engine/core/AtlasCache.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"

namespace eng {

Button* Button::create(Node* normal, Node* pressed, Callback callback) {
  return makeAutoreleased<Button>(normal, pressed, std::move(callback));
}

Button* Button::createFromFrame(const std::string& frameName, Callback callback) {
  if (!AtlasCache::shared().find(frameName)) {
    // One line for the missing art; the button shows nothing, has no size and cannot be hit.
    log("frame not found: %s", frameName.c_str());
    return create(ImageNode::createEmpty(), ImageNode::createEmpty(), std::move(callback));
  }
  return create(ImageNode::createFromFrame(frameName), ImageNode::createFromFrame(frameName), std::move(callback));
}

bool Button::init(Node* normal, Node* pressed, Callback callback) {
  if (!Node::init()) return false;
  if (!normal) {
    log("button without a normal image");
    return false;
  }
  setAnchor({0.5f, 0.5f});
  Extent size = normal->contentSize();
  setContentSize(size);
  // Both images are centred on the button, so a pressed image scaled up grows around the centre.
  Point2 centre{size.width * 0.5f, size.height * 0.5f};
  normal_ = normal;
  normal_->setAnchor({0.5f, 0.5f});
  normal_->setPosition(centre);
  addChild(normal_);
  if (pressed && pressed != normal) {
    pressed_ = pressed;
    pressed_->setAnchor({0.5f, 0.5f});
    pressed_->setPosition(centre);
    pressed_->setVisible(false);
    addChild(pressed_);
  }
  callback_ = std::move(callback);
  return true;
}

void Button::setHighlighted(bool h) {
  highlighted_ = h;
  if (!pressed_) return;
  pressed_->setVisible(h);
  normal_->setVisible(!h);
}

void Button::activate() {
  if (!callback_) return;
  // The callback may remove this button; its memory lives until the frame ends, but copy the
  // callback so that replacing it while it runs is harmless too.
  Callback callback = callback_;
  callback(this);
}

void Button::describe(DumpWriter& out) const { out.field("enabled", enabled_); }

}  // namespace eng
