// A node that holds buttons and routes touches to them.
#pragma once

#include <initializer_list>

#include "engine/core/Node.h"

namespace eng {

class Button;
class TouchListener;

// Holds Button children and owns one swallowing touch listener at scene-graph priority.
// A touch is taken when it begins on a visible, enabled button of an enabled, visible group that is
// on stage; the button fires when the touch ends on it. A disabled group takes no touch at all.
// Its anchor is (0, 0) and it sits at (0, 0) unless moved, so item positions are parent positions.
class ButtonGroup : public Node {
 public:
  // A group holding these buttons in this order; never null.
  [[nodiscard]] static ButtonGroup* create(std::initializer_list<Button*> buttons = {});
  ~ButtonGroup() override;
  bool init() override;
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  void onEnterStage() override;
  void onLeaveStage() override;
  const char* kind() const override { return "menu"; }
  void describe(DumpWriter& out) const override;

 private:
  // The topmost visible, enabled button under the world point, or null.
  Button* buttonAt(Point2 world) const;
  // Holds a reference to the button being pressed, so removing it mid-touch is safe.
  void setActive(Button* b);

  bool enabled_ = true;
  Ref<Button> active_;
  Ref<TouchListener> listener_;
};

}  // namespace eng
