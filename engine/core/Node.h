// The scene-graph node: children ordered by z-order, tags, geometry, timers and tweens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Counted.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

namespace eng {

class DamageRegion;
class Renderer;
class DumpWriter;

// A node of the tree. The tree owns its nodes: a parent holds one reference to each child.
// Code outside the tree keeps plain non-owning pointers and finds nodes again by tag.
class Node : public Counted {
 public:
  // Tag of a node that has none.
  static constexpr int kNoTag = -1;

  // A new empty node, autoreleased; never null.
  [[nodiscard]] static Node* create();
  ~Node() override;

  // Second construction step; subclasses extend it and return false on failure.
  [[nodiscard]] virtual bool init();

  // --- children -------------------------------------------------------------
  // Adds child (which must have no parent) with a z-order and a tag; the parent retains it.
  // Children are drawn in ascending z-order; equal z-orders keep their insertion order. Children of
  // negative z-order are drawn before the node's own content, the others after it. kNoTag keeps the
  // child's own tag. A null child, one that already has a parent, or the node itself logs and is ignored.
  void addChild(Node* child, int zOrder = 0, int tag = kNoTag);
  // The first child with this tag, or null.
  Node* childByTag(int tag) const;
  // The node a path of tags leads to: the first tag names a visible descendant of this node, each
  // next one a visible descendant of the node found before. The search is depth first with the
  // topmost-drawn child tried first; hidden subtrees are passed over. Null for an empty path or when
  // a tag is not found.
  Node* findByTagPath(const std::vector<int>& tags) const;
  // The children in drawing order.
  const std::vector<Ref<Node>>& children() const { return children_; }
  // The parent, or null.
  Node* parent() const { return parent_; }
  // Detaches this node from its parent; with cleanup its (and its subtree's) timers and tweens stop.
  // The node stays alive until the end of the frame even if nothing else holds it, so pointers
  // held by a running traversal or handler remain valid.
  void removeFromParent(bool cleanup = true);
  // Removes child if it is a child of this node.
  void removeChild(Node* child, bool cleanup = true);
  // Removes the first child with this tag; nothing happens when there is none.
  void removeChildByTag(int tag, bool cleanup = true);
  // Removes every child.
  void removeAllChildren(bool cleanup = true);

  int zOrder() const { return zOrder_; }
  // Changes the z-order; the node moves after the siblings of equal z-order. Setting the z-order it
  // already has changes nothing.
  void setZOrder(int z);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // --- geometry -------------------------------------------------------------
  Point2 position() const { return position_; }
  void setPosition(Point2 p);
  void setPosition(float x, float y) { setPosition(Point2{x, y}); }
  // The anchor as a fraction of the content size: (0.5, 0.5) centres the node on its position.
  Point2 anchor() const { return anchor_; }
  void setAnchor(Point2 a);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }
  // The content size; a label whose text changed renders it first so the size is that of the new text.
  Extent contentSize() const {
    refreshContent();
    return contentSize_;
  }
  virtual void setContentSize(Extent size);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  // Declares that this node and its subtree paint every pixel of its content rectangle with full
  // opacity. While such a node covers the whole view, frames skip drawing whatever lies under it
  // (their images are then not kept at screen size). Declaring it for a node with any transparent
  // pixel leaves stale pixels of the hidden nodes on screen.
  void setOpaque(bool opaque);
  bool opaque() const { return opaque_; }

  // The node's rectangle in its parent's space (content rectangle after anchor, scale and position).
  Rect boundingBox() const;
  // Transform from this node's space to its parent's.
  Affine localTransform() const;
  // Transform from this node's space to world (stage) space.
  Affine worldTransform() const;
  // World point into this node's space.
  Point2 toNodeSpace(Point2 world) const;
  // Point of this node's space into world space.
  Point2 toWorldSpace(Point2 local) const;

  // --- life on the stage ----------------------------------------------------
  // True while the node is attached (through its ancestors) to the running stage.
  bool onStage() const { return onStage_; }
  // Called when the node (or an ancestor) joins the running stage; overrides call the base first.
  virtual void onEnterStage();
  // Called when the node (or an ancestor) leaves the running stage; overrides call the base last.
  virtual void onLeaveStage();

  // --- timers and tweens ----------------------------------------------------
  // Runs fn every interval seconds of frame time (0: every frame) while the node is on stage and not
  // paused; a timer of the same name is replaced. The timer fires each time its accumulated time
  // reaches the interval and keeps the remainder, so a long frame may fire it more than once. It is
  // passed the time the call accounts for: the interval, or the frame's time step for interval 0.
  void schedule(const std::string& name, std::function<void(float)> fn, float interval);
  // Stops the timer of that name; nothing happens when there is none.
  void unschedule(const std::string& name);
  // True when a timer of that name is scheduled.
  bool isScheduled(const std::string& name) const;
  // Starts tween on this node (the node retains it) and returns it; null logs and returns null. It
  // advances with the frame's time step from the next tween pass on, while the node is on stage.
  Tween* runTween(Tween* tween);
  // Stops every tween of this node.
  void stopAllTweens();
  // Number of tweens still running (for tests).
  std::size_t runningTweens() const { return tweens_.size(); }
  // Stops timers and tweens of this node and its subtree (what removal with cleanup does).
  void cleanup();
  // Pauses this node's timers and tweens (children are not affected).
  void pause();
  // Resumes this node's timers and tweens.
  void resume();
  bool paused() const { return paused_; }

  // Advances this node's timers, then its tweens, by dt seconds; paused or off-stage nodes do not
  // advance. The engine runs the timers of all nodes, then the tweens of all nodes, once a frame.
  void advance(float dt);

  // --- drawing --------------------------------------------------------------
  // Draws this node's own content with the given world transform (default: nothing).
  virtual void drawSelf(Renderer& renderer, const Affine& world);
  // One pass of drawing over a tree: the renderer, and the node that covers everything drawn before
  // it (those nodes are numbered but not drawn; null draws every node).
  struct DrawPass {
    Renderer& renderer;
    const Node* hiddenUntil = nullptr;
  };
  // Draws this node and its visible children in z-order, as pass says; a node that reaches
  // pass.hiddenUntil clears it, so it and what follows are drawn.
  void visit(DrawPass& pass, const Affine& parentWorld);
  // When the node clips its subtree, sets the world rectangle to clip to and returns true.
  virtual bool clipRect(const Affine& world, Rect& worldClip) const;
  // When drawSelf draws anything with this world transform, sets the world rectangle it covers and
  // returns true; the default (a node that draws nothing itself) returns false. A frame redraws only
  // the rectangles of nodes that changed, so a node must never draw outside this rectangle.
  virtual bool paintedRect(const Affine& world, Rect& worldRect) const;
  // A short name of the node's kind for dumps ("node", "sprite", "label", ...).
  virtual const char* kind() const { return "node"; }
  // Adds the fields of this kind of node to a dump record (base: none).
  virtual void describe(DumpWriter& out) const;

  // Order in which nodes are drawn, for routing touches at scene-graph priority: a larger value is
  // drawn later (on top). Valid after the last visit() or collectPaintOrder().
  unsigned drawOrder() const { return drawOrder_; }
  // Appends this node and its visible descendants to out in drawing order and renumbers their
  // drawOrder; an invisible node is left out with its whole subtree.
  void collectPaintOrder(std::vector<Node*>& out);

 public:
  Node() = default;

 protected:
  // Marks this node's look or place as changed: the next frame draws again what the node and its
  // subtree covered when last drawn and what they cover now.
  void markDirty();
  // Brings contentSize_ up to date before it is read (labels render stale text here).
  virtual void refreshContent() const {}
  // Sets the stored content size without the virtual hook (for refreshContent).
  void storeContentSize(Extent size) const { contentSize_ = size; }
  // Puts the node (and through the handlers its subtree) on or off the stage.
  void setStage(bool onStage);

 private:
  friend class Engine;
  void advanceTimers(float dt);
  void advanceTweens(float dt);
  void updateTicking();
  // Seconds of frame time until a timer of this node fires (0 with a tween or an every-frame timer,
  // infinity when nothing runs: off stage, paused or nothing scheduled).
  double secondsUntilTick() const;
  // What one bringing up to date of drawn rectangles collects: the damage, and how many nodes it
  // measured.
  struct MeasurePass {
    DamageRegion& damage;
    long nodes = 0;
  };
  // Refreshes what the subtree covers on screen (clipped by clip when given) and adds, for a node
  // changed since the last frame, the rectangle it covers now; returns the subtree's rectangle.
  Rect measurePaint(const Affine& parentWorld, bool changedAbove, const Rect* clip, MeasurePass& pass);
  // Measures this changed node's subtree where it stands in the tree now, widening what each
  // ancestor covers to hold it; nothing when an ancestor is hidden.
  void measureInPlace(MeasurePass& pass);
  // Adds to damage what each node of the subtree covered when last drawn, one rectangle a node:
  // a card over a corner of the board and a mark on a house of it damage those two places, not
  // the square that holds both.
  void addLastPainted(DamageRegion& damage) const;
  // The last node of the subtree in drawing order that is visible, opaque and covers view whole
  // (within the clips of its ancestors), or null.
  Node* findOccluder(const Affine& parentWorld, const Rect* clip, const Rect& view);
  // The clip this node's children are seen through: clip cut by the node's own clip when it has
  // one (kept in storage), else clip itself (null for none).
  const Rect* childClip(const Affine& world, const Rect* clip, Rect& storage) const;

  void insertChild(Ref<Node> child);
  void detachChild(Node* child, bool cleanup);

  struct Timer {
    std::string name;
    std::function<void(float)> fn;
    float interval = 0;
    float elapsed = 0;
  };

  std::vector<Ref<Node>> children_;
  Node* parent_ = nullptr;
  int zOrder_ = 0;
  int tag_ = kNoTag;
  unsigned arrival_ = 0;
  unsigned drawOrder_ = 0;
  Point2 position_;
  Point2 anchor_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  mutable Extent contentSize_;
  bool visible_ = true;
  bool opaque_ = false;
  bool onStage_ = false;
  bool paused_ = false;
  bool repaint_ = false;  // changed since the last frame: its new rectangle is still to be damaged
  bool listed_ = false;   // in the engine's list of nodes on stage changed since the last frame
  std::size_t listedAt_ = 0;  // its place in that list
  Rect painted_;          // what the subtree covered when last drawn (world)
  Rect ownPainted_;       // what the node itself covered when last drawn (world), its subtree aside
  std::vector<Timer> timers_;
  std::vector<Ref<Tween>> tweens_;
};

}  // namespace eng
