// Patterns that rely on the puzzle having one solution: unique rectangles and BUG+1.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Finds steps that are valid only if the puzzle has a single solution. findUniqueRectangle goes
// through the rectangles that span two boxes and passes each one, with each digit pair common to
// its four cells, to type1 or type2or4, which test the candidates, record the strikes and write
// the explanation. findBugPlusOne looks for the one cell with three candidates and uses bugWithout
// to check what would remain if one of them were gone. The grid is only read; results go into the
// Step, and pattern marks and text are added once there is something to strike or place.
std::string pairEn(int x, int y) { return std::to_string(x) + " and " + std::to_string(y); }
std::string pairZh(int x, int y) { return std::to_string(x) + "、" + std::to_string(y); }

// The four cells of a rectangle and the pair {x,y} they all still hold.
struct Rectangle {
  // In the order r1c1, r1c2, r2c1, r2c2, so neighbours 0 and 1 share a row while 0 and 3 are
  // diagonal.
  int cells[4];
  int x;
  int y;
  // Digit d sits at bit d-1, so the pair 1 and 2 gives binary 11. Comparing a cell's candidates
  // with this mask for equality tests that it holds these two digits and no others.
  std::uint16_t pair() const { return static_cast<std::uint16_t>(digitBit(x) | digitBit(y)); }
};

std::string swapEn(const Rectangle& r) {
  return "the four cells could swap " + pairEn(r.x, r.y) + " and the puzzle would have two solutions";
}
std::string swapZh(const Rectangle& r) { return "四格可互换 " + pairZh(r.x, r.y) + "，谜题将有两个解"; }

// Needs three cells holding exactly the pair. The caller guarantees that x and y are candidates of
// all four cells, so the fourth holds something more and both strikes have a mark to remove. With
// {1,2}, {1,2}, {1,2} and {1,2,7}, the last cell loses 1 and 2 and keeps 7.
bool type1(const CandidateGrid& g, Step& s, const Rectangle& r) {
  int exact = 0;
  int other = -1;
  for (int c : r.cells) {
    if (g.candidates(c) == r.pair()) {
      ++exact;
    } else {
      // Overwritten by each cell that isn't exactly the pair, so it names the right cell only once
      // exact is known to be 3.
      other = c;
    }
  }
  if (exact != 3) return false;
  strike(g, s, other, r.x);
  strike(g, s, other, r.y);
  std::vector<int> floor;
  for (int c : r.cells)
    if (c != other) floor.push_back(c);
  addPattern(g, s, cellBit(r.cells[0]) | cellBit(r.cells[1]) | cellBit(r.cells[2]) | cellBit(r.cells[3]), r.pair());
  finishWithEliminations(s,
                         cellListEn(floor) + " hold only " + pairEn(r.x, r.y) + "; if " + cellName(other) +
                             " were " + std::to_string(r.x) + " or " + std::to_string(r.y) + ", " + swapEn(r),
                         cellListZh(floor) + " 只含 " + pairZh(r.x, r.y) + "；若 " + cellName(other) + " 也是其一，" +
                             swapZh(r));
  return true;
}

// Types 2 and 4: two cells hold exactly the pair, the other two (the roof) share a line.
bool type2or4(const CandidateGrid& g, Step& s, const Rectangle& r, int type) {
  int floor[2];
  int roof[2];
  int nf = 0;
  int nr = 0;
  for (int c : r.cells) {
    if (g.candidates(c) == r.pair()) {
      // A third exact cell would overrun floor, and it is type 1 or a full deadly pattern rather
      // than type 2 or 4. The same guard protects roof below.
      if (nf == 2) return false;
      floor[nf++] = c;
    } else {
      if (nr == 2) return false;
      roof[nr++] = c;
    }
  }
  // With nf at 2 the other two cells must have filled roof, so both entries are set when they are
  // read. A diagonal roof shares neither row nor column and is turned down.
  if (nf != 2 || (rowOf(roof[0]) != rowOf(roof[1]) && colOf(roof[0]) != colOf(roof[1]))) return false;
  CellSet rect = cellBit(r.cells[0]) | cellBit(r.cells[1]) | cellBit(r.cells[2]) | cellBit(r.cells[3]);
  std::string floorEn = cellName(floor[0]) + " and " + cellName(floor[1]) + " hold only " + pairEn(r.x, r.y);
  std::string floorZh = cellName(floor[0]) + " 与 " + cellName(floor[1]) + " 只含 " + pairZh(r.x, r.y);
  std::string roofEn = cellName(roof[0]) + " and " + cellName(roof[1]);
  std::string roofZh = cellName(roof[0]) + " 与 " + cellName(roof[1]);
  if (type == 2) {
    std::uint16_t extra0 = g.candidates(roof[0]) & ~r.pair();
    std::uint16_t extra1 = g.candidates(roof[1]) & ~r.pair();
    // Both roof cells must have the same single extra digit. With roof cells {1,2,5} and {1,2,5},
    // each extra mask has only bit 4 set, and counting its trailing zeros plus 1 gives z = 5.
    if (extra0 != extra1 || bitCount(extra0) != 1) return false;
    int z = __builtin_ctz(extra0) + 1;
    // Tried before the pattern is added, so a rectangle whose z has no cell to leave puts no marks
    // into s.
    if (!strikeSeenByAll(g, s, z, cellBit(roof[0]) | cellBit(roof[1]))) return false;
    addPattern(g, s, rect, static_cast<std::uint16_t>(r.pair() | extra0));
    std::string zt = std::to_string(z);
    finishWithEliminations(s,
                           floorEn + ", " + roofEn + " only " + digitListEn(static_cast<std::uint16_t>(r.pair() | extra0)) +
                               "; without the " +
                               zt + " " + swapEn(r) + ", so " + cellName(roof[0]) + " or " + cellName(roof[1]) + " is " + zt,
                           floorZh + "，" + roofZh + " 只含 " + pairZh(r.x, r.y) + "、" + zt + "；若无 " + zt + "，" +
                               swapZh(r) + "，所以 " + cellName(roof[0]) + " 或 " + cellName(roof[1]) + " 是 " + zt);
    return true;
  }
  // Type 4 looks at each house that contains both roof cells: their common row or column, and
  // their box too if they share one.
  for (int h = 0; h < kHouses; ++h) {
    CellSet both = cellBit(roof[0]) | cellBit(roof[1]);
    if ((kGeometry.houseSet[h] & both) != both) continue;
    // Either digit of the pair may be the locked one. With pair 3 and 8 and a roof of {3,5,8} and
    // {3,6,8}, if 3 has no other place in the house, one roof cell is 3; an 8 in the other would
    // complete the swappable rectangle, so 8 leaves both.
    for (int k = 0; k < 2; ++k) {
      int locked = k == 0 ? r.x : r.y;
      int other = k == 0 ? r.y : r.x;
      if ((g.cellsWith(locked) & kGeometry.houseSet[h]) != both) continue;
      if (!strikeAll(g, s, both, other)) continue;
      addPattern(g, s, rect, r.pair());
      std::string lt = std::to_string(locked);
      std::string ot = std::to_string(other);
      finishWithEliminations(s,
                             floorEn + ", and in " + houseEn(h) + " the " + lt + " can only go in " + roofEn +
                                 "; one of them is " + lt + ", and if the other were " + ot + ", " + swapEn(r),
                             floorZh + "，而" + houseZh(h) + "的 " + lt + " 只能在 " + roofZh + "；其中一个是 " + lt +
                                 "，若另一个是 " + ot + "，" + swapZh(r));
      return true;
    }
  }
  return false;
}

// Whether striking digit from cell leaves a deadly pattern: every candidate in every house on
// exactly two cells (or none), which would allow two solutions or none.
bool bugWithout(const CandidateGrid& g, int cell, int digit) {
  for (int h = 0; h < kHouses; ++h) {
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      int n = bitCount(pos);
      // Simulates the strike by lowering the count instead of changing the grid. Only houses
      // containing the cell are affected: a digit with three places there counts as 2 and passes,
      // while every other digit must already have two places or none.
      if (d == digit && (g.cellsWith(d) & kGeometry.houseSet[h] & cellBit(cell))) --n;
      if (n != 0 && n != 2) return false;
    }
  }
  return true;
}

}  // namespace

// r2 starts above r1 and c2 above c1, so each rectangle is examined once. The first one that
// yields a step ends the search.
bool findUniqueRectangle(const CandidateGrid& g, Step& s, int type) {
  for (int r1 = 0; r1 < 9; ++r1) {
    for (int r2 = r1 + 1; r2 < 9; ++r2) {
      for (int c1 = 0; c1 < 9; ++c1) {
        for (int c2 = c1 + 1; c2 < 9; ++c2) {
          // Two boxes exactly: the rows share a band or the columns a stack, not both.
          if ((r1 / 3 == r2 / 3) == (c1 / 3 == c2 / 3)) continue;
          Rectangle r{{r1 * 9 + c1, r1 * 9 + c2, r2 * 9 + c1, r2 * 9 + c2}, 0, 0};
          // Starts with all nine digit bits and keeps those present in every corner. Three common
          // digits such as {1,2,5} give the pairs 1-2, 1-5 and 2-5, each tested on its own.
          std::uint16_t common = 0x1ff;
          for (int c : r.cells) common &= g.candidates(c);
          if (bitCount(common) < 2) continue;
          for (int x = 1; x <= 9; ++x) {
            for (int y = x + 1; y <= 9; ++y) {
              if (!(common & digitBit(x)) || !(common & digitBit(y))) continue;
              r.x = x;
              r.y = y;
              if (type == 1 ? type1(g, s, r) : type2or4(g, s, r, type)) return true;
            }
          }
        }
      }
    }
  }
  return false;
}

bool findBugPlusOne(const CandidateGrid& g, Step& s) {
  int triple = -1;
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c) != 0) continue;
    int n = bitCount(g.candidates(c));
    if (n == 2) continue;
    // A second cell with three candidates, or an empty cell with any count other than two or
    // three, rules the pattern out at once.
    if (n != 3 || triple >= 0) return false;
    triple = c;
  }
  if (triple < 0) return false;
  for (int d = 1; d <= 9; ++d) {
    if (!g.has(triple, d)) continue;
    bool thrice = true;
    // This test isn't covered by bugWithout, which would also accept a house where the digit has
    // only this one place, since 1 - 1 = 0. Three places in the row, the column and the box are
    // what the explanation claims.
    for (int h : kGeometry.cellHouses[triple]) thrice &= bitCount(g.positionsIn(h, d)) == 3;
    if (!thrice || !bugWithout(g, triple, d)) continue;
    s.placements.push_back(markAt(triple, d));
    addPattern(g, s, cellBit(triple), 0x1ff);
    std::string dt = std::to_string(d);
    s.textEn = "Every empty cell but " + cellName(triple) + " holds two candidates, and the " + dt +
               " appears three times in each of its houses; without it the grid would allow two solutions, so " +
               cellName(triple) + " is " + dt + ".";
    s.textZh = "除 " + cellName(triple) + " 外每个空格都只有两个候选数，而 " + dt +
               " 在它所在的行、列、宫各出现三次；否则盘面会有两个解，所以 " + cellName(triple) + " 是 " + dt + "。";
    return true;
  }
  return false;
}

}  // namespace logic
