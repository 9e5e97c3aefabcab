// Random full grids thinned to minimal puzzles.
#include "puzzles/PuzzleGenerator.h"

#include "logic/GridSolver.h"

#include <utility>

namespace puzzles {

using namespace logic;

PuzzleGenerator::PuzzleGenerator(std::uint64_t seed) : m_rng(seed) {}

Grid PuzzleGenerator::next(Grid* solution) {
  Grid full = GridSolver::randomFullGrid(m_rng);
  if (solution) *solution = full;
  int order[kCells];
  for (int c = 0; c < kCells; ++c) order[c] = c;
  for (int i = kCells - 1; i > 0; --i) std::swap(order[i], order[m_rng() % (i + 1)]);
  Grid puzzle = full;
  // A clue that is needed now stays needed after later removals (fewer clues only add solutions),
  // so one pass leaves a minimal puzzle.
  for (int c : order) {
    std::uint8_t keep = puzzle[c];
    puzzle[c] = 0;
    if (GridSolver::countSolutions(puzzle, 2) != 1) puzzle[c] = keep;
  }
  return puzzle;
}

std::uint64_t PuzzleGenerator::streamSeed(std::uint64_t master, long long index) {
  // splitmix64 of the pair: neighbouring indexes give unrelated streams.
  std::uint64_t z = master + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(index + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace puzzles
