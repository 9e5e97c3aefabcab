// The undo history of player digits: a linear list of steps with a cursor.
#pragma once

#include <vector>

#include "board/tUserStep.h"
#include "engine/core/Pane.h"

// The process-wide undo history. Steps [0, m_nStepIndex) are applied, the rest are undone and can
// be redone. It derives from the layer class but is a plain object: never initialised as a node,
// never put in the tree, never freed.
class StepRecord : public eng::Pane {
 public:
  // The history, created empty on the first call; never null.
  static StepRecord* getInstance();

  // Records one change made on the board (old value before the new one); a change after some undos
  // drops the undone steps first.
  void userWriteNums(int x, int y, int oldNum, int newNum, bool isWrite);
  // Takes the step before the cursor back on the board; nothing at the start of the history or
  // when no board is on stage (logged).
  void userBackOneStep();
  // Replays the step at the cursor on the board; nothing at the end of the history or when no
  // board is on stage (logged).
  void useGoNextStep();
  // Empties the history.
  void clearUserStep();

  // The cursor: how many steps are applied, 0 .. m_vecUserStep.size().
  int m_nStepIndex{};
  // Every recorded step, oldest first.
  std::vector<tUserStep> m_vecUserStep;
};
