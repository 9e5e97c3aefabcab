// The win check: the merge of givens and player digits and the three Sudoku rules.
#include "board/CheckGameOver.h"

#include <cstring>

#include "engine/core/Log.h"

namespace {

const int kReference[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// One group (row, column or box) of nine values holds each digit once. A value outside 1..9 can
// only come from broken data; it fails the group rather than indexing the tally.
bool groupIsRight(const int values[9]) {
  int tally[9] = {};
  for (int i = 0; i < 9; ++i) {
    const int v = values[i];
    if (v < 1 || v > 9) return false;
    tally[v - 1] = v;
  }
  return std::memcmp(tally, kReference, sizeof tally) == 0;
}

}  // namespace

CheckGameOver* CheckGameOver::getInstance() {
  static CheckGameOver* s_checker = nullptr;
  if (s_checker == nullptr) {
    s_checker = new CheckGameOver();
    eng::log("CheckGameOver is null");
  }
  return s_checker;
}

bool CheckGameOver::checkIsAllRight(const int givens[9][9], const int writes[9][9]) {
  mergeTwoArray(givens, writes);
  if (!m_bIsRight) return false;
  return checkRowIsRight() && checkListIsRight() && checkSmallNineIsRight();
}

void CheckGameOver::mergeTwoArray(const int givens[9][9], const int writes[9][9]) {
  m_bIsRight = true;
  std::memset(m_nAllNums, 0, sizeof m_nAllNums);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (givens[x][y] != 0) {
        m_nAllNums[x][y] = givens[x][y];
      } else if (writes[x][y] != -1) {
        m_nAllNums[x][y] = writes[x][y];
        if (m_nAllNums[x][y] == 0) {
          m_bIsRight = false;
          return;
        }
      }
    }
  }
}

bool CheckGameOver::checkRowIsRight() {
  for (int y = 0; y < 9; ++y) {
    int row[9];
    for (int x = 0; x < 9; ++x) row[x] = m_nAllNums[x][y];
    if (!groupIsRight(row)) return false;
  }
  return true;
}

bool CheckGameOver::checkListIsRight() {
  for (int x = 0; x < 9; ++x) {
    if (!groupIsRight(m_nAllNums[x])) return false;
  }
  return true;
}

bool CheckGameOver::checkSmallNineIsRight() {
  for (int b = 0; b < 9; ++b) {
    int box[9];
    for (int k = 0; k < 9; ++k) box[k] = m_nAllNums[3 * (b % 3) + k / 3][3 * (b / 3) + k % 3];
    if (!groupIsRight(box)) return false;
  }
  return true;
}
