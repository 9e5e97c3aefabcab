// Patterns built from one digit's conjugate pairs: skyscraper, two-string kite and simple colouring.
#include "puzzles/Techniques.h"

#include <cstddef>
#include <vector>

namespace puzzles {

namespace {

// Finds eliminations for one digit at a time from houses where it has exactly two places, so that
// one of the two must hold it. The conjugates helper collects such pairs as links, from rows
// (houses 0 to 8), columns (9 to 17) or all houses, and the three techniques join links into
// larger patterns. Links are a snapshot of the board, so each technique returns as soon as a
// pattern has struck something.
struct Link {
  int a;
  int b;
};

// Conjugate pairs of digit in houses first..last: houses where it has exactly two cells.
std::vector<Link> conjugates(const CandidateGrid& g, int digit, int first, int last) {
  std::vector<Link> links;
  for (int h = first; h <= last; ++h) {
    std::uint16_t pos = g.positionsIn(h, digit);
    if (bitCount(pos) != 2) continue;
    int j1 = __builtin_ctz(pos);
    // Clearing the lowest set bit exposes the second position: 0b000100100 gives j1 = 2, and the
    // remaining 0b000100000 gives j2 = 5.
    int j2 = __builtin_ctz(pos & (pos - 1));
    links.push_back({kGeometry.houses[h][j1], kGeometry.houses[h][j2]});
  }
  return links;
}

// Strikes digit from every cell that sees both x and y; true when anything was struck.
bool strikeSeenByBoth(CandidateGrid& g, int digit, int x, int y) {
  CellSet victims = kGeometry.peerSet[x] & kGeometry.peerSet[y] & g.cellsWith(digit);
  bool changed = false;
  for (; victims; victims &= victims - 1) changed |= g.eliminate(lowestCell(victims), digit);
  return changed;
}

// The bases share a line, so at most one of them holds the digit and at least one end must. With
// pairs in row 0 at columns 1 and 4 and in row 2 at columns 1 and 5, the ends are cells 4 and 23,
// and the digit leaves cells 12 to 14.
bool skyscraperOn(CandidateGrid& g, int digit, int first, bool byRows) {
  std::vector<Link> links = conjugates(g, digit, first, first + 8);
  auto lineOf = [byRows](int c) { return byRows ? colOf(c) : rowOf(c); };
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (std::size_t j = i + 1; j < links.size(); ++j) {
      for (int flipI = 0; flipI < 2; ++flipI) {
        for (int flipJ = 0; flipJ < 2; ++flipJ) {
          int baseI = flipI ? links[i].b : links[i].a;
          int endI = flipI ? links[i].a : links[i].b;
          int baseJ = flipJ ? links[j].b : links[j].a;
          int endJ = flipJ ? links[j].a : links[j].b;
          // Ends that share a line too would form an X-Wing, which is a different technique.
          if (lineOf(baseI) != lineOf(baseJ) || lineOf(endI) == lineOf(endJ)) continue;
          if (strikeSeenByBoth(g, digit, endI, endJ)) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

bool applySkyscraper(CandidateGrid& g) {
  for (int d = 1; d <= 9; ++d) {
    if (skyscraperOn(g, d, 0, true) || skyscraperOn(g, d, 9, false)) return true;
  }
  return false;
}

bool applyTwoStringKite(CandidateGrid& g) {
  for (int d = 1; d <= 9; ++d) {
    std::vector<Link> rows = conjugates(g, d, 0, 8);
    std::vector<Link> cols = conjugates(g, d, 9, 17);
    for (const Link& r : rows) {
      for (const Link& c : cols) {
        for (int flipR = 0; flipR < 2; ++flipR) {
          for (int flipC = 0; flipC < 2; ++flipC) {
            int boxR = flipR ? r.b : r.a;
            int endR = flipR ? r.a : r.b;
            int boxC = flipC ? c.b : c.a;
            int endC = flipC ? c.a : c.b;
            // The two joining cells must be distinct. If the pairs met in one cell, that cell
            // could satisfy both and leave both ends without the digit.
            if (boxR == boxC || endR == endC || boxR == endC || boxC == endR) continue;
            // Sharing a box means the joining cells cannot both hold the digit, so at least one of
            // the far ends does.
            if (boxOf(boxR) != boxOf(boxC)) continue;
            if (strikeSeenByBoth(g, d, endR, endC)) return true;
          }
        }
      }
    }
  }
  return false;
}

bool applySimpleColouring(CandidateGrid& g) {
  for (int d = 1; d <= 9; ++d) {
    std::vector<Link> links = conjugates(g, d, 0, kHouses - 1);
    if (links.empty()) continue;
    int colour[kCells];
    for (int& c : colour) c = -1;
    int component[kCells];
    for (int& c : component) c = -1;
    int components = 0;
    for (const Link& start : links) {
      // Already reached from an earlier link, so its whole component has been handled.
      if (colour[start.a] >= 0) continue;
      // Colour one component by flooding across conjugate pairs.
      int id = components++;
      std::vector<int> stack{start.a};
      colour[start.a] = 0;
      component[start.a] = id;
      CellSet side[2] = {0, 0};
      while (!stack.empty()) {
        int cell = stack.back();
        stack.pop_back();
        side[colour[cell]] |= cellBit(cell);
        for (const Link& l : links) {
          int other = l.a == cell ? l.b : l.b == cell ? l.a : -1;
          if (other < 0 || colour[other] >= 0) continue;
          // Linked cells take opposite colours, so within a component one colour is entirely true
          // and the other entirely false.
          colour[other] = 1 - colour[cell];
          component[other] = id;
          stack.push_back(other);
        }
      }
      // A colour with two cells that see each other cannot be the true one.
      for (int s = 0; s < 2; ++s) {
        bool clash = false;
        for (CellSet m = side[s]; m && !clash; m &= m - 1)
          clash = (kGeometry.peerSet[lowestCell(m)] & side[s]) != 0;
        if (clash) {
          bool changed = false;
          // One false cell makes its whole colour false, so every cell of that side loses the
          // digit, not just the clashing two.
          for (CellSet m = side[s]; m; m &= m - 1) changed |= g.eliminate(lowestCell(m), d);
          if (changed) return true;
        }
      }
      // A cell outside the component that sees both colours loses the digit.
      bool changed = false;
      // One of the colours is true, so a cell seeing both sees a true cell whichever it is.
      for (CellSet m = g.cellsWith(d) & ~(side[0] | side[1]); m; m &= m - 1) {
        int cell = lowestCell(m);
        if ((kGeometry.peerSet[cell] & side[0]) && (kGeometry.peerSet[cell] & side[1]))
          changed |= g.eliminate(cell, d);
      }
      if (changed) return true;
    }
  }
  return false;
}

}  // namespace puzzles
