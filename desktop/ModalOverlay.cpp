// Touch handling and buttons shared by the host's modal overlays.
#include "ModalOverlay.h"

#include "app/ScreenFit.h"

#include "engine/core/Button.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/InputRouter.h"
#include "engine/core/TextNode.h"
#include "engine/core/TouchListener.h"

namespace {

// Nothing here shrinks or wraps the label, so the text must fit the size the caller asks for at
// font size 30.
eng::Node* buttonFace(const std::string& text, eng::Extent size, eng::Rgba fill) {
  eng::FilledRect* face = eng::FilledRect::create(fill, size);
  eng::TextNode* label = eng::TextNode::createWithSystemFont(text, "", 30);
  label->setColor(eng::Rgb{255, 255, 255});
  label->setPosition(size.width / 2, size.height / 2);
  face->addChild(label);
  return face;
}

}  // namespace

ModalOverlay::~ModalOverlay() = default;

bool ModalOverlay::init() { return Node::init(); }

// build is virtual and runs from here, so a subclass must store what its build reads before it
// calls this.
void ModalOverlay::layout() {
  // The highlight comes off before removeAllChildren, which may destroy the button. pressed_ and
  // buttons_ are plain pointers to children, so both are emptied before build adds new ones.
  if (pressed_) pressed_->setHighlighted(false);
  pressed_ = nullptr;
  pressedOutside_ = false;
  removeAllChildren(true);
  buttons_.clear();
  // Beside a wide board the overlay is drawn at the scale of the game's other screens: its content
  // is the window in units of that scale.
  const float scale = ScreenFit::columnScale();
  const eng::Extent window = eng::Engine::get().windowSize();
  // A window 1200 wide at scale 0.5 gives a screen 2400 wide, which setScale brings back to 1200,
  // so the veil still covers the window.
  const eng::Extent screen{window.width / scale, window.height / scale};
  setContentSize(screen);
  setScale(scale);
  // A dimmed veil over the game, the way a system dialog looks on a phone; the banner's band
  // outside the game stays as it is.
  addChild(eng::FilledRect::create(eng::Rgba{0, 0, 0, 150}, screen), -1);
  build(screen);
}

eng::Button* ModalOverlay::addButton(const std::string& text, eng::Point2 centre, eng::Extent size, int tag,
                                     std::function<void()> action) {
  eng::Node* normal = buttonFace(text, size, eng::Rgba{0, 110, 200, 255});
  eng::Node* pressed = buttonFace(text, size, eng::Rgba{0, 70, 140, 255});
  eng::Button* button = eng::Button::create(normal, pressed, [action](eng::Button*) { action(); });
  button->setPosition(centre);
  addChild(button, 1, tag);
  buttons_.push_back(button);
  return button;
}

void ModalOverlay::onEnterStage() {
  Node::onEnterStage();
  listener_ = eng::TouchListener::create();
  listener_->swallow = true;
  listener_->onBegan = [this](const eng::Touch& t) {
    // A false leaves the touch unclaimed, so a hidden overlay, or one under a higher overlay, does
    // not take it.
    if (!visible() || !topmost()) return false;
    pressed_ = buttonAt(t.location);
    pressedOutside_ = pressed_ == nullptr;
    if (pressed_) pressed_->setHighlighted(true);
    return true;
  };
  listener_->onMoved = [this](const eng::Touch& t) {
    if (pressed_) pressed_->setHighlighted(buttonAt(t.location) == pressed_);
  };
  listener_->onEnded = [this](const eng::Touch& t) {
    // The press is copied and cleared first, because activate or tappedOutside may dismiss or
    // rebuild this overlay; no member is read after either call.
    eng::Button* began = pressed_;
    bool outside = pressedOutside_;
    pressed_ = nullptr;
    pressedOutside_ = false;
    eng::Button* ended = buttonAt(t.location);
    if (began) {
      began->setHighlighted(false);
      if (ended == began) began->activate();
    } else if (outside && !ended) {
      tappedOutside();
    }
  };
  listener_->onCancelled = [this](const eng::Touch&) {
    if (pressed_) pressed_->setHighlighted(false);
    pressed_ = nullptr;
    pressedOutside_ = false;
  };
  eng::InputRouter::shared().addWithPriority(listener_, kTouchPriority);
}

void ModalOverlay::onLeaveStage() {
  // The listener's callbacks hold a plain pointer to this overlay, so it is unregistered as the
  // overlay leaves the stage.
  if (listener_) eng::InputRouter::shared().remove(listener_);
  listener_ = nullptr;
  pressed_ = nullptr;
  Node::onLeaveStage();
}

void ModalOverlay::dismiss() {
  if (parent()) removeFromParent();
}

bool ModalOverlay::topmost() const {
  if (!parent()) return true;
  // Only visible overlays under the same parent are compared, and only a strictly higher z-order
  // counts as above.
  for (eng::Node* sibling : parent()->children()) {
    if (sibling == this || !sibling->visible()) continue;
    if (dynamic_cast<ModalOverlay*>(sibling) && sibling->zOrder() > zOrder()) return false;
  }
  return true;
}

eng::Button* ModalOverlay::buttonAt(eng::Point2 world) const {
  for (eng::Button* b : buttons_) {
    // Hidden and disabled buttons are passed over, so a touch on one counts as outside. Where two
    // buttons overlap, the one added first wins.
    if (!b->visible() || !b->enabled()) continue;
    eng::Rect r = b->worldTransform().applyRect(eng::Rect{{0, 0}, b->contentSize()});
    if (r.contains(world)) return b;
  }
  return nullptr;
}
