// One row of the puzzle database: the givens and the full solution.
#pragma once

#include "puzzles/SudokuGeometry.h"

namespace puzzles {

struct PuzzleRecord {
  Grid puzzle{};
  Grid solution{};
};

}  // namespace puzzles
