// Patterns built from one digit's conjugate pairs: skyscraper, two-string kite, empty rectangle and
// simple colouring.
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <cstddef>
#include <vector>

namespace logic {

namespace {

using Link = ConjugatePair;

// Strikes digit from every cell that sees both x and y; true when anything was struck.
bool strikeSeenByBoth(const CandidateGrid& g, Step& s, int digit, int x, int y) {
  // Neither x nor y can be struck itself, since strikeSeenByAll takes the cells of its set out of
  // the victims.
  return strikeSeenByAll(g, s, digit, cellBit(x) | cellBit(y));
}

// The sentence of the two patterns whose ends endI and endJ cannot both be without the digit.
void explainEnds(const CandidateGrid& g, Step& s, int digit, const Link& i, const Link& j, int endI, int endJ,
                 const std::string& joinEn, const std::string& joinZh) {
  // The four ends go in as one set, and addPattern marks the digit only where the grid still has
  // it.
  addPattern(g, s, cellBit(i.a) | cellBit(i.b) | cellBit(j.a) | cellBit(j.b), digitBit(digit));
  std::string d = std::to_string(digit);
  // The closing words are built from s.eliminations, so the strikes must be recorded before this
  // function is called.
  finishWithEliminations(
      s,
      "The " + d + " of " + houseEn(i.house) + " is in " + cellName(i.a) + " or " + cellName(i.b) + ", and that of " +
          houseEn(j.house) + " in " + cellName(j.a) + " or " + cellName(j.b) + "; " + joinEn + ", so " +
          cellName(endI) + " or " + cellName(endJ) + " is " + d,
      houseZh(i.house) + "的 " + d + " 在 " + cellName(i.a) + " 或 " + cellName(i.b) + "，" + houseZh(j.house) +
          "的 " + d + " 在 " + cellName(j.a) + " 或 " + cellName(j.b) + "；" + joinZh + "，所以 " + cellName(endI) +
          " 或 " + cellName(endJ) + " 是 " + d);
}

// Pairs two parallel houses that each have two places left for the digit. When one end of each
// (the bases) lies on the same crossing line, the bases cannot both be the digit, so at least one
// of the other two ends is, and cells seeing both ends lose it. With pairs r1c2/r1c5 and r6c2/r6c6
// the bases share column 2, so r1c5 or r6c6 holds the digit and r2c6, r3c6, r4c5 and r5c5 can be
// struck.
bool skyscraperOn(const CandidateGrid& g, Step& s, int digit, int first, bool byRows) {
  // first is 0 for the nine rows or 9 for the nine columns, and it must agree with byRows.
  std::vector<Link> links = conjugatePairs(g, digit, first, first + 8);
  // The line that crosses the searched houses: the column of a cell when searching rows, the row
  // when searching columns.
  auto lineOf = [byRows](int c) { return byRows ? colOf(c) : rowOf(c); };
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (std::size_t j = i + 1; j < links.size(); ++j) {
      // Either cell of a pair may be the base, so all four ways of turning the two pairs are
      // tried.
      for (int flipI = 0; flipI < 2; ++flipI) {
        for (int flipJ = 0; flipJ < 2; ++flipJ) {
          int baseI = flipI ? links[i].b : links[i].a;
          int endI = flipI ? links[i].a : links[i].b;
          int baseJ = flipJ ? links[j].b : links[j].a;
          int endJ = flipJ ? links[j].a : links[j].b;
          // Bases on different lines do not exclude each other, which leaves nothing to conclude.
          // Ends that share a line as well make a plain rectangle, which is not reported as a
          // skyscraper.
          if (lineOf(baseI) != lineOf(baseJ) || lineOf(endI) == lineOf(endJ)) continue;
          // A try that strikes nothing leaves s as it was, so the search can go on with the same
          // step.
          if (!strikeSeenByBoth(g, s, digit, endI, endJ)) continue;
          explainEnds(g, s, digit, links[i], links[j], endI, endJ,
                      cellName(baseI) + " and " + cellName(baseJ) + " cannot both hold it",
                      cellName(baseI) + " 与 " + cellName(baseJ) + " 不能同时是它");
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

// Takes the lowest digit that gives a strike, trying its row pairs before its column pairs. The
// step is written only on success.
bool findSkyscraper(const CandidateGrid& g, Step& s) {
  for (int d = 1; d <= 9; ++d) {
    if (skyscraperOn(g, s, d, 0, true) || skyscraperOn(g, s, d, 9, false)) return true;
  }
  return false;
}

// Joins a row pair and a column pair through a box that holds one end of each. Those two ends
// cannot both be the digit, so one of the outer ends is. With r2c1/r2c8 in row 2 and r3c3/r7c3 in
// column 3, box 1 links r2c1 to r3c3, so r2c8 or r7c3 holds the digit and r7c8 loses it.
bool findTwoStringKite(const CandidateGrid& g, Step& s) {
  for (int d = 1; d <= 9; ++d) {
    std::vector<Link> rows = conjugatePairs(g, d, 0, 8);
    std::vector<Link> cols = conjugatePairs(g, d, 9, 17);
    for (const Link& r : rows) {
      for (const Link& c : cols) {
        for (int flipR = 0; flipR < 2; ++flipR) {
          for (int flipC = 0; flipC < 2; ++flipC) {
            int boxR = flipR ? r.b : r.a;
            int endR = flipR ? r.a : r.b;
            int boxC = flipC ? c.b : c.a;
            int endC = flipC ? c.a : c.b;
            // A row and a column pair may cross in a common cell. That one cell could serve both
            // pairs at once, so the exclusion inside the box would no longer hold; all four
            // combinations of ends are therefore compared and the four cells must be distinct.
            if (boxR == boxC || endR == endC || boxR == endC || boxC == endR) continue;
            if (boxOf(boxR) != boxOf(boxC)) continue;
            if (!strikeSeenByBoth(g, s, d, endR, endC)) continue;
            explainEnds(g, s, d, r, c, endR, endC,
                        cellName(boxR) + " and " + cellName(boxC) + " share a box and cannot both hold it",
                        cellName(boxR) + " 与 " + cellName(boxC) + " 同宫，不能同时是它");
            return true;
          }
        }
      }
    }
  }
  return false;
}

// Looks for a box whose places for the digit all lie on one row r and one column c, and tests a
// cell on one of these lines outside the box. If box 1 has its 7s on row 1 and column 2, and
// column 6 has only r1c6 and r8c6, then a 7 in r8c2 would empty the column arm and also force
// r1c6, which empties the row arm. So r8c2 loses the 7.
bool findEmptyRectangle(const CandidateGrid& g, Step& s) {
  for (int d = 1; d <= 9; ++d) {
    CellSet all = g.cellsWith(d);
    // Houses 0 to 17 are the rows and columns; pairs of a box are not used, as the target is
    // worked out from the pair's own line.
    std::vector<Link> links = conjugatePairs(g, d, 0, 17);
    for (int box = 0; box < 9; ++box) {
      CellSet inBox = all & kGeometry.houseSet[18 + box];
      if (cellCount(inBox) < 2) continue;
      // First row and first column of the box: box 5 starts at row 3, column 6, all counted from
      // 0.
      int top = (box / 3) * 3;
      int left = (box % 3) * 3;
      for (int r = top; r < top + 3; ++r) {
        for (int c = left; c < left + 3; ++c) {
          // The five cells of the box that lie on row r or column c.
          CellSet cross = (kGeometry.houseSet[r] | kGeometry.houseSet[9 + c]) & kGeometry.houseSet[18 + box];
          // The box's digit must lie on the cross and off its centre, on both arms or on one.
          if ((inBox & ~cross) || inBox == cellBit(r * 9 + c)) continue;
          for (const Link& l : links) {
            bool column = l.house >= 9;
            for (int flip = 0; flip < 2; ++flip) {
              int near = flip ? l.b : l.a;
              int far = flip ? l.a : l.b;
              // Both ends must be outside the box: a near end inside it would itself be a place
              // for the digit, so it could not leave the box without one.
              if (boxOf(near) == box || boxOf(far) == box) continue;
              // A column pair whose near end is on the box's row r; its far end's row meets column c.
              int target = column ? (rowOf(far) * 9 + c) : (r * 9 + colOf(far));
              // The near end has to lie on the arm that the target does not cover, so that between
              // them they clear both arms.
              bool nearOnArm = column ? rowOf(near) == r : colOf(near) == c;
              // A far end level with the box puts the target inside the box, where the argument
              // fails. The strike comes last because it records the elimination, which may happen
              // only after the other tests have passed.
              if (!nearOnArm || boxOf(target) == box || !strike(g, s, target, d)) continue;
              addPattern(g, s, inBox | cellBit(l.a) | cellBit(l.b), digitBit(d));
              std::string dt = std::to_string(d);
              std::string arms = houseEn(r) + " and " + houseEn(9 + c);
              finishWithEliminations(
                  s,
                  "In box " + std::to_string(box + 1) + " the " + dt + " lies on " + arms + "; if " + cellName(target) +
                      " were " + dt + ", " + cellName(far) + " would not be, so " + cellName(near) + " would be, " +
                      "and the box would have no place left for it",
                  "第" + std::to_string(box + 1) + "宫的 " + dt + " 都在" + houseZh(r) + "与" + houseZh(9 + c) +
                      "上；若 " + cellName(target) + " 是 " + dt + "，则 " + cellName(far) + " 不是，" + cellName(near) +
                      " 是，该宫就没有位置放它");
              return true;
            }
          }
        }
      }
    }
  }
  return false;
}

// Splits each connected group of conjugate pairs into two colours, of which exactly one is true,
// then looks for a colour that contradicts itself and after that for outside cells that see both.
// The step must arrive without eliminations, because the second check decides by whether the list
// is still empty.
bool findSimpleColouring(const CandidateGrid& g, Step& s) {
  for (int d = 1; d <= 9; ++d) {
    // Boxes count here too, so the same two cells can appear twice, as a row pair and as a box
    // pair; the colour test in the flood makes the repeat harmless.
    std::vector<Link> links = conjugatePairs(g, d, 0, kHouses - 1);
    if (links.empty()) continue;
    int colour[kCells];
    // -1 means not coloured yet; 0 and 1 are the two sides.
    for (int& c : colour) c = -1;
    std::string digit = std::to_string(d);
    for (const Link& start : links) {
      // Testing one end is enough, since the flood colours both ends of a pair in the same pass.
      if (colour[start.a] >= 0) continue;
      // Colour one component by flooding across conjugate pairs.
      std::vector<int> stack{start.a};
      // Colouring a cell as it is pushed, not when it is popped, keeps it from entering the stack
      // twice.
      colour[start.a] = 0;
      CellSet side[2] = {0, 0};
      while (!stack.empty()) {
        int cell = stack.back();
        stack.pop_back();
        side[colour[cell]] |= cellBit(cell);
        for (const Link& l : links) {
          // The partner of cell in this pair, or -1 when the pair does not contain cell.
          int other = l.a == cell ? l.b : l.b == cell ? l.a : -1;
          if (other < 0 || colour[other] >= 0) continue;
          // Exactly one cell of a conjugate pair holds the digit, so the partner takes the
          // opposite colour.
          colour[other] = 1 - colour[cell];
          stack.push_back(other);
        }
      }
      std::vector<int> one = cellsOf(side[0]);
      std::vector<int> two = cellsOf(side[1]);
      std::string coloursEn = "Colouring the conjugate pairs of " + digit + " splits " + cellListEn(one) +
                              " from " + cellListEn(two) + ", one side holding every " + digit;
      std::string coloursZh = "给 " + digit + " 的共轭对染色，" + cellListZh(one) + " 与 " + cellListZh(two) +
                              " 为两色，其中一色全是 " + digit;
      // A colour with two cells that see each other cannot be the true one.
      for (int k = 0; k < 2; ++k) {
        int a = -1;
        int b = -1;
        // Stops at the first clash; a and b are kept only to name it in the explanation.
        for (CellSet m = side[k]; m && a < 0; m &= m - 1) {
          CellSet seen = kGeometry.peerSet[lowestCell(m)] & side[k];
          if (seen) {
            a = lowestCell(m);
            b = lowestCell(seen);
          }
        }
        // The whole colour is struck, not just a and b: its cells are true or false together.
        if (a >= 0 && strikeAll(g, s, side[k], d)) {
          addPattern(g, s, side[0] | side[1], digitBit(d));
          finishWithEliminations(s,
                                 coloursEn + "; " + cellName(a) + " and " + cellName(b) +
                                     " share a colour and see each other, so that colour is false",
                                 coloursZh + "；" + cellName(a) + " 与 " + cellName(b) + " 同色且互相可见，该色为假");
          return true;
        }
      }
      // A cell outside the component that sees both colours loses the digit.
      for (CellSet m = g.cellsWith(d) & ~(side[0] | side[1]); m; m &= m - 1) {
        int cell = lowestCell(m);
        // One of the colours is true whichever it is, so a cell with a peer in each is excluded
        // either way.
        if ((kGeometry.peerSet[cell] & side[0]) && (kGeometry.peerSet[cell] & side[1])) strike(g, s, cell, d);
      }
      if (!s.eliminations.empty()) {
        addPattern(g, s, side[0] | side[1], digitBit(d));
        finishWithEliminations(s, coloursEn + ", and a cell that sees both colours cannot hold it",
                               coloursZh + "，同时看到两色的格不能是 " + digit);
        return true;
      }
    }
  }
  return false;
}

}  // namespace logic
