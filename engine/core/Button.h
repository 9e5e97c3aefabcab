// A pressable item of a button group, drawn with a normal and a pressed image.
#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace eng {

// A button. It holds two image nodes as children (normal and pressed, the pressed one shown while
// a touch is held on it) and calls its callback with itself when a touch that began on it ends on
// it. Its content size is the normal image's size; anchor starts at (0.5, 0.5).
class Button : public Node {
 public:
  using Callback = std::function<void(Button* sender)>;

  // A button from two existing image nodes (pressed may be null: the normal one is used); never null
  // when normal is given.
  [[nodiscard]] static Button* create(Node* normal, Node* pressed, Callback callback);
  // A button whose normal and pressed images are the same atlas frame; never null. A missing frame
  // logs one line and gives a button with empty images and no size.
  [[nodiscard]] static Button* createFromFrame(const std::string& frameName, Callback callback);

  bool init(Node* normal, Node* pressed, Callback callback);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  // True while a touch is held on it.
  bool highlighted() const { return highlighted_; }
  // Shows the pressed or the normal image.
  void setHighlighted(bool h);
  // Runs the callback as a completed press would.
  void activate();
  Node* normalImage() const { return normal_; }
  Node* pressedImage() const { return pressed_; }

  const char* kind() const override { return "button"; }
  void describe(DumpWriter& out) const override;

 private:
  Node* normal_ = nullptr;
  Node* pressed_ = nullptr;
  Callback callback_;
  bool enabled_ = true;
  bool highlighted_ = false;
};

}  // namespace eng
