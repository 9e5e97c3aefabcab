// The board as a human solver sees it: placed digits plus a bitmask of pencil marks per empty cell.
#pragma once

#include "logic/SudokuGeometry.h"

#include <cstdint>

namespace logic {

class CandidateGrid {
 public:
  // An empty board on which every cell may still hold every digit.
  CandidateGrid();

  // Builds the board from givens with all pencil marks the givens allow; returns false (and leaves a
  // board that reports broken()) when two givens clash or a value is outside 0..9.
  [[nodiscard]] bool load(const Grid& givens);

  // Pencil marks of a cell as bits (bit d-1 for digit d); 0 for a filled cell.
  std::uint16_t candidates(int cell) const { return m_cand[cell]; }
  // Whether digit is a pencil mark of cell.
  bool has(int cell, int digit) const { return (m_cand[cell] & digitBit(digit)) != 0; }
  // The digit in a cell, 0 when empty.
  int value(int cell) const { return m_value[cell]; }

  // Writes digit into an empty cell and strikes it from the cell's peers; returns false and changes
  // nothing when the digit is not a pencil mark of that cell.
  bool place(int cell, int digit);
  // Strikes one pencil mark; returns true when it was there.
  bool eliminate(int cell, int digit);
  // Replaces the pencil marks of an empty cell (used to set up positions by hand).
  void setCandidates(int cell, std::uint16_t mask);

  // Cells of the board whose pencil marks include digit.
  CellSet cellsWith(int digit) const { return m_cells[digit - 1]; }
  // Positions (0..8 within the house) of digit's pencil marks in a house.
  std::uint16_t positionsIn(int house, int digit) const { return m_pos[house][digit - 1]; }

  // Number of empty cells.
  int emptyCount() const;
  // True when an empty cell has no pencil mark left, or a house can no longer take some digit.
  bool broken() const;
  // The digits as a grid (0 for empty cells).
  Grid values() const;

 private:
  std::uint16_t m_cand[kCells];
  std::uint8_t m_value[kCells];
  // Strikes the marks of mask from cell, keeping the tables below in step with m_cand.
  void strikeMarks(int cell, std::uint16_t mask);

  CellSet m_cells[9];           // the cells holding each digit as a pencil mark, kept with m_cand
  std::uint16_t m_pos[kHouses][9];  // positionsIn for each house and digit, kept with m_cand
};

}  // namespace logic
