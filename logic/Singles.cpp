// Full house, naked single and hidden single: the placements every solver starts with.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Writes the placement as the pattern mark too and puts the placed cell first in s.cells; addHouse
// may append the others after it.
void placeOne(Step& s, int cell, int digit, std::string en, std::string zh) {
  s.placements.push_back(markAt(cell, digit));
  s.cells.push_back(cellAt(cell));
  s.pattern.push_back(markAt(cell, digit));
  s.textEn = std::move(en);
  s.textZh = std::move(zh);
}

// The rest of the house the step reasons about, so a hint can light the whole house it names.
void addHouse(Step& s, int house, int placed) {
  for (int c : kGeometry.houses[house]) {
    // The placed cell is already in the list from placeOne, so adding it here would list it twice.
    if (c != placed) s.cells.push_back(cellAt(c));
  }
}

}  // namespace

// Finds the first house, rows then columns then boxes, with a single empty cell.
bool findFullHouse(const CandidateGrid& g, Step& s) {
  for (int h = 0; h < kHouses; ++h) {
    int empty = -1;
    int count = 0;
    for (int c : kGeometry.houses[h]) {
      if (g.value(c) == 0) {
        empty = c;
        ++count;
      }
    }
    // The count is tested first, so empty is a real cell before its candidates are read. The
    // one-candidate test skips a cell left with none, for which the bit scan below would be
    // undefined.
    if (count == 1 && bitCount(g.candidates(empty)) == 1) {
      // Bit 0 stands for digit 1: a mask with only bit 6 set gives 7.
      int d = __builtin_ctz(g.candidates(empty)) + 1;
      std::string digit = std::to_string(d);
      placeOne(s, empty, d,
               cellName(empty) + " is the last empty cell of " + houseEn(h) + ", so it takes the missing " + digit +
                   ".",
               cellName(empty) + " 是" + houseZh(h) + "唯一的空格，填入所缺的 " + digit + "。");
      addHouse(s, h, empty);
      return true;
    }
  }
  return false;
}

// Scans the cells in board order and takes the first empty one with a single candidate. No house
// is added, as the reason rests on the cell alone.
bool findNakedSingle(const CandidateGrid& g, Step& s) {
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c) == 0 && bitCount(g.candidates(c)) == 1) {
      int d = __builtin_ctz(g.candidates(c)) + 1;
      std::string digit = std::to_string(d);
      placeOne(s, c, d, cellName(c) + " has only one candidate left, the " + digit + ".",
               cellName(c) + " 只剩一个候选数 " + digit + "。");
      return true;
    }
  }
  return false;
}

// For each house and digit, looks for a digit with just one position left, even when that cell has
// other candidates.
bool findHiddenSingle(const CandidateGrid& g, Step& s) {
  // Boxes first: that is where people look for hidden singles.
  static constexpr int order[kHouses] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 0, 1, 2, 3, 4,
                                         5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17};
  for (int h : order) {
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      if (bitCount(pos) != 1) continue;
      // pos holds positions within the house, not cell numbers, so the table turns them back:
      // position 4 of house 20 is cell 16, r2c8.
      int c = kGeometry.houses[h][__builtin_ctz(pos)];
      std::string digit = std::to_string(d);
      placeOne(s, c, d, "In " + houseEn(h) + ", the " + digit + " can only go in " + cellName(c) + ".",
               "在" + houseZh(h) + "中，" + digit + " 只能填在 " + cellName(c) + "。");
      addHouse(s, h, c);
      return true;
    }
  }
  return false;
}

}  // namespace logic
