// One row of the puzzle database: the givens and the full solution.
#pragma once

#include "logic/SudokuGeometry.h"

namespace puzzles {

// Grids are the logic library's: row-major, 0 for an empty cell.
using Grid = logic::Grid;

struct PuzzleRecord {
  Grid puzzle{};
  Grid solution{};
};

}  // namespace puzzles
