// A plain backtracking solver for the tests, written apart from the generator and the rater so that
// it can check their work.
#pragma once

#include <array>

namespace reference {

// Counts the solutions of an 81-cell grid (0 = empty) up to limit; the first solution goes to *first.
inline int countSolutions(std::array<int, 81> grid, int limit, std::array<int, 81>* first) {
  unsigned rows[9] = {}, cols[9] = {}, boxes[9] = {};
  for (int i = 0; i < 81; ++i) {
    int d = grid[i];
    if (d == 0) continue;
    unsigned bit = 1u << d;
    int r = i / 9, c = i % 9, b = (r / 3) * 3 + c / 3;
    if ((rows[r] | cols[c] | boxes[b]) & bit) return 0;
    rows[r] |= bit;
    cols[c] |= bit;
    boxes[b] |= bit;
  }
  int found = 0;
  auto solve = [&](auto& self) -> void {
    int best = -1;
    unsigned bestFree = 0;
    int bestCount = 10;
    for (int i = 0; i < 81; ++i) {
      if (grid[i]) continue;
      int r = i / 9, c = i % 9, b = (r / 3) * 3 + c / 3;
      unsigned free = ~(rows[r] | cols[c] | boxes[b]) & 0x3fe;
      int n = __builtin_popcount(free);
      if (n < bestCount) {
        best = i;
        bestFree = free;
        bestCount = n;
      }
    }
    if (best < 0) {
      if (found++ == 0 && first) *first = grid;
      return;
    }
    int r = best / 9, c = best % 9, b = (r / 3) * 3 + c / 3;
    for (int d = 1; d <= 9 && found < limit; ++d) {
      unsigned bit = 1u << d;
      if (!(bestFree & bit)) continue;
      grid[best] = d;
      rows[r] |= bit;
      cols[c] |= bit;
      boxes[b] |= bit;
      self(self);
      rows[r] &= ~bit;
      cols[c] &= ~bit;
      boxes[b] &= ~bit;
    }
    grid[best] = 0;
  };
  solve(solve);
  return found;
}

}  // namespace reference
