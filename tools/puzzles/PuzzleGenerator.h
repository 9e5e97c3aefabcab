// Makes minimal puzzles with a unique solution from a seeded random stream.
#pragma once

#include "logic/SudokuGeometry.h"

#include <cstdint>
#include <random>

namespace puzzles {

// Grids are the logic library's: row-major, 0 for an empty cell.
using Grid = logic::Grid;

class PuzzleGenerator {
 public:
  // A generator whose whole sequence of puzzles is fixed by seed.
  explicit PuzzleGenerator(std::uint64_t seed);

  // The next puzzle: a random full grid from which clues are taken away in random order whenever the
  // solution stays unique, so no remaining clue can be dropped. Writes the full grid to *solution.
  Grid next(Grid* solution);

  // The seed of stream number index, spread from the master seed so that streams do not overlap.
  static std::uint64_t streamSeed(std::uint64_t master, long long index);

 private:
  std::mt19937_64 m_rng;
};

}  // namespace puzzles
