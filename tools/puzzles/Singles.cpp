// Full house, naked single and hidden single: the placements every solver starts with.
#include "puzzles/Techniques.h"

namespace puzzles {

bool applyFullHouse(CandidateGrid& g) {
  for (int h = 0; h < kHouses; ++h) {
    int empty = -1;
    int count = 0;
    for (int c : kGeometry.houses[h]) {
      if (g.value(c) == 0) {
        empty = c;
        ++count;
      }
    }
    if (count == 1 && bitCount(g.candidates(empty)) == 1)
      return g.place(empty, __builtin_ctz(g.candidates(empty)) + 1);
  }
  return false;
}

bool applyNakedSingle(CandidateGrid& g) {
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c) == 0 && bitCount(g.candidates(c)) == 1)
      return g.place(c, __builtin_ctz(g.candidates(c)) + 1);
  }
  return false;
}

bool applyHiddenSingle(CandidateGrid& g) {
  // Boxes first: that is where people look for hidden singles.
  static constexpr int order[kHouses] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 0, 1, 2, 3, 4,
                                         5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17};
  for (int h : order) {
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      if (bitCount(pos) == 1) return g.place(kGeometry.houses[h][__builtin_ctz(pos)], d);
    }
  }
  return false;
}

}  // namespace puzzles
