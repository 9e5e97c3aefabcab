// Basic fish of one digit: X-Wing, Swordfish and Jellyfish on rows or on columns.
#include "puzzles/Techniques.h"

namespace puzzles {

namespace {

// Tries every n base lines (houses base0..base0+8) whose digit positions fit into n cover lines and
// strikes the digit from the cover lines outside the base.
bool fishOn(CandidateGrid& g, int digit, int n, int base0, int cover0) {
  std::uint16_t pos[9];
  int lines[9];
  int count = 0;
  for (int i = 0; i < 9; ++i) {
    std::uint16_t p = g.positionsIn(base0 + i, digit);
    if (bitCount(p) >= 2 && bitCount(p) <= n) {
      pos[count] = p;
      lines[count++] = i;
    }
  }
  if (count < n) return false;
  int pick[4];
  // Iterative choice of n indexes in increasing order.
  for (int k = 0; k < n; ++k) pick[k] = k;
  while (true) {
    std::uint16_t cover = 0;
    std::uint16_t baseSet = 0;
    for (int k = 0; k < n; ++k) {
      cover |= pos[pick[k]];
      baseSet |= static_cast<std::uint16_t>(1u << lines[pick[k]]);
    }
    if (bitCount(cover) == n) {
      bool changed = false;
      for (int j = 0; j < 9; ++j) {
        if (!(cover & (1u << j))) continue;
        for (int i = 0; i < 9; ++i)
          if (!(baseSet & (1u << i))) changed |= g.eliminate(kGeometry.houses[cover0 + j][i], digit);
      }
      if (changed) return true;
    }
    int k = n - 1;
    while (k >= 0 && pick[k] == count - n + k) --k;
    if (k < 0) return false;
    ++pick[k];
    for (int m = k + 1; m < n; ++m) pick[m] = pick[m - 1] + 1;
  }
}

}  // namespace

bool applyFish(CandidateGrid& g, int n) {
  for (int d = 1; d <= 9; ++d) {
    if (fishOn(g, d, n, 0, 9) || fishOn(g, d, n, 9, 0)) return true;
  }
  return false;
}

}  // namespace puzzles
