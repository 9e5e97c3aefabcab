// The win check: merges givens and player digits and tests the rows, columns and boxes.
#pragma once

#include "board/BoardRules.h"

// The process-wide rule checker. Grids are indexed [x][y] like the board's. A check starts by
// resetting both fields, so nothing carries over between checks.
class CheckGameOver {
 public:
  // The checker, created on the first call (which logs "CheckGameOver is null"); never null.
  static CheckGameOver* getInstance();

  // True when the givens merged with the player's digits fill the grid and every row, column and
  // box holds 1..9 once; false for an empty cell, a repeat or a value outside 1..9.
  bool checkIsAllRight(const int givens[9][9], const int writes[9][9]);
  // Fills m_nAllNums (a given where there is one, else the player's value) and clears m_bIsRight
  // at the first empty cell, where it stops.
  void mergeTwoArray(const int givens[9][9], const int writes[9][9]);
  // True when each of the nine rows of m_nAllNums holds 1..9; a value outside 1..9 fails its row.
  bool checkRowIsRight();
  // True when each of the nine columns of m_nAllNums holds 1..9; a value outside 1..9 fails it.
  bool checkListIsRight();
  // True when each of the nine boxes of m_nAllNums holds 1..9; a value outside 1..9 fails it.
  bool checkSmallNineIsRight();

  // False once the last merge met an empty cell.
  bool m_bIsRight{};
  // The last merged grid, [x][y].
  int m_nAllNums[9][9]{};

 private:
  CheckGameOver() = default;
  // True when each of the nine houses of this kind in m_nAllNums holds 1..9 once.
  bool housesAreRight(BoardRules::House kind) const;
};
