// Backtracking over row, column and box masks, always branching on the emptiest cell.
#include "logic/GridSolver.h"

namespace logic {

namespace {

// Finds full grids by depth-first search, holding for each row, column and box a mask of the
// digits it has used. load has to run before solve, as it builds those masks and the list of empty
// cells; it fails on a clash. solve fills one listed cell per level and takes each digit back
// after trying it, so the masks are right for the next one. countSolutions sets the caller's
// limit, while randomFullGrid starts from an empty board and shuffles the digits.
struct Search {
  std::uint16_t rows[9] = {};
  std::uint16_t cols[9] = {};
  std::uint16_t boxes[9] = {};
  Grid grid{};
  int empty[81];
  int emptyCount = 0;
  int found = 0;
  int limit = 1;
  Grid first{};
  std::mt19937_64* rng = nullptr;

  bool load(const Grid& g) {
    for (int c = 0; c < kCells; ++c) {
      int d = g[c];
      if (d == 0) {
        empty[emptyCount++] = c;
        continue;
      }
      if (d > 9) return false;
      std::uint16_t bit = digitBit(d);
      if ((rows[rowOf(c)] | cols[colOf(c)] | boxes[boxOf(c)]) & bit) return false;
      rows[rowOf(c)] |= bit;
      cols[colOf(c)] |= bit;
      boxes[boxOf(c)] |= bit;
    }
    grid = g;
    return true;
  }

  std::uint16_t freeAt(int c) const {
    return static_cast<std::uint16_t>(~(rows[rowOf(c)] | cols[colOf(c)] | boxes[boxOf(c)]) & 0x1ff);
  }

  void solve(int depth) {
    if (depth == emptyCount) {
      if (found++ == 0) first = grid;
      return;
    }
    // Bring the most constrained cell to position depth.
    int best = depth;
    int bestCount = 10;
    for (int i = depth; i < emptyCount; ++i) {
      int n = bitCount(freeAt(empty[i]));
      if (n < bestCount) {
        bestCount = n;
        best = i;
        // No need to look further: one option is a forced digit, and zero ends this branch below.
        if (n <= 1) break;
      }
    }
    if (bestCount == 0) return;
    std::swap(empty[depth], empty[best]);
    int c = empty[depth];
    std::uint16_t options = freeAt(c);
    int digits[9];
    int n = 0;
    for (; options; options &= options - 1) digits[n++] = __builtin_ctz(options) + 1;
    if (rng) {
      // Fisher-Yates shuffle of the options; it changes only the order in which they are tried.
      for (int i = n - 1; i > 0; --i) std::swap(digits[i], digits[(*rng)() % (i + 1)]);
    }
    for (int i = 0; i < n && found < limit; ++i) {
      std::uint16_t bit = digitBit(digits[i]);
      rows[rowOf(c)] |= bit;
      cols[colOf(c)] |= bit;
      boxes[boxOf(c)] |= bit;
      grid[c] = static_cast<std::uint8_t>(digits[i]);
      solve(depth + 1);
      rows[rowOf(c)] &= ~bit;
      cols[colOf(c)] &= ~bit;
      boxes[boxOf(c)] &= ~bit;
    }
    grid[c] = 0;
    // Undoes the swap above, so the level that called this one finds the list in its old order.
    std::swap(empty[depth], empty[best]);
  }
};

}  // namespace

int GridSolver::countSolutions(const Grid& grid, int limit, Grid* solution) {
  Search s;
  if (!s.load(grid)) return 0;
  s.limit = limit;
  s.solve(0);
  if (solution && s.found > 0) *solution = s.first;
  return s.found;
}

Grid GridSolver::randomFullGrid(std::mt19937_64& rng) {
  Search s;
  s.load(Grid{});
  s.rng = &rng;
  s.limit = 1;
  s.solve(0);
  return s.first;
}

}  // namespace logic
