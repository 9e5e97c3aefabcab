// The scene-graph node: the tree, geometry, stage life, timers, tweens and drawing.
#include "engine/core/Node.h"

#include <algorithm>
#include <limits>

#include "engine/core/DamageRegion.h"
#include "engine/core/Engine.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Tween.h"

namespace eng {

namespace {
// Elapsed frame time is summed in floats, so 60 steps of 1/60 s land a hair short of 1 s.
constexpr float kTimeEpsilon = 1e-4f;
unsigned nextArrival = 0;
unsigned nextPaint = 0;

bool covers(const Rect& outer, const Rect& inner) {
  return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
         outer.maxY() >= inner.maxY();
}
}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::~Node() {
  tweens_.clear();
  for (Node* child : children_) child->parent_ = nullptr;
  children_.clear();
  Engine::get().removeTicking(this);
  if (listed_) Engine::get().forgetChanged(this);
  InputRouter::shared().removeForNode(this);
}

bool Node::init() { return true; }

void Node::markDirty() { Engine::get().nodeChanged(this); }

// --- children ----------------------------------------------------------------

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child || child == this) {
    log("addChild: no child to add");
    return;
  }
  if (child->parent_) {
    log("addChild: the child already has a parent");
    return;
  }
  child->parent_ = this;
  child->zOrder_ = zOrder;
  if (tag != kNoTag) child->tag_ = tag;
  insertChild(Ref<Node>(child));
  if (onStage_) child->setStage(true);
  child->markDirty();
}

void Node::insertChild(Ref<Node> child) {
  child->arrival_ = nextArrival++;
  // After every sibling of lower or equal z-order: equal z-orders keep their arrival order.
  auto at = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                             [](int z, const Node* n) { return z < n->zOrder_; });
  children_.insert(at, std::move(child));
}

Node* Node::childByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

namespace {

// The topmost-drawn visible descendant of under with this tag, depth first.
Node* visibleDescendantByTag(const Node& under, int tag) {
  const auto& children = under.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Node* child = *it;
    if (!child->visible()) continue;
    if (child->tag() == tag) return child;
    if (Node* deeper = visibleDescendantByTag(*child, tag)) return deeper;
  }
  return nullptr;
}

}  // namespace

Node* Node::findByTagPath(const std::vector<int>& tags) const {
  if (tags.empty()) return nullptr;
  const Node* at = this;
  for (int tag : tags) {
    at = visibleDescendantByTag(*at, tag);
    if (!at) return nullptr;
  }
  return const_cast<Node*>(at);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = childByTag(tag)) detachChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  const std::vector<Node*> snapshot(children_.begin(), children_.end());
  for (Node* child : snapshot)
    if (child->parent_ == this) detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // A handler or traversal may still hold a plain pointer to the child: keep it alive until the
  // release pool is drained at the end of the frame.
  child->markDirty();  // while it is still on stage, so what it covered is drawn again
  auto it = std::find(children_.begin(), children_.end(), child);
  Ref<Node> held = std::move(*it);
  children_.erase(it);
  child->parent_ = nullptr;
  if (child->onStage_) child->setStage(false);
  if (cleanup) child->cleanup();
  held.releaseAtFrameEnd();
}

void Node::setZOrder(int z) {
  if (z == zOrder_) return;
  zOrder_ = z;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // The parent's reference moves with the node, so it never drops to zero on the way.
    Ref<Node> self = std::move(*it);
    siblings.erase(it);
    parent_->insertChild(std::move(self));
  }
  markDirty();
}

// --- geometry ----------------------------------------------------------------

void Node::setPosition(Point2 p) {
  if (p == position_) return;
  position_ = p;
  markDirty();
}

void Node::setAnchor(Point2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  markDirty();
}

void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  markDirty();
}

void Node::setContentSize(Extent size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  markDirty();
}

void Node::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  markDirty();
}

Affine Node::localTransform() const {
  Extent size = contentSize();
  return {scaleX_, scaleY_, position_.x - anchor_.x * size.width * scaleX_,
          position_.y - anchor_.y * size.height * scaleY_};
}

Affine Node::worldTransform() const {
  Affine t = localTransform();
  for (const Node* n = parent_; n; n = n->parent_) t = n->localTransform().after(t);
  return t;
}

Rect Node::boundingBox() const { return localTransform().applyRect({{0, 0}, contentSize()}); }

Point2 Node::toNodeSpace(Point2 world) const { return worldTransform().inverse().apply(world); }

Point2 Node::toWorldSpace(Point2 local) const { return worldTransform().apply(local); }

// --- life on the stage -------------------------------------------------------

void Node::setStage(bool on) {
  if (on == onStage_) return;
  if (on)
    onEnterStage();
  else
    onLeaveStage();
  // Keeps the flag right even if an override forgot to call the base.
  onStage_ = on;
  if (!on) {
    painted_ = ownPainted_ = {};
    // The engine lists only nodes on stage: one leaving it no longer needs measuring.
    if (listed_) Engine::get().forgetChanged(this);
  }
}

void Node::onEnterStage() {
  onStage_ = true;
  const std::vector<Node*> snapshot(children_.begin(), children_.end());
  for (Node* child : snapshot)
    if (child->parent_ == this) child->setStage(true);
  markDirty();
}

void Node::onLeaveStage() {
  const std::vector<Node*> snapshot(children_.begin(), children_.end());
  for (Node* child : snapshot)
    if (child->parent_ == this) child->setStage(false);
  onStage_ = false;
}

// --- timers and tweens -------------------------------------------------------

void Node::updateTicking() {
  if (timers_.empty() && tweens_.empty())
    Engine::get().removeTicking(this);
  else
    Engine::get().addTicking(this);
}

void Node::schedule(const std::string& name, std::function<void(float)> fn, float interval) {
  if (!fn) {
    log("schedule: no function for timer %s", name.c_str());
    return;
  }
  for (Timer& t : timers_) {
    if (t.name == name) {
      t = Timer{name, std::move(fn), interval, 0};
      return;
    }
  }
  timers_.push_back(Timer{name, std::move(fn), interval, 0});
  updateTicking();
}

void Node::unschedule(const std::string& name) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.name == name; });
  if (it == timers_.end()) return;
  timers_.erase(it);
  updateTicking();
}

bool Node::isScheduled(const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.name == name; });
}

Tween* Node::runTween(Tween* tween) {
  if (!tween) {
    log("runTween: no tween to run");
    return nullptr;
  }
  tweens_.emplace_back(tween);
  tween->start(this);
  updateTicking();
  return tween;
}

void Node::stopAllTweens() {
  std::vector<Ref<Tween>> stopped;
  stopped.swap(tweens_);
  // A sequence in the middle of its step must not go on to its next steps.
  for (Tween* t : stopped) t->stop();
  stopped.clear();
  updateTicking();
}

void Node::cleanup() {
  timers_.clear();
  stopAllTweens();
  const std::vector<Node*> snapshot(children_.begin(), children_.end());
  for (Node* child : snapshot) child->cleanup();
}

void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

void Node::advance(float dt) {
  advanceTimers(dt);
  advanceTweens(dt);
}

double Node::secondsUntilTick() const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (!onStage_ || paused_) return kNever;
  if (!tweens_.empty()) return 0;
  double due = kNever;
  for (const Timer& t : timers_) {
    if (t.interval <= 0) return 0;
    // The timer fires on the step that brings its time within kTimeEpsilon of the interval.
    due = std::min(due, double(t.interval) - double(t.elapsed) - double(kTimeEpsilon));
  }
  return std::max(0.0, due);
}

void Node::advanceTimers(float dt) {
  if (!onStage_ || paused_ || timers_.empty()) return;
  // A timer may unschedule itself or others, schedule new ones or remove this node: look each
  // timer up again by name and call a copy of its function.
  std::vector<std::string> names;
  for (const Timer& t : timers_) names.push_back(t.name);
  for (const std::string& name : names) {
    auto find = [&]() -> Timer* {
      for (Timer& t : timers_)
        if (t.name == name) return &t;
      return nullptr;
    };
    Timer* timer = find();
    if (!timer) continue;
    if (timer->interval <= 0) {
      std::function<void(float)> fn = timer->fn;
      fn(dt);
      continue;
    }
    timer->elapsed += dt;
    while (timer && onStage_ && !paused_ && timer->elapsed + kTimeEpsilon >= timer->interval) {
      timer->elapsed -= timer->interval;
      float interval = timer->interval;
      std::function<void(float)> fn = timer->fn;
      fn(interval);
      timer = find();
    }
  }
}

void Node::advanceTweens(float dt) {
  if (!onStage_ || paused_ || tweens_.empty()) return;
  // A tween's step may stop tweens, start new ones or remove this node; the snapshot's references
  // keep every tween of this pass alive, and new tweens start on the next pass.
  {
    const std::vector<Ref<Tween>> snapshot = tweens_;
    for (Tween* t : snapshot) {
      if (std::find(tweens_.begin(), tweens_.end(), t) == tweens_.end()) continue;
      t->step(dt);
      if (t->done()) {
        auto it = std::find(tweens_.begin(), tweens_.end(), t);
        if (it != tweens_.end()) tweens_.erase(it);
      }
    }
  }
  updateTicking();
}

// --- drawing -----------------------------------------------------------------

void Node::drawSelf(Renderer&, const Affine&) {}

bool Node::clipRect(const Affine&, Rect&) const { return false; }

bool Node::paintedRect(const Affine&, Rect&) const { return false; }

const Rect* Node::childClip(const Affine& world, const Rect* clip, Rect& storage) const {
  Rect own;
  if (!clipRect(world, own)) return clip;
  storage = clip ? DamageRegion::intersect(*clip, own) : own;
  return &storage;
}

Rect Node::measurePaint(const Affine& parentWorld, bool changedAbove, const Rect* clip, MeasurePass& pass) {
  // A changed node adds where it is drawn now, and so does each node under it: the damage holds
  // their places, not the rectangle around all of them.
  bool changed = repaint_ || changedAbove;
  repaint_ = false;
  ++pass.nodes;
  if (!visible_) {
    painted_ = ownPainted_ = {};
    return {};
  }
  Affine world = parentWorld.after(localTransform());
  Rect clipped;
  const Rect* inner = childClip(world, clip, clipped);
  Rect own;
  if (paintedRect(world, own)) own = inner ? DamageRegion::intersect(*inner, own) : own;
  ownPainted_ = own;
  if (changed) pass.damage.add(own);
  Rect bounds = own;
  for (Node* child : children_) bounds = DamageRegion::unite(bounds, child->measurePaint(world, changed, inner, pass));
  painted_ = bounds;
  return bounds;
}

void Node::measureInPlace(MeasurePass& pass) {
  std::vector<Node*> above;
  for (Node* n = parent_; n; n = n->parent_) {
    // A hidden branch is not drawn, and a change inside it stays pending (as the whole pass leaves
    // it) until the branch is shown, which changes the branch itself.
    if (!n->visible_) return;
    above.push_back(n);
  }
  // The world transform and the clip the node is seen through, from the stage down.
  Affine world;
  Rect clipped;
  const Rect* clip = nullptr;
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    world = world.after((*it)->localTransform());
    clip = (*it)->childClip(world, clip, clipped);
  }
  Rect bounds = measurePaint(world, false, clip, pass);
  // What an ancestor covered may only grow here: it is damaged whole when the ancestor changes, so
  // a rectangle a little too large redraws a little more, never too little.
  for (Node* n : above) n->painted_ = DamageRegion::unite(n->painted_, bounds);
}

void Node::addLastPainted(DamageRegion& damage) const {
  // An empty rectangle means nothing of the subtree was drawn (or it was hidden).
  if (DamageRegion::isEmpty(painted_)) return;
  damage.add(ownPainted_);
  for (const Node* child : children_) child->addLastPainted(damage);
}

void Node::setOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  // What lay hidden under it must be drawn again (or may be skipped from now on).
  markDirty();
}

Node* Node::findOccluder(const Affine& parentWorld, const Rect* clip, const Rect& view) {
  if (!visible_) return nullptr;
  Affine world = parentWorld.after(localTransform());
  Rect clipped;
  const Rect* inner = childClip(world, clip, clipped);
  // Later children are drawn later, so the last one found hides everything before it.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->zOrder_ < 0) break;
    if (Node* found = (*it)->findOccluder(world, inner, view)) return found;
  }
  if (opaque_) {
    Rect covered = world.applyRect({{0, 0}, contentSize()});
    if (inner) covered = DamageRegion::intersect(*inner, covered);
    if (covers(covered, view)) return this;
  }
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->zOrder_ >= 0) continue;
    if (Node* found = (*it)->findOccluder(world, inner, view)) return found;
  }
  return nullptr;
}

void Node::describe(DumpWriter&) const {}

void Node::visit(DrawPass& pass, const Affine& parentWorld) {
  if (!visible_) return;
  if (pass.hiddenUntil == this) pass.hiddenUntil = nullptr;
  Renderer& renderer = pass.renderer;
  Affine world = parentWorld.after(localTransform());
  Rect clip;
  bool clipped = clipRect(world, clip);
  if (clipped) renderer.pushClip(clip);
  const std::vector<Node*> snapshot(children_.begin(), children_.end());
  std::size_t i = 0;
  for (; i < snapshot.size() && snapshot[i]->zOrder_ < 0; ++i) snapshot[i]->visit(pass, world);
  drawOrder_ = nextPaint++;
  // A hidden node is still numbered, so touches keep the order in which nodes lie on each other.
  if (!pass.hiddenUntil) drawSelf(renderer, world);
  for (; i < snapshot.size(); ++i) snapshot[i]->visit(pass, world);
  if (clipped) renderer.popClip();
}

void Node::collectPaintOrder(std::vector<Node*>& out) {
  if (!visible_) return;
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->collectPaintOrder(out);
  drawOrder_ = nextPaint++;
  out.push_back(this);
  for (; i < children_.size(); ++i) children_[i]->collectPaintOrder(out);
}

}  // namespace eng
