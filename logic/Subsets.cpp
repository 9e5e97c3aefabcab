// Naked and hidden subsets (pairs, triples, quads) inside one house.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Walks all n-element choices from items[0..count) whose masks unite to at most size bits and calls
// test(union of masks, chosen bitset) until it returns true.
template <typename Test>
bool chooseSubsets(const std::uint16_t* masks, const int* items, int count, int n, int size, int start,
                   std::uint16_t unionMask, std::uint16_t chosen, Test& test) {
  if (n == 0) return test(unionMask, chosen);
  for (int i = start; i <= count - n; ++i) {
    std::uint16_t u = unionMask | masks[i];
    if (bitCount(u) > size) continue;  // a union only grows
    if (chooseSubsets(masks, items, count, n - 1, size, i + 1, u,
                      static_cast<std::uint16_t>(chosen | (1u << items[i])), test))
      return true;
  }
  return false;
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
      if (bitCount(digits) != n) return false;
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
    if (chooseSubsets(masks, items, count, n, n, 0, 0, 0, test)) return true;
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
      if (bitCount(cells) != n) return false;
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
    if (chooseSubsets(masks, items, count, n, n, 0, 0, 0, test)) return true;
  }
  return false;
}

}  // namespace logic
