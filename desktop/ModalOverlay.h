// The base of the host's modal overlays: a dimmed full-screen layer that takes every touch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace eng {
class Button;
class TouchListener;
}  // namespace eng

// Covers the game's whole area and, while it is on stage and visible, claims every touch through
// a swallowing listener at fixed priority -1000 (asked before any scene-graph listener), so nothing
// of the game under it reacts. Its own buttons fire when a touch that began on one ends on it. Of
// several modal overlays only the topmost (highest z-order) takes touches.
class ModalOverlay : public eng::Node {
 public:
  // The fixed priority of the touch listener.
  static constexpr int kTouchPriority = -1000;

  ~ModalOverlay() override;
  bool init() override;
  // Lays the overlay out for the window as it is now (at its opening, after a resize or a turn of
  // the device): the veil covers the game's area, and the overlay's own nodes are built anew,
  // centred at the scale of the game's other screens. A press under way is dropped.
  void layout();
  void onEnterStage() override;
  void onLeaveStage() override;

  // Answers the overlay as the script's accept/decline (or the matching button) would: the overlay
  // leaves the stage first, then the answer's action runs. Returns false when it has no such answer.
  virtual bool answer(bool accept) = 0;
  // The overlay's buttons, in the order they were added.
  const std::vector<eng::Button*>& buttons() const { return buttons_; }

 protected:
  // Adds a labelled button centred at centre (design units, in this overlay's space); tag identifies
  // it in dumps and to tap-tag.
  eng::Button* addButton(const std::string& text, eng::Point2 centre, eng::Extent size, int tag,
                         std::function<void()> action);
  // Builds the overlay's own nodes (its card, texts and buttons) for an area of screen size: the
  // window in the overlay's units, with the overlay's origin at its bottom-left corner.
  virtual void build(eng::Extent screen) = 0;
  // A touch that began and ended outside every button (default: nothing).
  virtual void tappedOutside() {}
  // Removes this overlay from the stage without running any answer.
  void dismiss();

 private:
  bool topmost() const;
  eng::Button* buttonAt(eng::Point2 world) const;

  std::vector<eng::Button*> buttons_;
  eng::TouchListener* listener_ = nullptr;
  eng::Button* pressed_ = nullptr;
  bool pressedOutside_ = false;
};
