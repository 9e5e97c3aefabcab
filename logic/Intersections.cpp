// Locked candidates: a digit shut into the overlap of a box and a line.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Cells of house holding digit.
CellSet cellsIn(const CandidateGrid& g, int house, int digit) { return g.cellsWith(digit) & kGeometry.houseSet[house]; }

// Digit lies only where house `inside` meets house `outside`: it leaves the rest of `outside`.
bool locked(const CandidateGrid& g, Step& s, int inside, int outside, int digit) {
  CellSet keep = cellsIn(g, inside, digit);
  if (!strikeAll(g, s, kGeometry.houseSet[outside] & ~keep, digit)) return false;
  addPattern(g, s, keep, digitBit(digit));
  std::string d = std::to_string(digit);
  finishWithEliminations(s, "In " + houseEn(inside) + ", the " + d + " lies only in " + houseEn(outside),
                         "在" + houseZh(inside) + "中，" + d + " 只出现在" + houseZh(outside) + "内");
  return true;
}

}  // namespace

bool findPointing(const CandidateGrid& g, Step& s) {
  for (int box = 18; box < 27; ++box) {
    for (int d = 1; d <= 9; ++d) {
      CellSet in = cellsIn(g, box, d);
      if (cellCount(in) < 2) continue;
      for (int line = 0; line < 18; ++line) {
        if ((in & kGeometry.houseSet[line]) == in && locked(g, s, box, line, d)) return true;
      }
    }
  }
  return false;
}

bool findClaiming(const CandidateGrid& g, Step& s) {
  for (int line = 0; line < 18; ++line) {
    for (int d = 1; d <= 9; ++d) {
      CellSet in = cellsIn(g, line, d);
      if (cellCount(in) < 2) continue;
      for (int box = 18; box < 27; ++box) {
        if ((in & kGeometry.houseSet[box]) == in && locked(g, s, line, box, d)) return true;
      }
    }
  }
  return false;
}

}  // namespace logic
