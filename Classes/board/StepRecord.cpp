// The undo history: recording, undoing and redoing player digits.
#include "board/StepRecord.h"

#include "board/GameScene.h"
#include "engine/core/Log.h"

StepRecord* StepRecord::getInstance() {
  // Lives as long as the process: the history outlasts any one board.
  static StepRecord* s_history = new StepRecord();
  return s_history;
}

void StepRecord::userWriteNums(int x, int y, int oldNum, int newNum, bool isWrite) {
  if (m_nStepIndex != static_cast<int>(m_vecUserStep.size())) {
    m_vecUserStep.erase(m_vecUserStep.begin() + m_nStepIndex, m_vecUserStep.end());
  }
  m_vecUserStep.push_back(tUserStep{x, y, newNum, oldNum, isWrite});
  ++m_nStepIndex;
}

void StepRecord::userBackOneStep() {
  if (m_nStepIndex == 0) return;
  GameScene* board = GameScene::getInstance();
  if (board == nullptr) {
    // Moving the cursor without a board would leave history and grid out of step.
    eng::log("StepRecord: no board for undo");
    return;
  }
  --m_nStepIndex;
  const tUserStep& s = m_vecUserStep[m_nStepIndex];
  board->getStepBackOrGo(s.x, s.y, s.oldNum, s.newNum, false);
}

void StepRecord::useGoNextStep() {
  if (m_nStepIndex == static_cast<int>(m_vecUserStep.size())) return;
  GameScene* board = GameScene::getInstance();
  if (board == nullptr) {
    eng::log("StepRecord: no board for redo");
    return;
  }
  const tUserStep s = m_vecUserStep[m_nStepIndex];
  board->getStepBackOrGo(s.x, s.y, s.oldNum, s.newNum, true);
  ++m_nStepIndex;
}

void StepRecord::clearUserStep() {
  m_nStepIndex = 0;
  m_vecUserStep.clear();
}
