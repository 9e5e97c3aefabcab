// Locked candidates: a digit shut into the overlap of a box and a line.
#include "puzzles/Techniques.h"

namespace puzzles {

namespace {

// Strikes digit from the cells of house outside the set keep; true when anything was struck.
bool strikeOutside(CandidateGrid& g, int house, CellSet keep, int digit) {
  bool changed = false;
  for (int c : kGeometry.houses[house])
    if (!(keep & cellBit(c))) changed |= g.eliminate(c, digit);
  return changed;
}

// Cells of house holding digit.
CellSet cellsOf(const CandidateGrid& g, int house, int digit) {
  CellSet s = 0;
  for (int c : kGeometry.houses[house])
    if (g.has(c, digit)) s |= cellBit(c);
  return s;
}

}  // namespace

bool applyPointing(CandidateGrid& g) {
  for (int box = 18; box < 27; ++box) {
    for (int d = 1; d <= 9; ++d) {
      CellSet s = cellsOf(g, box, d);
      if (cellCount(s) < 2) continue;
      for (int line = 0; line < 18; ++line) {
        if ((s & kGeometry.houseSet[line]) == s && strikeOutside(g, line, s, d)) return true;
      }
    }
  }
  return false;
}

bool applyClaiming(CandidateGrid& g) {
  for (int line = 0; line < 18; ++line) {
    for (int d = 1; d <= 9; ++d) {
      CellSet s = cellsOf(g, line, d);
      if (cellCount(s) < 2) continue;
      for (int box = 18; box < 27; ++box) {
        if ((s & kGeometry.houseSet[box]) == s && strikeOutside(g, box, s, d)) return true;
      }
    }
  }
  return false;
}

}  // namespace puzzles
