// What a touch on a cell, a number-pad button and each of the four tool buttons do in each mode.
#include "board/GameScene.h"

#include <cstdio>

#include "board/BoardConstants.h"
#include "board/SignRecord.h"
#include "board/StepRecord.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"

using namespace board;

namespace {

// In m_nWriteNum, 0 is an empty cell and -1 a given; other values are digits the player wrote.
bool holdsPlayerDigit(int v) { return v != 0 && v != -1; }

}  // namespace

void GameScene::setIndicatorVisible(int tag, bool visible) {
  if (eng::Node* indicator = childByTag(tag)) indicator->setVisible(visible);
}

// There is no check here that the cell holds a player's digit. Callers must rule out givens first,
// or the -1 that protects one would be overwritten. Hidden pencil marks stay hidden until the
// caller shows them.
void GameScene::eraseDigit(int x, int y) {
  // The step is recorded before the cell is cleared, because the old digit is read from the cell
  // itself.
  StepRecord::getInstance()->userWriteNums(x, y, m_nWriteNum[x][y], 0, false);
  m_nWriteNum[x][y] = 0;
  if (eng::TextNode* label = playerLabel(x, y)) label->setText("");
  updateProgress(-1);
  checkErrNumColor();
}

// The result is true only when this write filled the grid of a game in play, and then the clock is
// already stopped and the game accounted for. Callers must keep givens away from here.
bool GameScene::writeDigit(int x, int y, int d, bool yellow) {
  if (eng::TextNode* label = playerLabel(x, y)) {
    char text[4];
    std::snprintf(text, sizeof text, "%d", d);
    label->setText(text);
    label->setColor(kPlayerColour);
  }
  // The old value is needed for the step history: putting 7 over a 3 records 3 to 7, while a first
  // write records 0 to 7.
  const int old = m_nWriteNum[x][y];
  m_nWriteNum[x][y] = d;
  StepRecord::getInstance()->userWriteNums(x, y, old, d, true);
  if (yellow) changeSingleFrameColor(x, y, kCellYellow);
  // The marks are hidden rather than deleted, so erasing the digit can bring them back.
  if (SignRecord* marks = signNode(x, y)) marks->setVisible(false);
  removeSignByWrite(x, y, d);
  checkIsFinish(x, y, d);
  // Givens being entered win nothing: a full grid there is only a puzzle to check.
  if (m_bEntryMode) return false;
  if (!checkIsWriteALl()) return false;
  // The clock stops first, so the used time no longer moves once the game is being accounted for.
  unschedule("upDateTimeAndShow");
  gameEndAccount();
  return true;
}

bool GameScene::onTouchBegan(const eng::Touch& touch) {
  eng::log("touch GameScene is go");
  if (m_bTouchDisable) return true;
  const eng::Point2 location = touch.location;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_pFrame[x][y] == nullptr || !m_pFrame[x][y]->boundingBox().contains(location)) continue;
      eng::SoundBoard::shared().play("sound/beep.mp3");
      actOnCell(x, y);
      // Cells do not overlap: the first hit is the only one.
      return true;
    }
  }
  return true;
}

// Whether the cell was already selected is worked out first, since the branches below change the
// selection.
void GameScene::actOnCell(int x, int y) {
  const bool isSelected = x == m_nSelectX && y == m_nSelectY;
  switch (m_nToolMode) {
    // The latched digit works as a toggle: tapping a cell that already holds it erases it, and
    // another digit is simply overwritten. A cell with no player label is left alone.
    case kToolLatched: {
      const int d = m_nSelectNum + 1;
      if (m_nWriteNum[x][y] == d) {
        eraseDigit(x, y);
        if (SignRecord* marks = signNode(x, y)) marks->setVisible(true);
        changeSingleFrameColor(x, y, kCellResting);
      } else if (playerLabel(x, y) != nullptr) {
        if (writeDigit(x, y, d, true)) eng::log("Game is over ,you win");
      } else {
        return;
      }
      // No selection may remain in this mode, because _numCallBack would then act on that cell
      // instead of switching the latched digit.
      m_nSelectX = m_nSelectY = -1;
      break;
    }
    case kToolPencil: {
      if (m_nWriteNum[x][y] == -1) return;
      if (isSelected) {
        changeSingleFrameColor(x, y, kCellResting);
        m_nSelectX = m_nSelectY = -1;
        return;
      }
      if (m_nSelectX != -1) changeSingleFrameColor(m_nSelectX, m_nSelectY, kCellResting);
      changeSingleFrameColor(x, y, kCellGreen);
      // A cell cannot show a digit and its marks together, so selecting it for the pencil gives up
      // the digit.
      if (holdsPlayerDigit(m_nWriteNum[x][y])) eraseDigit(x, y);
      if (SignRecord* marks = signNode(x, y)) marks->setVisible(true);
      m_nSelectX = x;
      m_nSelectY = y;
      break;
    }
    // Clearing a cell fully can take two taps: the first removes the digit and shows the marks
    // again, the second finds the cell empty and deletes them.
    case kToolEraser: {
      if (holdsPlayerDigit(m_nWriteNum[x][y])) {
        eraseDigit(x, y);
        if (SignRecord* marks = signNode(x, y)) marks->setVisible(true);
        changeSingleFrameColor(x, y, kCellResting);
      } else if (m_nWriteNum[x][y] == 0) {
        if (SignRecord* marks = signNode(x, y)) marks->deleteAllSign();
      }
      m_nSelectX = m_nSelectY = -1;
      break;
    }
    default: {
      // Old colours are reset before selectCell runs, otherwise the reset would wipe out the new
      // highlight.
      recoverFrameColor();
      if (isSelected) {
        m_nSelectX = m_nSelectY = -1;
      } else {
        selectCell(x, y);
        m_nSelectX = x;
        m_nSelectY = y;
      }
      break;
    }
  }
}

// With a cell selected, the pad acts on that cell and returns. Without one, it latches the digit
// so that later taps on cells write it.
void GameScene::_numCallBack(eng::Node* sender) {
  const int d = digitOfButtonTag(sender->tag());
  const int k = d - 1;
  eng::SoundBoard::shared().play("sound/clickno.mp3");
  if (d < 1 || d > 9) return;

  // Testing x alone is enough, as both coordinates are set and cleared together.
  if (m_nSelectX != -1) {
    const int sx = m_nSelectX;
    const int sy = m_nSelectY;
    if (m_nWriteNum[sx][sy] == -1) return;
    if (m_nToolMode == kToolPlain) {
      if (m_nWriteNum[sx][sy] == d) {
        eraseDigit(sx, sy);
      } else {
        writeDigit(sx, sy, d, false);
      }
      // Also after a winning write: the result panel covers the board anyway.
      m_nSelectX = m_nSelectY = -1;
      recoverFrameColor();
    } else if (m_nToolMode == kToolPencil) {
      if (SignRecord* marks = signNode(sx, sy)) marks->setSignNum(k);
    }
    return;
  }

  // With no cell selected there is nowhere to put a mark, so the press is ignored and pencil mode
  // stays on.
  if (m_nToolMode == kToolPencil) return;
  if (m_nToolMode == kToolEraser) setIndicatorVisible(kTagEraserIndicator, false);
  recoverFrameColor();
  // With 3 latched, m_nSelectNum is 2; pressing 5 hides the 3's indicator, stores 4 and lights the
  // 5. Pressing 5 again stores -1 and returns to plain mode.
  if (m_nSelectNum != -1) setIndicatorVisible(digitIndicatorTag(m_nSelectNum + 1), false);
  if (m_nSelectNum == k) {
    setIndicatorVisible(digitIndicatorTag(d), false);
    m_nSelectNum = -1;
    m_nToolMode = kToolPlain;
  } else {
    m_nSelectNum = k;
    setIndicatorVisible(digitIndicatorTag(d), true);
    showSameNum(d);
    m_nToolMode = kToolLatched;
  }
}

void GameScene::_functionCallBack(eng::Node* sender) {
  switch (sender->tag()) {
    case kTagPen: {
      eng::SoundBoard::shared().play("sound/flip.mp3");
      if (m_nToolMode == kToolPencil) {
        m_nToolMode = kToolPlain;
        setIndicatorVisible(kTagPencilIndicator, false);
        if (m_nSelectX != -1) {
          changeSingleFrameColor(m_nSelectX, m_nSelectY, kCellResting);
          m_nSelectX = m_nSelectY = -1;
        }
        break;
      }
      if (m_nToolMode == kToolLatched) {
        setIndicatorVisible(digitIndicatorTag(m_nSelectNum + 1), false);
        m_nSelectNum = -1;
      } else if (m_nToolMode == kToolEraser) {
        setIndicatorVisible(kTagEraserIndicator, false);
      }
      // From plain mode with nothing selected there is no highlight to clear, so the step is
      // skipped.
      if (m_nToolMode != kToolPlain || m_nSelectX != -1) {
        recoverFrameColor();
        if (m_nSelectX != -1) {
          const int sx = m_nSelectX;
          const int sy = m_nSelectY;
          changeSingleFrameColor(sx, sy, kCellGreen);
          if (holdsPlayerDigit(m_nWriteNum[sx][sy])) eraseDigit(sx, sy);
          if (SignRecord* marks = signNode(sx, sy)) marks->setVisible(true);
        }
      }
      // The selected cell stays selected: the pad now toggles its marks.
      m_nToolMode = kToolPencil;
      setIndicatorVisible(kTagPencilIndicator, true);
      break;
    }
    case kTagClearMarks:
      AutoSignDelete();
      eng::SoundBoard::shared().play("sound/flipall.mp3");
      break;
    case kTagFillMarks:
      // The fill toggles marks, so it needs a clean slate.
      AutoSignDelete();
      AutoSignAll();
      eng::SoundBoard::shared().play("sound/flipall.mp3");
      break;
    case kTagEraser: {
      eng::SoundBoard::shared().play("sound/click.mp3");
      // A selected cell is erased at once and the mode does not change. It stays selected, so a
      // second press deletes the marks the first one uncovered.
      if (m_nSelectX != -1) {
        const int sx = m_nSelectX;
        const int sy = m_nSelectY;
        if (holdsPlayerDigit(m_nWriteNum[sx][sy])) {
          eraseDigit(sx, sy);
          if (SignRecord* marks = signNode(sx, sy)) marks->setVisible(true);
        } else if (m_nWriteNum[sx][sy] == 0) {
          if (SignRecord* marks = signNode(sx, sy)) marks->deleteAllSign();
        }
        break;
      }
      if (m_nToolMode == kToolEraser) {
        m_nToolMode = kToolPlain;
        setIndicatorVisible(kTagEraserIndicator, false);
        recoverFrameColor();
        break;
      }
      if (m_nToolMode == kToolLatched) {
        recoverFrameColor();
        setIndicatorVisible(digitIndicatorTag(m_nSelectNum + 1), false);
        m_nSelectNum = -1;
      } else if (m_nToolMode == kToolPencil) {
        // No frame needs resetting here: the branch is reached only without a selection, so no
        // cell is green from the pencil.
        setIndicatorVisible(kTagPencilIndicator, false);
      }
      m_nToolMode = kToolEraser;
      setIndicatorVisible(kTagEraserIndicator, true);
      showAllWrite();
      break;
    }
    default:
      break;
  }
}
