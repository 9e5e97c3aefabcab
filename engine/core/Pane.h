// A full-screen container node that screens derive from.
#pragma once

#include "engine/core/Node.h"

namespace eng {

// A node sized to the visible design area, anchored at its bottom-left corner at (0, 0).
// Screens derive from it and extend init().
class Pane : public Node {
 public:
  // A new empty pane, autoreleased; never null.
  [[nodiscard]] static Pane* create();
  bool init() override;
  const char* kind() const override { return "pane"; }
};

}  // namespace eng
