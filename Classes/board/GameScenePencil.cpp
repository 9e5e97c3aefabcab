// Pencil marks on the board: filling every empty cell with its candidates, clearing them all, and
// pruning a written digit from the cells that see it.
#include "board/GameScene.h"

#include "board/SignRecord.h"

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
    for (int y = 0; y < 9; ++y) merged[x][y] = m_nGameNums[x][y] != 0 ? m_nGameNums[x][y] : m_nWriteNum[x][y];
  }
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (merged[x][y] != 0) continue;
      int column[9];
      int row[9];
      int box[9];
      const int b = getFrameInWhichNine(x, y);
      for (int i = 0; i < 9; ++i) {
        column[i] = merged[x][i];
        row[i] = merged[i][y];
        box[i] = merged[3 * (b % 3) + i / 3][3 * (b / 3) + i % 3];
      }
      compareNumsForSigle(column, row, box, x, y);
    }
  }
}

void GameScene::compareNumsForSigle(const int column[9], const int row[9], const int box[9], int x, int y) {
  // A wrong player digit rules a candidate out like any other digit: the marks show what the board
  // shows, not the solution.
  bool candidate[10] = {false, true, true, true, true, true, true, true, true, true};
  auto rule_out = [&candidate](int v) {
    if (v >= 1 && v <= 9) candidate[v] = false;
  };
  for (int i = 0; i < 9; ++i) {
    rule_out(column[i]);
    rule_out(row[i]);
    rule_out(box[i]);
  }
  SignRecord* marks = signNode(x, y);
  if (marks == nullptr) return;
  for (int c = 1; c <= 9; ++c) {
    if (!candidate[c]) continue;
    marks->setSignNum(c - 1);
    marks->setVisible(true);
  }
}

void GameScene::removeSignByWrite(int x, int y, int d) {
  const int b = getFrameInWhichNine(x, y);
  auto prune = [this, d](int gx, int gy) {
    if (m_nWriteNum[gx][gy] != 0) return;
    if (SignRecord* marks = signNode(gx, gy)) marks->deleteAppointNum(d);
  };
  for (int i = 0; i < 9; ++i) {
    prune(x, i);
    prune(i, y);
    prune(3 * (b % 3) + i / 3, 3 * (b / 3) + i % 3);
  }
}
