// The tooltips that name the board's tools when the mouse rests on one.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

class GameScene;

// Follows the mouse pointer (no button held) over the board. When it rests kDelay seconds of frame
// time on one of the seven tools (pencil, fill all marks, clear all marks, eraser, hint, undo,
// redo), a tooltip naming it in the game's language shows beside it, on the stage at kZ (also its
// tag). Moving off the tool, or a press, removes it. Not modal: it takes no touch.
class ToolTip {
 public:
  static constexpr int kZ = 9999;
  static constexpr float kDelay = 0.6f;

  // The pointer is at design point; board is the board being played now, or null.
  void pointerAt(eng::Point2 design, GameScene* board);
  // Removes the tooltip and forgets the tool it waited on.
  void clear();
  // The tag of the tool the pointer rests on, or -1.
  int tool() const { return tool_; }

 private:
  int tool_ = -1;
};
