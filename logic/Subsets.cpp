// Naked and hidden subsets (pairs, triples, quads) inside one house.
#include "logic/Combinations.h"
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Calls test(union of the chosen masks, bitset of the chosen items) for every n of the count
// masks whose union has exactly n bits, until it returns true.
template <typename Test>
bool chooseSubsets(const std::uint16_t* masks, const int* items, int count, int n, Test& test) {
  return forEachCombination(count, n, [&](const std::array<int, 9>& pick) {
    std::uint16_t unionMask = 0;
    std::uint16_t chosen = 0;
    for (int k = 0; k < n; ++k) {
      unionMask |= masks[pick[k]];
      chosen |= static_cast<std::uint16_t>(1u << items[pick[k]]);
    }
    return bitCount(unionMask) == n && test(unionMask, chosen);
  });
}

// The cells of house picked by a bitset of positions.
CellSet cellsAt(int house, std::uint16_t positions) {
  CellSet out = 0;
  for (int j = 0; j < 9; ++j)
    if (positions & (1u << j)) out |= cellBit(kGeometry.houses[house][j]);
  return out;
}

}  // namespace

bool findNakedSubset(const CandidateGrid& g, Step& s, int n) {
  for (int h = 0; h < kHouses; ++h) {
    std::uint16_t masks[9];
    int items[9];
    int count = 0;
    int empty = 0;
    for (int j = 0; j < 9; ++j) {
      int c = kGeometry.houses[h][j];
      if (g.value(c) != 0) continue;
      ++empty;
      int k = bitCount(g.candidates(c));
      if (k >= 1 && k <= n) {
        masks[count] = g.candidates(c);
        items[count++] = j;
      }
    }
    // A subset that fills every empty cell of the house has nothing left to strike.
    if (empty <= n || count < n) continue;
    auto test = [&](std::uint16_t digits, std::uint16_t cells) {
      CellSet subset = cellsAt(h, cells);
      for (int d = 1; d <= 9; ++d)
        if (digits & digitBit(d)) strikeAll(g, s, kGeometry.houseSet[h] & ~subset, d);
      if (s.eliminations.empty()) return false;
      addPattern(g, s, subset, digits);
      std::vector<int> list = cellsOf(subset);
      finishWithEliminations(
          s, "In " + houseEn(h) + ", " + cellListEn(list) + " hold only " + digitListEn(digits) + " between them",
          "在" + houseZh(h) + "中，" + cellListZh(list) + " 只含 " + digitListZh(digits));
      return true;
    };
    if (chooseSubsets(masks, items, count, n, test)) return true;
  }
  return false;
}

bool findHiddenSubset(const CandidateGrid& g, Step& s, int n) {
  for (int h = 0; h < kHouses; ++h) {
    std::uint16_t masks[9];
    int items[9];
    int count = 0;
    int open = 0;
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      int k = bitCount(pos);
      if (k == 0) continue;
      ++open;
      if (k <= n) {
        masks[count] = pos;
        items[count++] = d - 1;
      }
    }
    // A hidden subset of every open digit covers every empty cell and strikes nothing.
    if (open <= n || count < n) continue;
    auto test = [&](std::uint16_t cells, std::uint16_t digits) {
      CellSet subset = cellsAt(h, cells);
      for (int d = 1; d <= 9; ++d)
        if (!(digits & digitBit(d))) strikeAll(g, s, subset, d);
      if (s.eliminations.empty()) return false;
      addPattern(g, s, subset, digits);
      std::vector<int> list = cellsOf(subset);
      finishWithEliminations(
          s, "In " + houseEn(h) + ", " + digitListEn(digits) + " can only go in " + cellListEn(list),
          "在" + houseZh(h) + "中，" + digitListZh(digits) + " 只能填在 " + cellListZh(list));
      return true;
    };
    if (chooseSubsets(masks, items, count, n, test)) return true;
  }
  return false;
}

}  // namespace logic
