// Menus: groups of buttons that take touches through one listener.
#include "engine/core/ButtonGroup.h"

#include "engine/core/Button.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/InputRouter.h"
#include "engine/core/TouchListener.h"

namespace eng {

ButtonGroup* ButtonGroup::create(std::initializer_list<Button*> buttons) {
  ButtonGroup* group = makeAutoreleased<ButtonGroup>();
  for (Button* b : buttons) group->addChild(b);
  return group;
}

ButtonGroup::~ButtonGroup() {
  // The listener's handlers capture a raw pointer to this group, so they are emptied as well as
  // unregistered: a listener that outlives the group then has nothing left to call.
  setActive(nullptr);
  InputRouter::shared().remove(listener_);
  listener_->clearHandlers();
}

bool ButtonGroup::init() {
  if (!Node::init()) return false;
  setAnchor({0, 0});
  setPosition(0, 0);
  setContentSize(Engine::get().visibleSize());
  listener_.reset(TouchListener::create());
  listener_->swallow = true;
  listener_->onBegan = [this](const Touch& t) {
    if (!enabled_) return false;
    Button* b = buttonAt(t.location);
    if (!b) return false;
    setActive(b);
    b->setHighlighted(true);
    return true;
  };
  listener_->onMoved = [this](const Touch& t) {
    // Sliding off the pressed button only drops its highlight. The press stays with that button,
    // so sliding back lights it again, and no other button can take it over.
    if (active_) active_->setHighlighted(buttonAt(t.location) == active_);
  };
  listener_->onEnded = [this](const Touch& t) {
    // Held until the press is over: the callback may remove the button.
    const Ref<Button> b = active_;
    if (!b) return;
    // The press is closed before the callback runs, so a callback that disables this group or
    // takes it off the stage finds no press to cancel.
    setActive(nullptr);
    b->setHighlighted(false);
    if (enabled_ && buttonAt(t.location) == b) b->activate();
  };
  listener_->onCancelled = [this](const Touch&) {
    if (active_) active_->setHighlighted(false);
    setActive(nullptr);
  };
  return true;
}

void ButtonGroup::setActive(Button* b) {
  active_.reset(b);
}

void ButtonGroup::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // Disabling in mid-press forgets the button, so the later release finds none and runs no
  // callback.
  if (!e && active_) {
    active_->setHighlighted(false);
    setActive(nullptr);
  }
  markDirty();
}

void ButtonGroup::onEnterStage() {
  Node::onEnterStage();
  InputRouter::shared().addWithNode(listener_, this);
}

void ButtonGroup::onLeaveStage() {
  InputRouter::shared().remove(listener_);
  if (active_) active_->setHighlighted(false);
  setActive(nullptr);
  Node::onLeaveStage();
}

Button* ButtonGroup::buttonAt(Point2 world) const {
  // A clipping ancestor (a scroll pane) hides what lies outside it, and hidden items take no touch.
  for (const Node* n = this; n; n = n->parent()) {
    Rect clip;
    if (n->clipRect(n->worldTransform(), clip) && !clip.contains(world)) return nullptr;
  }
  const auto& items = children();
  // Goes from the last child to the first: where buttons overlap, the later one wins, and a hidden
  // or disabled one lets the touch reach the one beneath.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* b = dynamic_cast<Button*>(it->get());
    if (!b || !b->visible() || !b->enabled()) continue;
    // Tested in the button's own space, so an 80 x 40 button is hit from (0, 0) to (80, 40)
    // whatever its position or scale.
    Point2 local = b->toNodeSpace(world);
    Extent size = b->contentSize();
    if (Rect{{0, 0}, size}.contains(local)) return b;
  }
  return nullptr;
}

void ButtonGroup::describe(DumpWriter& out) const { out.field("enabled", enabled_); }

}  // namespace eng
