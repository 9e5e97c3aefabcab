// Wings built on pair cells: XY-Wing, XYZ-Wing and W-Wing.
#include "puzzles/Techniques.h"

#include <initializer_list>

namespace puzzles {

namespace {

// Strikes digit from every cell seeing all cells of must; true when anything was struck.
bool strikeSeenByAll(CandidateGrid& g, int digit, std::initializer_list<int> must) {
  CellSet victims = g.cellsWith(digit);
  // Each required cell narrows the set to its own peers, so only cells seeing all of them remain.
  for (int c : must) victims &= kGeometry.peerSet[c];
  bool changed = false;
  for (; victims; victims &= victims - 1) changed |= g.eliminate(lowestCell(victims), digit);
  return changed;
}

// Bit d - 1 stands for digit d, so 0b000010000 gives 5. With several bits set it returns the
// lowest digit; the mask must not be zero.
int onlyDigit(std::uint16_t mask) { return __builtin_ctz(mask) + 1; }

}  // namespace

bool applyXYWing(CandidateGrid& g) {
  for (int pivot = 0; pivot < kCells; ++pivot) {
    std::uint16_t pm = g.candidates(pivot);
    if (bitCount(pm) != 2) continue;
    for (int a : kGeometry.peers[pivot]) {
      std::uint16_t am = g.candidates(a);
      if (bitCount(am) != 2 || bitCount(am & pm) != 1) continue;
      std::uint16_t z = am & ~pm;
      // The second pincer is fully determined by the first. Pivot {1,2} and a = {1,3} give z = {3}
      // and want = {2,3}; whichever digit the pivot takes, one pincer becomes 3.
      std::uint16_t want = static_cast<std::uint16_t>((pm & ~am) | z);
      for (int b : kGeometry.peers[pivot]) {
        if (b == a || g.candidates(b) != want) continue;
        if (strikeSeenByAll(g, onlyDigit(z), {a, b})) return true;
      }
    }
  }
  return false;
}

bool applyXYZWing(CandidateGrid& g) {
  for (int pivot = 0; pivot < kCells; ++pivot) {
    std::uint16_t pm = g.candidates(pivot);
    if (bitCount(pm) != 3) continue;
    for (int a : kGeometry.peers[pivot]) {
      std::uint16_t am = g.candidates(a);
      if (bitCount(am) != 2 || (am & pm) != am) continue;
      for (int b : kGeometry.peers[pivot]) {
        std::uint16_t bm = g.candidates(b);
        // The pincers are interchangeable, so b <= a skips the mirrored pair. Two different pairs
        // drawn from the pivot's three digits share exactly one, which makes z a single digit.
        if (b <= a || bitCount(bm) != 2 || (bm & pm) != bm || bm == am) continue;
        std::uint16_t z = am & bm;
        // The pivot can hold z itself, so victims must see it as well as both pincers.
        if (strikeSeenByAll(g, onlyDigit(z), {pivot, a, b})) return true;
      }
    }
  }
  return false;
}

bool applyWWing(CandidateGrid& g) {
  for (int p = 0; p < kCells; ++p) {
    std::uint16_t pm = g.candidates(p);
    if (bitCount(pm) != 2) continue;
    for (int q = p + 1; q < kCells; ++q) {
      if (g.candidates(q) != pm || sees(p, q)) continue;
      for (int bridge = 0; bridge < 2; ++bridge) {
        // Either digit can be the bridge: for {2,7} the first pass uses x = 2 and y = 7, the
        // second x = 7 and y = 2.
        int x = bridge == 0 ? onlyDigit(pm) : onlyDigit(pm & (pm - 1));
        int y = onlyDigit(static_cast<std::uint16_t>(pm & ~digitBit(x)));
        for (int h = 0; h < kHouses; ++h) {
          std::uint16_t pos = g.positionsIn(h, x);
          if (bitCount(pos) != 2) continue;
          int e1 = kGeometry.houses[h][__builtin_ctz(pos)];
          int e2 = kGeometry.houses[h][__builtin_ctz(pos & (pos - 1))];
          if (e1 == p || e1 == q || e2 == p || e2 == q) continue;
          // One bridge end must hold x, which removes x from the pair cell it sees and turns that
          // cell into y. Each end therefore has to see a different pair cell.
          bool joined = (sees(e1, p) && sees(e2, q)) || (sees(e1, q) && sees(e2, p));
          if (joined && strikeSeenByAll(g, y, {p, q})) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace puzzles
