// Drawing the grid and its digits, and the colours that highlight rows, columns, boxes and cells.
#include "board/GameScene.h"

#include <cstdio>

#include "board/BoardConstants.h"
#include "board/BoardRules.h"
#include "board/SignRecord.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/ScaleTo.h"
#include "engine/core/TextNode.h"
#include "engine/core/TweenSequence.h"

using namespace board;

namespace {

// Builds the nine by nine grid as one image node per cell, then hangs a digit label and pencil
// marks under each cell. Highlighting never moves or rebuilds a cell; it swaps the cell's image
// frame, picked from a colour prefix and the cell's place in its box. At rest, even-numbered boxes
// are blue and odd ones red. selectCell returns to that state before painting its green cross and
// box, while the yellow highlights are laid over whatever is showing. drawGameBasic has to run
// before drawNumsBasic, which skips cells that have no node.
constexpr float kDigitSize = 50;

// The frame families of the colour codes kCellBlue .. kCellYellow; kCellResting is resolved by the
// caller.
const char* const kColourPrefix[4] = {"bg_blue_", "bg_red_", "bg_green_", "bg_yellow_"};

bool onBoard(int v) { return v >= 0 && v <= 8; }

}  // namespace

// Expects a corner cell of a box: column 3, row 5 reduces to cx 0 and cy 2 and gives corner_3.png.
// A cell that is not a corner yields an empty name, which cellFrameName avoids by handling middle
// cells itself.
std::string GameScene::getCornerTurnNum(const std::string& prefix, int x, int y) {
  // The corners differ because each box has rounded outer corners; y counts from the top.
  const int cx = x % 3;
  const int cy = y % 3;
  if (cx == 0 && cy == 0) return prefix + "corner_2.png";
  if (cx == 2 && cy == 0) return prefix + "corner_1.png";
  if (cx == 0 && cy == 2) return prefix + "corner_3.png";
  if (cx == 2 && cy == 2) return prefix + "corner_4.png";
  return "";
}

std::string GameScene::cellFrameName(const std::string& prefix, int x, int y) {
  // The middle column and middle row of a box cover five of its nine cells, so exactly the four
  // corners are left for getCornerTurnNum.
  if (x % 3 == 1 || y % 3 == 1) return prefix + "center.png";
  return getCornerTurnNum(prefix, x, y);
}

// Returns null off the board, before the cell is drawn, and for a given digit, whose text node is
// added without kTagDigitLabel. Callers must test the result.
eng::TextNode* GameScene::playerLabel(int x, int y) const {
  if (!onBoard(x) || !onBoard(y) || m_pFrame[x][y] == nullptr) return nullptr;
  return dynamic_cast<eng::TextNode*>(m_pFrame[x][y]->childByTag(kTagDigitLabel));
}

SignRecord* GameScene::signNode(int x, int y) const {
  if (!onBoard(x) || !onBoard(y) || m_pFrame[x][y] == nullptr) return nullptr;
  return dynamic_cast<SignRecord*>(m_pFrame[x][y]->childByTag(kTagMarks));
}

// Checks for a missing node but not the range, so x and y must already be 0 to 8.
void GameScene::pulseCell(int x, int y) {
  if (m_pFrame[x][y] == nullptr) return;
  // Up from and back to the size the grid is drawn at.
  m_pFrame[x][y]->runTween(eng::TweenSequence::create(
      {eng::ScaleTo::create(0.2f, 1.2f * m_gridScale), eng::ScaleTo::create(0.2f, m_gridScale)}));
}

void GameScene::drawGameBasic() {
  // layoutBoard places the cells.
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      eng::ImageNode* cell = eng::ImageNode::createFromFrame(cellFrameName("bg_blue_", x, y));
      m_pFrame[x][y] = cell;
      addChild(cell, 0);
    }
  }
  m_pSelectFrame = eng::ImageNode::createEmpty();
  m_pSelectFrame->setVisible(false);
  addChild(m_pSelectFrame, 5);
  // Every cell starts blue, so only boxes 1, 3, 5 and 7 need repainting. The -1, -1 selection
  // matches no cell, so the whole box is painted.
  for (int b = 1; b < 9; b += 2) changeFrameColor(b, kLineBox, kCellRed, -1, -1);
}

void GameScene::drawNumsBasic() {
  m_bGameInProgress = true;
  char text[8];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      eng::ImageNode* cell = m_pFrame[x][y];
      if (cell == nullptr) continue;
      const eng::Extent size = cell->contentSize();
      const int d = m_nGameNums[x][y];
      if (d != 0) {
        std::snprintf(text, sizeof text, "%d", d);
        eng::TextNode* given = eng::TextNode::createWithFontFile(text, kDigitFont, kDigitSize);
        given->setColor(kGivenColour);
        given->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(given, 0);
        // m_nWriteNum holds -1 for a given, 0 for a blank and otherwise the player's digit. The
        // full-house test and showAllWrite depend on these values.
        m_nWriteNum[x][y] = -1;
        continue;
      }
      ++m_nNeedWriteCount;
      eng::TextNode* label = eng::TextNode::createWithFontFile("", kDigitFont, kDigitSize);
      label->setColor(kPlayerColour);
      label->setPosition(size.width * 0.5f, size.height * 0.5f);
      cell->addChild(label, 0, kTagDigitLabel);
      m_nWriteNum[x][y] = 0;
      SignRecord* marks = SignRecord::create();
      // Without marks the cell still has its label and counts as one to fill; signNode then has
      // nothing to return for it.
      if (marks == nullptr) {
        eng::log("drawNumsBasic: no pencil marks for %d,%d", x, y);
        continue;
      }
      marks->setPosition(0, 0);
      cell->addChild(marks, 6, kTagMarks);
    }
  }
}

// The meaning of line depends on kind: for a row it is the column to leave unpainted, for a box it
// is the box index, and for a column it is not used. The row itself comes from selY and the column
// from selX.
void GameScene::changeFrameColor(int line, int kind, int colour, int selX, int selY) {
  // Yellow and resting are refused here, which also keeps the index inside kColourPrefix. Single
  // cells take those two through changeSingleFrameColor.
  if (colour < kCellBlue || colour > kCellGreen) {
    eng::log("changeFrameColor: no colour %d", colour);
    return;
  }
  const std::string prefix = kColourPrefix[colour];
  auto paint = [&](int x, int y) {
    if (m_pFrame[x][y] != nullptr) m_pFrame[x][y]->setFrame(cellFrameName(prefix, x, y));
  };
  switch (kind) {
    case kLineRow:
      if (!onBoard(selY)) return;
      for (int c = 0; c < 9; ++c) {
        if (c != line) paint(c, selY);
      }
      // Only the row case moves and shows the selection frame, so selecting a cell must include a
      // row call.
      if (selX != -1 && onBoard(selX) && m_pSelectFrame != nullptr) {
        m_pSelectFrame->setFrame(cellFrameName("bg_select_frame_", selX, selY));
        m_pSelectFrame->setVisible(true);
        if (m_pFrame[selX][selY] != nullptr) m_pSelectFrame->setPosition(m_pFrame[selX][selY]->position());
      }
      break;
    case kLineColumn:
      if (!onBoard(selX)) return;
      for (int r = 0; r < 9; ++r) {
        if (r != selY) paint(selX, r);
      }
      break;
    case kLineBox:
      if (!onBoard(line)) return;
      for (const myPoint& p : BoardRules::cells(BoardRules::House::Box, line)) {
        if (p != myPoint{selX, selY}) paint(p.x, p.y);
      }
      break;
    default:
      eng::log("changeFrameColor: no kind %d", kind);
      break;
  }
}

void GameScene::recoverFrameColor() {
  for (int b = 0; b < 9; b += 2) changeFrameColor(b, kLineBox, kCellBlue, -1, -1);
  for (int b = 1; b < 9; b += 2) changeFrameColor(b, kLineBox, kCellRed, -1, -1);
  if (m_pSelectFrame != nullptr) m_pSelectFrame->setVisible(false);
}

void GameScene::changeSingleFrameColor(int x, int y, int colour) {
  if (!onBoard(x) || !onBoard(y) || m_pFrame[x][y] == nullptr) return;
  if (colour < kCellBlue || colour > kCellResting) {
    eng::log("changeSingleFrameColor: no colour %d", colour);
    return;
  }
  // kCellResting puts the cell back to its box's colour in the checkerboard of boxes.
  const char* prefix = colour == kCellResting ? kColourPrefix[getFrameInWhichNine(x, y) % 2] : kColourPrefix[colour];
  m_pFrame[x][y]->setFrame(cellFrameName(prefix, x, y));
}

// Recovery comes first, or the previous selection's green and any yellow would stay. Each of the
// three calls skips the selected cell, which keeps its resting colour under the selection frame.
// Row and column paint eight cells each and the box adds four new ones, so 20 cells turn green.
void GameScene::selectCell(int x, int y) {
  recoverFrameColor();
  changeFrameColor(x, kLineRow, kCellGreen, x, y);
  changeFrameColor(y, kLineColumn, kCellGreen, x, y);
  changeFrameColor(getFrameInWhichNine(x, y), kLineBox, kCellGreen, x, y);
}

void GameScene::showSameNum(int digit) {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      // Needs a digit from 1 to 9: 0 would match every cell without a given, because m_nGameNums
      // is 0 there.
      if (m_nWriteNum[x][y] == digit || m_nGameNums[x][y] == digit) {
        changeSingleFrameColor(x, y, kCellYellow);
        pulseCell(x, y);
      }
    }
  }
}

void GameScene::showAllWrite() {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_nWriteNum[x][y] != 0 && m_nWriteNum[x][y] != -1) changeSingleFrameColor(x, y, kCellYellow);
    }
  }
}
