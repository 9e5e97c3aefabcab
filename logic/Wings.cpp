// Wings built on pair cells: XY-Wing, XYZ-Wing and W-Wing.
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// The smallest digit of a candidate mask (the only one, for a mask of one digit).
int lowestDigit(std::uint16_t mask) { return __builtin_ctz(mask) + 1; }

// "r5c5 {1,2}": a cell with its candidates.
std::string withMarks(const CandidateGrid& g, int cell) { return cellName(cell) + " " + digitSet(g.candidates(cell)); }

}  // namespace

// The pivot and the first pincer a fix what the second pincer must hold. For pivot {1,2} and a =
// {1,3}, z is 3 and want is {2,3}: if the pivot is 1, a is 3; if it is 2, b is 3. Any cell that
// sees both pincers therefore loses 3.
bool findXYWing(const CandidateGrid& g, Step& s) {
  for (int pivot = 0; pivot < kCells; ++pivot) {
    std::uint16_t pm = g.candidates(pivot);
    if (bitCount(pm) != 2) continue;
    for (int a : kGeometry.peers[pivot]) {
      std::uint16_t am = g.candidates(a);
      // Exactly one shared digit: two would make a the same pair as the pivot, with no z left
      // over, and none would leave a unaffected by the pivot.
      if (bitCount(am) != 2 || bitCount(am & pm) != 1) continue;
      std::uint16_t z = am & ~pm;
      std::uint16_t want = static_cast<std::uint16_t>((pm & ~am) | z);
      for (int b : kGeometry.peers[pivot]) {
        if (b == a || g.candidates(b) != want) continue;
        // A wing with nothing to strike isn't a step, so the search goes on with the next b and s
        // gets no pattern.
        if (!strikeSeenByAll(g, s, lowestDigit(z), cellBit(a) | cellBit(b))) continue;
        std::string zd = std::to_string(lowestDigit(z));
        addPattern(g, s, cellBit(pivot) | cellBit(a) | cellBit(b), 0x1ff);
        finishWithEliminations(s,
                               "Whichever digit the pivot " + withMarks(g, pivot) + " takes, one of the pincers " +
                                   withMarks(g, a) + " and " + withMarks(g, b) + " is " + zd,
                               "无论枢纽 " + withMarks(g, pivot) + " 填哪个数，钳子 " + withMarks(g, a) + " 与 " +
                                   withMarks(g, b) + " 中总有一个是 " + zd);
        return true;
      }
    }
  }
  return false;
}

// Both pincers are two-digit subsets of the pivot's three candidates, and different ones, so they
// overlap in exactly one digit. Pivot {1,2,3} with {1,3} and {2,3} gives z = 3.
bool findXYZWing(const CandidateGrid& g, Step& s) {
  for (int pivot = 0; pivot < kCells; ++pivot) {
    std::uint16_t pm = g.candidates(pivot);
    if (bitCount(pm) != 3) continue;
    for (int a : kGeometry.peers[pivot]) {
      std::uint16_t am = g.candidates(a);
      if (bitCount(am) != 2 || (am & pm) != am) continue;
      for (int b : kGeometry.peers[pivot]) {
        std::uint16_t bm = g.candidates(b);
        // Swapping the pincers gives the same wing, so b <= a skips the second visit as well as a
        // itself.
        if (b <= a || bitCount(bm) != 2 || (bm & pm) != bm || bm == am) continue;
        std::uint16_t z = am & bm;
        // The pivot counts among the cells to be seen, because here it can be z itself; in an
        // XY-Wing it can't.
        if (!strikeSeenByAll(g, s, lowestDigit(z), cellBit(pivot) | cellBit(a) | cellBit(b))) continue;
        std::string zd = std::to_string(lowestDigit(z));
        addPattern(g, s, cellBit(pivot) | cellBit(a) | cellBit(b), 0x1ff);
        finishWithEliminations(s,
                               "Whichever digit the pivot " + withMarks(g, pivot) + " takes, one of it, " +
                                   withMarks(g, a) + " and " + withMarks(g, b) + " is " + zd,
                               "无论枢纽 " + withMarks(g, pivot) + " 填哪个数，它与 " + withMarks(g, a) + "、" +
                                   withMarks(g, b) + " 中总有一个是 " + zd);
        return true;
      }
    }
  }
  return false;
}

// Looks for two cells with the same pair {x,y} and a house where x has just two places, one seen
// by each cell. One of those places must be x, so the pair cell that sees it can't be x and must
// be y.
bool findWWing(const CandidateGrid& g, Step& s) {
  for (int p = 0; p < kCells; ++p) {
    std::uint16_t pm = g.candidates(p);
    if (bitCount(pm) != 2) continue;
    for (int q = p + 1; q < kCells; ++q) {
      // Cells that see each other are passed over: with equal pairs they already form a naked
      // pair.
      if (g.candidates(q) != pm || sees(p, q)) continue;
      for (int bridge = 0; bridge < 2; ++bridge) {
        // Each digit of the pair takes a turn as the bridge. pm & (pm - 1) clears the lowest set
        // bit, so for {2,7} the first round has x = 2 and y = 7, the second x = 7 and y = 2.
        int x = bridge == 0 ? lowestDigit(pm) : lowestDigit(pm & (pm - 1));
        int y = lowestDigit(static_cast<std::uint16_t>(pm & ~digitBit(x)));
        for (const ConjugatePair& link : conjugatePairs(g, x, 0, kHouses - 1)) {
          int h = link.house;
          int e1 = link.a;
          int e2 = link.b;
          // The link must lie on two cells apart from the pair, since the argument needs an end
          // that is x to push x out of a different cell.
          if (e1 == p || e1 == q || e2 == p || e2 == q) continue;
          // The ends may match the pair cells either way round, but each end must see its own one.
          // If both saw only p, q could still be x.
          bool joined = (sees(e1, p) && sees(e2, q)) || (sees(e1, q) && sees(e2, p));
          if (!joined || !strikeSeenByAll(g, s, y, cellBit(p) | cellBit(q))) continue;
          addPattern(g, s, cellBit(p) | cellBit(q), pm);
          // A second call, because the bridge cells are marked for x alone while the pair cells
          // are marked for both digits.
          addPattern(g, s, cellBit(e1) | cellBit(e2), digitBit(x));
          std::string xd = std::to_string(x);
          std::string yd = std::to_string(y);
          std::string pair = cellName(p) + " and " + cellName(q);
          finishWithEliminations(
              s,
              pair + " both hold only " + digitListEn(pm) + ", and in " + houseEn(h) + " the " + xd +
                  " is in " + cellName(e1) + " or " + cellName(e2) + ", so they cannot both be " + xd +
                  " and one of them is " + yd,
              cellName(p) + " 与 " + cellName(q) + " 都只含 " + digitListZh(pm) + "，而" + houseZh(h) + "的 " + xd +
                  " 在 " + cellName(e1) + " 或 " + cellName(e2) + "，它们不能都是 " + xd + "，其中必有一个是 " + yd);
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace logic
