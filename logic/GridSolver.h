// Fast exhaustive solver on digit bitmasks: counts solutions and makes random full grids.
#pragma once

#include "logic/SudokuGeometry.h"

#include <random>

namespace logic {

class GridSolver {
 public:
  // Counts the solutions of grid, stopping at limit; writes the first one to *solution when given.
  // Returns 0 for clashing givens or values outside 0..9.
  static int countSolutions(const Grid& grid, int limit, Grid* solution = nullptr);

  // A randomly shuffled search for a full valid grid; the same generator state gives the same grid.
  static Grid randomFullGrid(std::mt19937_64& rng);
};

}  // namespace logic
