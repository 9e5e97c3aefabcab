// Pencil marks on the board: filling every empty cell with its candidates, clearing them all, and
// pruning a written digit from the cells that see it.
#include "board/GameScene.h"

#include <array>

#include "board/SignRecord.h"
#include "engine/core/SoundBoard.h"

void GameScene::AutoSignDelete() {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_nGameNums[x][y] != 0) continue;
      if (SignRecord* marks = signNode(x, y)) marks->deleteAllSign();
    }
  }
}

void GameScene::AutoSignAll() {
  int merged[9][9];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) merged[x][y] = BoardRules::shownDigit(m_nGameNums, m_nWriteNum, x, y);
  }
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (merged[x][y] != 0) continue;
      int column[9];
      int row[9];
      int box[9];
      const std::array<myPoint, 9> boxCells = BoardRules::cells(BoardRules::House::Box, getFrameInWhichNine(x, y));
      for (int i = 0; i < 9; ++i) {
        column[i] = merged[x][i];
        row[i] = merged[i][y];
        box[i] = merged[boxCells[i].x][boxCells[i].y];
      }
      compareNumsForSigle(column, row, box, x, y);
    }
  }
}

void GameScene::compareNumsForSigle(const int column[9], const int row[9], const int box[9], int x, int y) {
  // A wrong player digit rules a candidate out like any other digit: the marks show what the board
  // shows, not the solution.
  const unsigned candidates = BoardRules::candidates(column, row, box);
  SignRecord* marks = signNode(x, y);
  if (marks == nullptr) return;
  for (int c = 1; c <= 9; ++c) {
    if ((candidates & (1u << c)) == 0) continue;
    marks->setSignNum(c - 1);
    marks->setVisible(true);
  }
}

void GameScene::removeSignByWrite(int x, int y, int d) {
  auto prune = [this, d](const myPoint& p) {
    if (m_nWriteNum[p.x][p.y] != 0) return;
    if (SignRecord* marks = signNode(p.x, p.y)) marks->deleteAppointNum(d);
  };
  using House = BoardRules::House;
  const std::array<myPoint, 9> column = BoardRules::cells(House::Column, x);
  const std::array<myPoint, 9> row = BoardRules::cells(House::Row, y);
  const std::array<myPoint, 9> box = BoardRules::cells(House::Box, getFrameInWhichNine(x, y));
  for (int i = 0; i < 9; ++i) {
    prune(column[i]);
    prune(row[i]);
    prune(box[i]);
  }
}

bool GameScene::toggleMarkInSelectedCell(int d) {
  if (d < 1 || d > 9 || m_nSelectX == -1 || m_nWriteNum[m_nSelectX][m_nSelectY] != 0) return false;
  SignRecord* marks = signNode(m_nSelectX, m_nSelectY);
  if (marks == nullptr) return false;
  eng::SoundBoard::shared().play("sound/clickno.mp3");
  marks->setVisible(true);
  marks->setSignNum(d - 1);
  return true;
}
