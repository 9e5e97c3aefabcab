// The engine's frame loop, design resolution and running stage (one per process).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/DamageRegion.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
class Renderer;
class Stage;
class View;

// How the design area is fitted to the view: ShowAll takes one uniform scale, the smaller of
// width-scale and height-scale, and centres the area, so all of it is visible.
enum class FitPolicy { ShowAll };

// Where the view keeps the band reserved for a host strip: below the design area or to its right.
enum class ReserveSide { Bottom, Right };

// The director of the frame loop. One frame: queued signals, timers, tweens, drawing (only when
// something changed, or when forced), then the release pool is drained. Drawing covers only the
// rectangles of the nodes that changed when the renderer keeps its frame, and such a frame measures
// only those nodes (a clock tick measures its label, not the tree); otherwise, or after a change of
// the view, the stage or the design size, the whole frame is measured and drawn.
class Engine {
 public:
  // The process-wide engine.
  static Engine& get();

  // The view the stage is shown on (retained), or null. Without a view, one design unit is one pixel.
  View* view() const { return view_; }
  void setView(View* view);
  // The drawing backend (not owned); null in runs without drawing.
  Renderer* renderer() const { return renderer_; }
  void setRenderer(Renderer* renderer);

  // Sets the design resolution fitted to the view's frame size with the policy.
  void setDesignResolution(Extent design, FitPolicy policy);
  Extent designResolution() const { return design_; }
  // The design size (what the game calls the window size W x H).
  Extent windowSize() const { return design_; }
  // The part of the design area that is visible (the whole design area with ShowAll).
  Extent visibleSize() const;
  // Keeps a band this many design units high free below the design area, for a host strip (the
  // desktop's banner) that must never cover the game; 0 (the default) gives the whole view to the
  // design area. Negative values count as 0.
  void setBottomReserve(float designUnits) { bottomReserve_ = designUnits > 0 ? designUnits : 0; }
  float bottomReserve() const { return bottomReserve_; }
  // The band is drawn at this many design units per reserved unit (1 by default): a game that shows
  // its screens smaller on some shapes of view shows the band as it shows them. Non-positive
  // values count as 1.
  void setReserveScale(float scale) { reserveScale_ = scale > 0 ? scale : 1; }
  float reserveScale() const { return reserveScale_; }
  // The side of the design area the band is kept on (Bottom by default).
  void setReserveSide(ReserveSide side) { reserveSide_ = side; }
  ReserveSide reserveSide() const { return reserveSide_; }
  // The part of the view's frame the design area can fill once the reserved band is taken off, for
  // a design area of base size (or the shape fitted from it) with the band on side (the current
  // side when not given); the frame itself without a reserve or a view.
  Extent frameLessReserve(Extent base) const { return frameLessReserve(base, reserveSide_); }
  Extent frameLessReserve(Extent base, ReserveSide side) const;
  // The design-to-pixel transform for the current view (pixels with origin bottom-left); the
  // design area and the reserved band below it are fitted together and centred.
  Affine designToPixels() const;
  // A pixel of the view (origin top-left, y down, as windows report them) in design coordinates.
  Point2 pixelToDesign(Point2 pixel) const;

  void setFrameInterval(float seconds) { frameInterval_ = seconds; }
  float frameInterval() const { return frameInterval_; }

  // Makes stage the running stage (retained); the previous one, if any, leaves the stage and is
  // released at the end of the frame. Null logs and changes nothing.
  void runStage(Stage* stage);
  Stage* runningStage() const { return stage_; }

  // Stops the frame loop: frames still drain signals and the release pool but run no timer or tween.
  void stopLoop();
  // Restarts the frame loop.
  void startLoop();
  bool loopRunning() const { return running_; }

  // Runs one frame of dt seconds. Returns true when it drew (never without a renderer and a stage;
  // while the loop is stopped, only when forced).
  bool frame(float dt, bool forceDraw = false);
  // Draws the whole running stage now (for screenshots); nothing without a renderer and a stage.
  void draw();
  // Marks the whole stage as changed, so the next frame draws all of it.
  void markDirty() {
    dirty_ = true;
    wholeFrame_ = true;
  }
  bool dirty() const { return dirty_; }
  // Records that a node's look or place changed (nodes call it through their markDirty): what it
  // covered when last drawn joins the damage, and the next frame draws it where it is now.
  void nodeChanged(Node* node);
  // Drops a node from the nodes changed since the last frame (a node leaving the stage or going).
  void forgetChanged(Node* node);
  // The world rectangles the next frame will draw again, besides where changed nodes are now.
  const DamageRegion& damage() const { return damage_; }
  // Nodes whose drawn rectangle the last drawn frame brought up to date: every node for a whole
  // frame, only the changed nodes' subtrees for a frame drawn in parts (for tests and benchmarks).
  long nodesMeasured() const { return nodesMeasured_; }
  // Seconds of frame time until a frame has work: 0 when it must draw, deliver queued signals or
  // drain the release pool, or while a tween or an every-frame timer runs; the time left to the
  // earliest timer otherwise; infinity when nothing is due. While the loop is stopped, timers,
  // tweens and drawing do not count.
  double secondsUntilDue() const;
  // Frames drawn since start (for idle tests and benchmarks).
  long framesDrawn() const { return framesDrawn_; }

  // Asks the shell to end the program after the current frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Removes the running stage and clears the caches, the router and the release pool, drops the
  // view and the renderer and restores the default design size, frame interval and loop state. The
  // engine can be set up again afterwards (tests do that between cases). Not to be called from
  // inside a frame.
  void shutdown();

  // Nodes with timers or tweens, advanced in the order they started ticking; the nodes keep this
  // list up to date.
  void addTicking(Node* node);
  void removeTicking(Node* node);

 private:
  Engine() = default;
  // Collects where changed nodes are now, bringing their drawn rectangles up to date: those of
  // every node with whole, else only those of the changed nodes' subtrees.
  void measure(bool whole);
  // Draws only the damaged rectangles; false when there were none.
  bool drawDamage();
  // The world rectangle the view shows.
  Rect viewRect() const;
  // One pass over the stage that skips what lies under an opaque node covering the view.
  void visitStage();
  Ref<View> view_;
  Renderer* renderer_ = nullptr;
  Ref<Stage> stage_;
  Extent design_{640, 960};
  FitPolicy policy_ = FitPolicy::ShowAll;
  float bottomReserve_ = 0;
  float reserveScale_ = 1;
  ReserveSide reserveSide_ = ReserveSide::Bottom;
  float frameInterval_ = 1.0f / 60;
  bool running_ = true;
  bool dirty_ = true;
  bool wholeFrame_ = true;  // the next drawing covers the whole frame
  DamageRegion damage_;
  std::vector<Node*> changed_;  // nodes on stage changed since the last frame, in the order they changed
  long nodesMeasured_ = 0;
  bool quitRequested_ = false;
  long framesDrawn_ = 0;
  std::vector<Node*> ticking_;
};

}  // namespace eng
