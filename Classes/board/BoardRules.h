// The rules of the board, free of nodes: which cells share a column, row or box, when a digit
// clashes, which digits a cell can still hold, when a grid is solved, which cells take pencil marks,
// and the band kept free for a banner below the pad.
#pragma once

#include <array>

#include "board/myPoint.h"

// Grids are the board's: indexed [x][y], x the column from the left and y the row from the top. A
// givens grid holds 0 for an open cell; a writes grid holds -1 for a given, 0 for an empty open cell
// and the player's digit 1..9 otherwise.
class BoardRules {
 public:
  // The three kinds of house: nine columns, nine rows, nine boxes.
  enum class House { Column, Row, Box };

  // Bits 1..9 of a digit mask: bit d stands for digit d.
  static constexpr unsigned kAllDigits = 0x3FEu;
  // Design units below the pad kept free for the banner; the board shows one only when they fit.
  static constexpr float kBannerBand = 100;

  // Box 0..8 of a cell: x / 3 + (y / 3) * 3, left to right, then top to bottom.
  static int boxOf(int x, int y);
  // The nine cells of house index (0..8) of a kind; a box's cells come column by column (the board's
  // box order: x = 3 * (b % 3) + k / 3, y = 3 * (b / 3) + k % 3).
  static std::array<myPoint, 9> cells(House kind, int index);
  // The 20 other cells that share a column, row or box with (x, y), in no promised order.
  static std::array<myPoint, 20> peers(int x, int y);

  // The digits 1..9 among values as a mask; values outside 1..9 add nothing.
  static unsigned digitMask(const int values[9]);
  // True when values hold each of 1..9 exactly once (so a 0 or a value outside 1..9 fails).
  static bool holdsEachDigitOnce(const int values[9]);
  // True when every column, row and box of grid holds each of 1..9 once. The answer is the same
  // whether grid is indexed [x][y] or [row][column].
  static bool isSolved(const int grid[9][9]);

  // The digit a cell shows: its given, else the player's digit 1..9, else 0.
  static int shownDigit(const int givens[9][9], const int writes[9][9], int x, int y);
  // True when digit d (1..9) shows in a peer of (x, y), as a given or a player digit: a d written at
  // (x, y) repeats one in its column, row or box.
  static bool clashes(const int givens[9][9], const int writes[9][9], int x, int y, int d);
  // The candidates of an empty cell, as a mask: the digits its column, row and box values (the
  // cell's own included) do not hold; values outside 1..9 count as empty.
  static unsigned candidates(const int column[9], const int row[9], const int box[9]);
  // True when (x, y) takes pencil marks: an open cell without a player digit. A tap in pencil mode
  // does nothing on a given and erases a player digit before the cell takes marks.
  static bool takesPencilMarks(const int writes[9][9], int x, int y) { return writes[x][y] == 0; }
};
