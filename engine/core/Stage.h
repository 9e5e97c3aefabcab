// The root of the tree that the engine runs and draws.
#pragma once

#include "engine/core/Node.h"

namespace eng {

// The root node. Its content size is the visible design size; it is the only node whose
// onStage() becomes true without a parent.
class Stage : public Node {
 public:
  // A new empty stage sized to the engine's visible size, autoreleased; never null.
  [[nodiscard]] static Stage* create();
  bool init() override;
  const char* kind() const override { return "stage"; }
  // Puts the stage on or off stage; the engine calls it when it starts or stops running it.
  void setRunning(bool running);
};

}  // namespace eng
