// The win check: the merge of givens and player digits and the three Sudoku rules.
#include "board/CheckGameOver.h"

#include <cstring>

#include "board/BoardRules.h"
#include "engine/core/Log.h"

// Each check rebuilds one merged grid in the shared instance, and the row, column and box tests
// then read that grid. They see whatever the last merge left, so mergeTwoArray has to run before
// them.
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
  // The merge stopped at an empty cell, so the cells after it are still 0.
  if (!m_bIsRight) return false;
  return checkRowIsRight() && checkListIsRight() && checkSmallNineIsRight();
}

void CheckGameOver::mergeTwoArray(const int givens[9][9], const int writes[9][9]) {
  m_bIsRight = true;
  // A cell with given 0 and write -1 is filled by neither branch below; its 0 stays and fails the
  // house tests, though m_bIsRight remains true.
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

bool CheckGameOver::housesAreRight(BoardRules::House kind) const {
  for (int index = 0; index < 9; ++index) {
    int values[9];
    const std::array<myPoint, 9> cells = BoardRules::cells(kind, index);
    for (int k = 0; k < 9; ++k) values[k] = m_nAllNums[cells[k].x][cells[k].y];
    // Nine values cover nine digits only without a repeat: 1 to 8 plus another 8 lacks 9 and
    // fails.
    if (!BoardRules::holdsEachDigitOnce(values)) return false;
  }
  return true;
}

bool CheckGameOver::checkRowIsRight() { return housesAreRight(BoardRules::House::Row); }

bool CheckGameOver::checkListIsRight() { return housesAreRight(BoardRules::House::Column); }

bool CheckGameOver::checkSmallNineIsRight() { return housesAreRight(BoardRules::House::Box); }
