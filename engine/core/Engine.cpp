// The frame loop, the design-resolution fit and the running stage.
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/AtlasCache.h"
#include "engine/core/Counted.h"
#include "engine/core/ImageCache.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"

namespace eng {

Engine& Engine::get() {
  static Engine engine;
  return engine;
}

void Engine::setView(View* view) {
  if (view == view_) return;
  view_.reset(view);
  markDirty();
}

void Engine::setRenderer(Renderer* renderer) {
  renderer_ = renderer;
  markDirty();
}

void Engine::setDesignResolution(Extent design, FitPolicy policy) {
  if (design.width <= 0 || design.height <= 0) {
    log("design resolution must be positive, got %g x %g", design.width, design.height);
    return;
  }
  design_ = design;
  policy_ = policy;
  markDirty();
}

Extent Engine::visibleSize() const { return design_; }

Affine Engine::designToPixels() const {
  if (!view_) return {};
  Extent frame = view_->frameSize();
  const float band = bottomReserve_ * reserveScale_;
  if (reserveSide_ == ReserveSide::Right) {
    const float wide = design_.width + band;
    float scale = std::min(frame.width / wide, frame.height / design_.height);
    // The design area and the band to its right are centred together.
    return {scale, scale, (frame.width - wide * scale) * 0.5f, (frame.height - design_.height * scale) * 0.5f};
  }
  const float tall = design_.height + band;
  float scale = std::min(frame.width / design_.width, frame.height / tall);
  // The design area and the band below it are centred; the bars left over on one axis stay empty.
  return {scale, scale, (frame.width - design_.width * scale) * 0.5f,
          (frame.height - tall * scale) * 0.5f + band * scale};
}

Extent Engine::frameLessReserve(Extent base, ReserveSide side) const {
  if (!view_) return design_;
  Extent frame = view_->frameSize();
  if (bottomReserve_ <= 0 || base.width <= 0 || base.height <= 0) return frame;
  // The band takes its thickness at the scale the area and band will be drawn at, so fitting the
  // design to what is left fills the frame exactly.
  if (side == ReserveSide::Right) {
    const float scale = std::min(frame.width / (base.width + bottomReserve_), frame.height / base.height);
    return {frame.width - bottomReserve_ * scale, frame.height};
  }
  const float scale = std::min(frame.width / base.width, frame.height / (base.height + bottomReserve_));
  return {frame.width, frame.height - bottomReserve_ * scale};
}

Point2 Engine::pixelToDesign(Point2 pixel) const {
  float height = view_ ? view_->frameSize().height : design_.height;
  return designToPixels().inverse().apply({pixel.x, height - pixel.y});
}

void Engine::runStage(Stage* stage) {
  if (!stage) {
    log("runStage: no stage");
    return;
  }
  if (stage == stage_) return;
  Ref<Stage> old = std::exchange(stage_, Ref<Stage>(stage));
  if (old) {
    old->setRunning(false);
    // Handlers of the old stage may be on the call stack: the engine's reference goes to the
    // release pool, so the stage goes at the end of the frame.
    old.releaseAtFrameEnd();
  }
  stage_->setRunning(true);
  markDirty();
}

void Engine::stopLoop() { running_ = false; }

void Engine::startLoop() {
  running_ = true;
  markDirty();
}

void Engine::nodeChanged(Node* node) {
  dirty_ = true;
  // A node already marked since the last frame has its old rectangle in the damage already (or
  // was not on screen then).
  if (node->onStage() && !node->repaint_) node->addLastPainted(damage_);
  node->repaint_ = true;
  if (node->onStage() && !node->listed_) {
    node->listed_ = true;
    node->listedAt_ = changed_.size();
    changed_.push_back(node);
  }
}

void Engine::forgetChanged(Node* node) {
  // A whole screen may leave at once: its place is emptied, not searched for and closed.
  if (node->listed_ && node->listedAt_ < changed_.size() && changed_[node->listedAt_] == node)
    changed_[node->listedAt_] = nullptr;
  node->listed_ = false;
}

double Engine::secondsUntilDue() const {
  if (InputRouter::shared().hasSignals() || ReleasePool::shared().pending() > 0) return 0;
  if (!running_) return std::numeric_limits<double>::infinity();
  if (dirty_ && renderer_ && stage_) return 0;
  double due = std::numeric_limits<double>::infinity();
  for (const Node* n : ticking_) due = std::min(due, n->secondsUntilTick());
  return due;
}

void Engine::addTicking(Node* node) {
  if (std::find(ticking_.begin(), ticking_.end(), node) == ticking_.end()) ticking_.push_back(node);
}

void Engine::removeTicking(Node* node) {
  auto it = std::find(ticking_.begin(), ticking_.end(), node);
  if (it != ticking_.end()) ticking_.erase(it);
}

bool Engine::frame(float dt, bool forceDraw) {
  InputRouter::shared().deliverSignals();
  if (running_) {
    // Handlers may remove nodes, schedule new ones or stop ticking: work on a held snapshot, so
    // every node of the pass outlives it.
    std::vector<Ref<Node>> nodes(ticking_.begin(), ticking_.end());
    for (Node* n : nodes) n->advanceTimers(dt);
    nodes = std::vector<Ref<Node>>(ticking_.begin(), ticking_.end());
    for (Node* n : nodes) n->advanceTweens(dt);
  }
  bool drew = false;
  if ((dirty_ && running_) || forceDraw) {
    if (renderer_ && stage_) {
      if (forceDraw || wholeFrame_ || !renderer_->keepsFrame()) {
        draw();
        drew = true;
      } else {
        drew = drawDamage();
      }
    }
  }
  ReleasePool::shared().drain();
  return drew;
}

void Engine::measure(bool whole) {
  int width = static_cast<int>(view_ ? view_->frameSize().width : design_.width);
  int height = static_cast<int>(view_ ? view_->frameSize().height : design_.height);
  renderer_->setDesignToPixels(designToPixels(), width, height);
  Node::MeasurePass pass{damage_};
  const std::vector<Node*> changed = std::move(changed_);
  changed_.clear();
  for (Node* n : changed)
    if (n) n->listed_ = false;
  if (whole) {
    stage_->measurePaint(Affine{}, false, nullptr, pass);
  } else {
    for (Node* n : changed) {
      if (!n) continue;
      // A changed ancestor measures this node with its own subtree.
      bool underChanged = false;
      for (const Node* up = n->parent(); up && !underChanged; up = up->parent()) underChanged = up->repaint_;
      // Measuring may render a label's new text, but it changes no tree: every node listed is
      // still on stage (one that left was dropped from the list).
      if (!underChanged && n->repaint_) n->measureInPlace(pass);
    }
  }
  nodesMeasured_ = pass.nodes;
}

void Engine::draw() {
  if (!renderer_ || !stage_) return;
  measure(true);
  renderer_->begin(Rgba{0, 0, 0, 255});
  visitStage();
  renderer_->end();
  renderer_->frameDone();
  ++framesDrawn_;
  dirty_ = false;
  wholeFrame_ = false;
  damage_.clear();
}

bool Engine::drawDamage() {
  measure(false);
  // Only what lies on the view can be seen; parts of a slid-away board beyond it need no drawing.
  Rect onView = viewRect();
  DamageRegion visible;
  for (const Rect& r : damage_.rects()) visible.add(DamageRegion::intersect(r, onView));
  damage_.clear();
  // Past half the view, one whole frame costs less than several clipped passes over the tree.
  if (visible.area() > 0.5f * onView.size.width * onView.size.height) {
    draw();
    return true;
  }
  dirty_ = false;
  if (visible.empty()) return false;
  for (const Rect& area : visible.rects()) {
    renderer_->beginArea(Rgba{0, 0, 0, 255}, area);
    visitStage();
    renderer_->end();
  }
  renderer_->frameDone();
  ++framesDrawn_;
  return true;
}

Rect Engine::viewRect() const {
  Extent frame = view_ ? view_->frameSize() : design_;
  return designToPixels().inverse().applyRect({{0, 0}, frame});
}

void Engine::visitStage() {
  // Edges are drawn at whole pixels, so a screen a hair short of the view (float error in the
  // design-to-pixel scale) still covers every pixel of it: allow a hundredth of a pixel.
  Affine toPixels = designToPixels();
  Node* occluder = nullptr;
  if (toPixels.sx != 0 && toPixels.sy != 0) {
    float insetX = 0.01f / std::abs(toPixels.sx), insetY = 0.01f / std::abs(toPixels.sy);
    Rect view = viewRect();
    view = {{view.minX() + insetX, view.minY() + insetY}, {view.size.width - 2 * insetX, view.size.height - 2 * insetY}};
    occluder = stage_->findOccluder(Affine{}, nullptr, view);
  }
  Node::DrawPass pass{*renderer_, occluder};
  stage_->visit(pass, Affine{});
}

void Engine::shutdown() {
  if (stage_) {
    const Ref<Stage> stage = std::exchange(stage_, Ref<Stage>());
    stage->setRunning(false);
  }
  ReleasePool::shared().drain();
  InputRouter::shared().clear();
  ReleasePool::shared().drain();
  AtlasCache::shared().clear();
  ImageCache::shared().clear();
  ticking_.clear();
  view_.reset();
  renderer_ = nullptr;
  design_ = Extent{640, 960};
  policy_ = FitPolicy::ShowAll;
  bottomReserve_ = 0;
  reserveScale_ = 1;
  reserveSide_ = ReserveSide::Bottom;
  frameInterval_ = 1.0f / 60;
  running_ = true;
  dirty_ = true;
  wholeFrame_ = true;
  damage_.clear();
  for (Node* n : changed_)
    if (n) n->listed_ = false;
  changed_.clear();
  nodesMeasured_ = 0;
  quitRequested_ = false;
  framesDrawn_ = 0;
}

}  // namespace eng
