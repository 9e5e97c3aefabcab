// Fish of one digit: X-Wing, Swordfish and Jellyfish on rows or on columns, and finned and sashimi
// X-Wings and Swordfish.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Houses first..first+8 picked by a bitset, named together: "rows 2 and 7" / "第2、7行".
std::string linesEn(int first, std::uint16_t picked) {
  return std::string(first == 0 ? "rows " : "columns ") + digitListEn(static_cast<std::uint16_t>(picked));
}
std::string linesZh(int first, std::uint16_t picked) {
  return "第" + digitListZh(static_cast<std::uint16_t>(picked)) + (first == 0 ? "行" : "列");
}

// Tries every n base lines (houses base0..base0+8) whose digit positions fit into n cover lines and
// strikes the digit from the cover lines outside the base.
bool fishOn(const CandidateGrid& g, Step& s, int digit, int n, int base0, int cover0) {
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
      CellSet base = 0;
      CellSet covered = 0;
      for (int i = 0; i < 9; ++i) {
        if (baseSet & (1u << i)) base |= kGeometry.houseSet[base0 + i];
        if (cover & (1u << i)) covered |= kGeometry.houseSet[cover0 + i];
      }
      if (strikeAll(g, s, covered & ~base, digit)) {
        addPattern(g, s, base & covered, digitBit(digit));
        std::string d = std::to_string(digit);
        finishWithEliminations(s,
                               "The " + d + "s of " + linesEn(base0, baseSet) + " lie only in " +
                                   linesEn(cover0, cover) + ", one in each",
                               linesZh(base0, baseSet) + "的 " + d + " 都只在" + linesZh(cover0, cover) + "中");
        return true;
      }
    }
    int k = n - 1;
    while (k >= 0 && pick[k] == count - n + k) --k;
    if (k < 0) return false;
    ++pick[k];
    for (int m = k + 1; m < n; ++m) pick[m] = pick[m - 1] + 1;
  }
}

// Finned fish of size n with base lines base0..base0+8: every combination of base lines, every
// stack of the board for the fins (cells outside the cover lines), and the cover lines that leave
// only that stack's positions uncovered.
bool finnedOn(const CandidateGrid& g, Step& s, int digit, int n, bool sashimi, int base0, int cover0) {
  std::uint16_t pos[9];
  int lines[9];
  int count = 0;
  for (int i = 0; i < 9; ++i) {
    std::uint16_t p = g.positionsIn(base0 + i, digit);
    if (bitCount(p) >= 1 && bitCount(p) <= n + 3) {
      pos[count] = p;
      lines[count++] = i;
    }
  }
  if (count < n) return false;
  int pick[3];
  for (int k = 0; k < n; ++k) pick[k] = k;
  while (true) {
    std::uint16_t all = 0;
    std::uint16_t baseSet = 0;
    for (int k = 0; k < n; ++k) {
      all |= pos[pick[k]];
      baseSet |= static_cast<std::uint16_t>(1u << lines[pick[k]]);
    }
    for (int stack = 0; stack < 3 && bitCount(all) > n; ++stack) {
      const std::uint16_t stackMask = static_cast<std::uint16_t>(7u << (stack * 3));
      std::uint16_t mandatory = all & ~stackMask;
      std::uint16_t optional = all & stackMask;
      int need = n - bitCount(mandatory);
      if (need < 0) continue;
      // Choose `need` cover lines among the (at most three) positions in the stack.
      for (std::uint16_t sub = optional;; sub = static_cast<std::uint16_t>((sub - 1) & optional)) {
        if (bitCount(sub) == need) {
          std::uint16_t cover = mandatory | sub;
          CellSet base = 0;
          CellSet covered = 0;
          bool thin = false;
          bool everyLineCovered = true;
          for (int k = 0; k < n; ++k) {
            int inCover = bitCount(pos[pick[k]] & cover);
            thin |= inCover == 1;
            everyLineCovered &= inCover >= 1;
          }
          for (int i = 0; i < 9; ++i) {
            if (baseSet & (1u << i)) base |= kGeometry.houseSet[base0 + i];
            if (cover & (1u << i)) covered |= kGeometry.houseSet[cover0 + i];
          }
          CellSet fins = g.cellsWith(digit) & base & ~covered;
          if (everyLineCovered && thin == sashimi && fins) {
            int box = boxOf(lowestCell(fins));
            if ((fins & kGeometry.houseSet[18 + box]) == fins &&
                strikeAll(g, s, covered & ~base & kGeometry.houseSet[18 + box], digit)) {
              addPattern(g, s, base & g.cellsWith(digit), digitBit(digit));
              std::string d = std::to_string(digit);
              std::vector<int> finList = cellsOf(fins);
              std::string boxText = std::to_string(box + 1);
              finishWithEliminations(
                  s,
                  "The " + d + "s of " + linesEn(base0, baseSet) + " lie in " + linesEn(cover0, cover) +
                      ", except for " + (finList.size() > 1 ? "the fins " : "the fin ") + cellListEn(finList) +
                      ": either the fish holds or a fin is " + d +
                      ", and both rule out the " + d + " of those " + (cover0 == 0 ? "rows" : "columns") +
                      " in box " + boxText,
                  linesZh(base0, baseSet) + "的 " + d + " 除鳍 " + cellListZh(finList) + " 外都在" +
                      linesZh(cover0, cover) + "中：要么鱼成立，要么鳍是 " + d + "，两者都排除这些" +
                      (cover0 == 0 ? "行" : "列") + "在第" + boxText + "宫内的 " + d);
              return true;
            }
          }
        }
        if (sub == 0) break;
      }
    }
    int k = n - 1;
    while (k >= 0 && pick[k] == count - n + k) --k;
    if (k < 0) return false;
    ++pick[k];
    for (int m = k + 1; m < n; ++m) pick[m] = pick[m - 1] + 1;
  }
}

}  // namespace

bool findFinnedFish(const CandidateGrid& g, Step& s, int n, bool sashimi) {
  for (int d = 1; d <= 9; ++d) {
    if (finnedOn(g, s, d, n, sashimi, 0, 9) || finnedOn(g, s, d, n, sashimi, 9, 0)) return true;
  }
  return false;
}

bool findFish(const CandidateGrid& g, Step& s, int n) {
  for (int d = 1; d <= 9; ++d) {
    if (fishOn(g, s, d, n, 0, 9) || fishOn(g, s, d, n, 9, 0)) return true;
  }
  return false;
}

}  // namespace logic
