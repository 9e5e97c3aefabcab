// Applying one step of the undo history to the board, and the undo and redo buttons.
#include "board/GameScene.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardConstants.h"
#include "board/SignRecord.h"
#include "board/StepRecord.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"

using namespace board;

void GameScene::getStepBackOrGo(int x, int y, int oldNum, int newNum, bool forward) {
  if (x < 0 || x > 8 || y < 0 || y > 8) {
    eng::log("getStepBackOrGo: no cell %d,%d", x, y);
    return;
  }
  const int v = forward ? newNum : oldNum;
  // A step never outlives its game by design, but a given is never written whatever the history says.
  if (m_nWriteNum[x][y] == -1 || v < 0 || v > 9) {
    eng::log("getStepBackOrGo: %d not applied to %d,%d (holding %d)", v, x, y, m_nWriteNum[x][y]);
    return;
  }
  const bool hadDigit = m_nWriteNum[x][y] != 0;
  m_nWriteNum[x][y] = v;
  eng::TextNode* label = playerLabel(x, y);
  SignRecord* marks = signNode(x, y);
  if (v != 0) {
    if (label != nullptr) {
      char text[4];
      std::snprintf(text, sizeof text, "%d", v);
      label->setText(text);
    }
    if (!hadDigit) updateProgress(1);
    // A replayed digit is not re-tested, so it never comes back red.
    if (label != nullptr) label->setColor(kPlayerColour);
    if (marks != nullptr) marks->setVisible(false);
  } else {
    if (label != nullptr) label->setText("");
    updateProgress(-1);
    m_vecPtErrWrite.erase(std::remove(m_vecPtErrWrite.begin(), m_vecPtErrWrite.end(), myPoint{x, y}),
                          m_vecPtErrWrite.end());
    for (std::size_t i = 0; i < m_vecPtErrWrite.size(); ++i) {
      eng::log("erase m_vecPtErrWrite[%d] is %d,%d", static_cast<int>(i), m_vecPtErrWrite[i].x, m_vecPtErrWrite[i].y);
    }
    if (marks != nullptr) marks->setVisible(true);
  }

  const int latched = m_nSelectNum;
  if (latched != -1 && v == latched + 1) {
    changeSingleFrameColor(x, y, kCellYellow);
  } else if (latched != -1 && m_nToolMode != kToolPlain) {
    changeSingleFrameColor(x, y, kCellResting);
  }
  // In eraser mode every cell the eraser can clear is yellow.
  if (m_nToolMode == kToolEraser) changeSingleFrameColor(x, y, v != 0 ? kCellYellow : kCellResting);
}

void GameScene::_playerCallBack(eng::Node* sender) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  switch (sender->tag()) {
    case kTagUndo: {
      StepRecord* history = StepRecord::getInstance();
      const int before = history->m_nStepIndex;
      history->userBackOneStep();
      // The hint that led to the move taken back is given up with it.
      if (history->m_nStepIndex < before) m_hintMemory.forgetFrom(history->m_nStepIndex);
      break;
    }
    case kTagRedo:
      StepRecord::getInstance()->useGoNextStep();
      break;
    default:
      break;
  }
}
