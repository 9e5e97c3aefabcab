// Each technique on small hand-made positions: the exact placement or eliminations it must find.
#include "logic/HumanRater.h"
#include "logic/Techniques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace logic {
namespace {

// Builds a position on an open board (every digit possible everywhere) from tokens:
//   r1c2=37   cell r1c2 keeps only 3 and 7
//   r1c2!5    5 is written into r1c2
//   r1:5@27   in row 1, digit 5 stays only in columns 2 and 7   (c4:5@06 and b0:5@01 likewise)
CandidateGrid position(const std::string& text) {
  // A default CandidateGrid is the open board, and the tokens change it from left to right. Cells
  // that no token touches keep all nine digits, which is why many expected lists are long: a pair
  // in row 0 strikes its two digits from each of the seven other cells there.
  CandidateGrid g;
  std::istringstream in(text);
  std::string t;
  while (in >> t) {
    // The third character tells the two kinds of token apart: r1c2=37 has 'c' there and names a
    // cell, r1:5@27 has ':' and names a house. Every part is read at a fixed place, so rows,
    // columns and digits must be one character each.
    if (t[0] == 'r' && t[2] == 'c') {
      int cell = (t[1] - '0') * 9 + (t[3] - '0');
      if (t[4] == '!') {
        // A false here points at a mistyped position, not at the technique, so the token is
        // printed. It is EXPECT and not ASSERT because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(g.place(cell, t[5] - '0')) << t;
      } else {
        // The digits start at the sixth character, so r1c2=37 gives digitBit(3) | digitBit(7). One
        // digit is allowed too: r4c4=7 leaves the cell empty with a single candidate, as a naked
        // single needs, whereas r4c4!7 would fill it.
        std::uint16_t mask = 0;
        for (size_t i = 5; i < t.size(); ++i) mask |= digitBit(t[i] - '0');
        g.setCandidates(cell, mask);
      }
      continue;
    }
    int index = t[1] - '0';
    // Houses are numbered rows first, then columns, then boxes, nine of each: r1 is 1, c4 is 13
    // and b0 is 18.
    int house = t[0] == 'r' ? index : t[0] == 'c' ? 9 + index : 18 + index;
    int digit = t[3] - '0';
    std::string keep = t.substr(5);
    // j is the place within the house: the column in a row, the row in a column, and 0 to 8 row by
    // row in a box. So b4:6@14 keeps 6 at r3c4 and r4c4 and strikes it from the other seven cells
    // of that box. Cells outside the house are not touched.
    for (int j = 0; j < 9; ++j)
      if (keep.find(static_cast<char>('0' + j)) == std::string::npos) g.eliminate(kGeometry.houses[house][j], digit);
  }
  return g;
}

// Sorted, space-separated.
std::string joinSorted(std::vector<std::string> items) {
  // Both the changes found and the changes expected pass through this sort, so neither the order
  // of the search nor the order in which a table lists its cells can fail a test. The vector is a
  // copy, so the caller's order is kept.
  std::sort(items.begin(), items.end());
  std::string s;
  for (const auto& item : items) {
    if (!s.empty()) s += ' ';
    s += item;
  }
  return s;
}

// A cell and a digit as r1c2=5 (mark '=') or r1c2-5 (mark '-').
std::string step(int c, char mark, int digit) {
  // Rows and columns count from 0 here, as in the positions: cell 40 with '-' and 5 gives r4c4-5.
  // The explanation texts count from 1 and call the same cell r5c5.
  return {'r', static_cast<char>('0' + rowOf(c)), 'c', static_cast<char>('0' + colOf(c)), mark,
          static_cast<char>('0' + digit)};
}

// What changed between two boards: placements as r1c2=5, other struck marks as r1c2-5, sorted.
std::string changes(const CandidateGrid& before, const CandidateGrid& after) {
  std::vector<std::string> out;
  for (int c = 0; c < kCells; ++c) {
    // A newly filled cell is listed once, as a placement. Skipping the rest keeps the candidates
    // it lost by being filled from showing up as strikes.
    if (before.value(c) == 0 && after.value(c) != 0) {
      out.push_back(step(c, '=', after.value(c)));
      continue;
    }
    for (int d = 1; d <= 9; ++d) {
      if (!before.has(c, d) || after.has(c, d)) continue;
      bool peerOfNewDigit = false;
      // A digit also vanishes from the peers of a cell that has just received it, and that is a
      // consequence, not a finding. With r3:4@5, placing 4 in r3c5 takes 4 from column 5 and from
      // the box as well, yet only r3c5=4 is listed.
      for (int p : kGeometry.peers[c]) peerOfNewDigit |= before.value(p) == 0 && after.value(p) == d;
      if (!peerOfNewDigit) out.push_back(step(c, '-', d));
    }
  }
  return joinSorted(out);
}

// Brings an expected list into the order that changes() uses, so a table may group its cells by
// column or by house. An empty text has no tokens and gives an empty string, which equals the
// result for an unchanged board.
std::string sorted(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> v;
  for (std::string t; in >> t;) v.push_back(t);
  return joinSorted(v);
}

// One position with its outcome. apply works on the board in place and returns whether it found a
// step. The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct TechniqueCase {
  const char* name;
  std::function<bool(CandidateGrid&)> apply;
  const char* position;
  const char* expected;  // empty: the technique must report nothing and change nothing
};

class TechniqueOnPosition : public testing::TestWithParam<TechniqueCase> {};

TEST_P(TechniqueOnPosition, FindsExactlyTheExpectedStep) {
  const TechniqueCase& tc = GetParam();
  CandidateGrid before = position(tc.position);
  // The technique changes this copy, while the untouched board stays as the baseline for
  // changes().
  CandidateGrid after = before;
  bool found = tc.apply(after);
  // Found and expected must agree in both directions: a technique that returns true without
  // changing the board fails here, and one that changes the board but returns false fails at the
  // comparison below.
  EXPECT_EQ(found, std::string(tc.expected).size() > 0);
  EXPECT_EQ(changes(before, after), sorted(tc.expected));
}

// A technique as a board change: finds its step and applies it.
std::function<bool(CandidateGrid&)> applied(std::function<bool(const CandidateGrid&, Step&)> find) {
  // find is captured by value because the returned function outlives this call: it is stored in
  // the case table and run later.
  return [find](CandidateGrid& g) {
    Step s;
    // Returns before the board is touched, which is what lets the cases with an empty expected
    // list also require an unchanged board.
    if (!find(g, s)) return false;
    // Whatever a technique finds, it shows and says.
    EXPECT_FALSE(s.cells.empty());
    EXPECT_FALSE(s.pattern.empty());
    EXPECT_FALSE(s.textEn.empty());
    EXPECT_FALSE(s.textZh.empty());
    // Exactly one of the two lists may be empty: a step either places digits or strikes
    // candidates, never both and never neither.
    EXPECT_NE(s.placements.empty(), s.eliminations.empty());
    // The step is carried out by the same function the rater offers, so the tables check its
    // effect on the board and not just what the finder wrote into it.
    HumanRater::apply(g, s);
    return true;
  };
}
// Fixes the kind and size of the subset, giving the one-argument form that the table needs. n is
// the number of cells and digits, used here from 2 to 4.
auto subset(bool naked, int n) {
  return applied([naked, n](const CandidateGrid& g, Step& s) {
    return naked ? findNakedSubset(g, s, n) : findHiddenSubset(g, s, n);
  });
}
// Fixes the rectangle type in the same way; the table uses types 1, 2 and 4.
auto rectangle(int type) {
  return applied([type](const CandidateGrid& g, Step& s) { return findUniqueRectangle(g, s, type); });
}

// A position met in a shipped puzzle: every empty cell holds two candidates but r1c1 (0-based r0c0).
const std::string kBug = "r0c2!9 r0c4!8 r0c5!4 r0c6!3 r0c7!2 r0c8!7 r1c0!4 r1c1!8 r1c2!3 r1c3!9 r1c4!7 r1c5!2 r1c6!1 r1c7!6 r1c8!5 r2c0!7 r2c1!2 r2c4!3 r2c6!4 r2c7!9 r2c8!8 r3c1!9 r3c2!2 r3c3!8 r3c4!4 r3c6!7 r3c7!3 r3c8!1 r4c3!7 r4c4!9 r4c7!5 r4c8!2 r5c2!7 r5c3!2 r5c5!3 r5c6!9 r6c0!9 r6c1!1 r6c2!5 r6c3!3 r6c4!2 r6c5!7 r7c5!8 r7c6!2 r7c7!7 r7c8!9 r8c0!2 r8c1!7 r8c2!8 r8c3!4 r8c4!6 r8c5!9 r8c6!5 r8c7!1 r8c8!3 r0c0=156 r0c1=56 r0c3=16 r2c2=16 r2c3=56 r2c5=15 r3c0=56 r3c5=56 r4c0=38 r4c1=34 r4c2=14 r4c5=16 r4c6=68 r5c0=18 r5c1=56 r5c4=15 r5c7=48 r5c8=46 r6c6=68 r6c7=48 r6c8=46 r7c0=36 r7c1=34 r7c2=46 r7c3=15 r7c4=15";
// The same with a second cell of three candidates.
const std::string kBugTwoTriples = "r0c2!9 r0c4!8 r0c5!4 r0c6!3 r0c7!2 r0c8!7 r1c0!4 r1c1!8 r1c2!3 r1c3!9 r1c4!7 r1c5!2 r1c6!1 r1c7!6 r1c8!5 r2c0!7 r2c1!2 r2c4!3 r2c6!4 r2c7!9 r2c8!8 r3c1!9 r3c2!2 r3c3!8 r3c4!4 r3c6!7 r3c7!3 r3c8!1 r4c3!7 r4c4!9 r4c7!5 r4c8!2 r5c2!7 r5c3!2 r5c5!3 r5c6!9 r6c0!9 r6c1!1 r6c2!5 r6c3!3 r6c4!2 r6c5!7 r7c5!8 r7c6!2 r7c7!7 r7c8!9 r8c0!2 r8c1!7 r8c2!8 r8c3!4 r8c4!6 r8c5!9 r8c6!5 r8c7!1 r8c8!3 r0c0=156 r0c1=156 r0c3=16 r2c2=16 r2c3=56 r2c5=15 r3c0=56 r3c5=56 r4c0=38 r4c1=34 r4c2=14 r4c5=16 r4c6=68 r5c0=18 r5c1=56 r5c4=15 r5c7=48 r5c8=46 r6c6=68 r6c7=48 r6c8=46 r7c0=36 r7c1=34 r7c2=46 r7c3=15 r7c4=15";

// Many techniques get a near miss beside their hit, differing in one detail. In FinnedXWing, row 4
// has 5 at columns 2, 7 and 8: the fin r4c8 shares a box with r3c7 and r5c7, so those lose 5. With
// the fin at column 4, no cover cell outside the two rows shares its box and nothing may be found.
// In kBug, 6 stands three times in row 0, column 0 and box 0, while 1 and 5 stand twice, so r0c0
// is 6. The kBug strings must stay defined above this table, which keeps pointers into them.
const TechniqueCase kCases[] = {
    {"FullHouseFillsTheLastCellOfARow", applied(findFullHouse),
     "r0c0!1 r0c1!2 r0c2!3 r0c3!4 r0c4!5 r0c5!6 r0c6!7 r0c7!8", "r0c8=9"},
    {"FullHouseNeedsOneEmptyCell", applied(findFullHouse), "r0c0!1 r0c1!2 r0c2!3 r0c3!4 r0c4!5 r0c5!6 r0c6!7", ""},
    {"NakedSingleTakesTheOnlyMark", applied(findNakedSingle), "r4c4=7", "r4c4=7"},
    {"HiddenSingleTakesTheOnlyPlaceInARow", applied(findHiddenSingle), "r3:4@5", "r3c5=4"},
    {"HiddenSingleTakesTheOnlyPlaceInABox", applied(findHiddenSingle), "b8:2@4", "r7c7=2"},
    {"PointingClearsTheRestOfTheRow", applied(findPointing), "b0:5@01",
     "r0c3-5 r0c4-5 r0c5-5 r0c6-5 r0c7-5 r0c8-5"},
    {"PointingClearsTheRestOfTheColumn", applied(findPointing), "b4:6@14",
     "r0c4-6 r1c4-6 r2c4-6 r6c4-6 r7c4-6 r8c4-6"},
    {"PointingIgnoresADigitSpreadOverTwoLines", applied(findPointing), "b0:5@04", ""},
    {"ClaimingClearsTheRestOfTheBox", applied(findClaiming), "r0:5@01",
     "r1c0-5 r1c1-5 r1c2-5 r2c0-5 r2c1-5 r2c2-5"},
    {"NakedPairClearsItsDigitsFromTheRow", subset(true, 2), "r0c0=37 r0c4=37",
     "r0c1-3 r0c1-7 r0c2-3 r0c2-7 r0c3-3 r0c3-7 r0c5-3 r0c5-7 r0c6-3 r0c6-7 r0c7-3 r0c7-7 r0c8-3 r0c8-7"},
    {"NakedPairNeedsTwoEqualPairs", subset(true, 2), "r0c0=37 r0c4=38", ""},
    {"HiddenPairClearsOtherDigitsFromItsCells", subset(false, 2), "r0:3@04 r0:7@04",
     "r0c0-1 r0c0-2 r0c0-4 r0c0-5 r0c0-6 r0c0-8 r0c0-9 r0c4-1 r0c4-2 r0c4-4 r0c4-5 r0c4-6 r0c4-8 r0c4-9"},
    {"NakedTripleNeedNotHaveAllDigitsInEachCell", subset(true, 3), "r0c0=12 r0c4=23 r0c8=13",
     "r0c1-1 r0c1-2 r0c1-3 r0c2-1 r0c2-2 r0c2-3 r0c3-1 r0c3-2 r0c3-3 "
     "r0c5-1 r0c5-2 r0c5-3 r0c6-1 r0c6-2 r0c6-3 r0c7-1 r0c7-2 r0c7-3"},
    {"HiddenTripleClearsOtherDigitsFromItsCells", subset(false, 3), "r0:1@048 r0:2@04 r0:3@48",
     "r0c0-4 r0c0-5 r0c0-6 r0c0-7 r0c0-8 r0c0-9 r0c4-4 r0c4-5 r0c4-6 r0c4-7 r0c4-8 r0c4-9 "
     "r0c8-4 r0c8-5 r0c8-6 r0c8-7 r0c8-8 r0c8-9"},
    {"NakedQuadClearsItsDigitsFromTheRow", subset(true, 4), "r0c0=12 r0c2=23 r0c4=34 r0c8=14",
     "r0c1-1 r0c1-2 r0c1-3 r0c1-4 r0c3-1 r0c3-2 r0c3-3 r0c3-4 r0c5-1 r0c5-2 r0c5-3 r0c5-4 "
     "r0c6-1 r0c6-2 r0c6-3 r0c6-4 r0c7-1 r0c7-2 r0c7-3 r0c7-4"},
    {"HiddenQuadClearsOtherDigitsFromItsCells", subset(false, 4), "r0:1@0248 r0:2@02 r0:3@24 r0:4@48",
     "r0c0-5 r0c0-6 r0c0-7 r0c0-8 r0c0-9 r0c2-5 r0c2-6 r0c2-7 r0c2-8 r0c2-9 r0c4-5 r0c4-6 r0c4-7 "
     "r0c4-8 r0c4-9 r0c8-5 r0c8-6 r0c8-7 r0c8-8 r0c8-9"},
    {"XWingOnRowsClearsItsColumns", applied(findFish<2>), "r1:5@27 r4:5@27",
     "r0c2-5 r2c2-5 r3c2-5 r5c2-5 r6c2-5 r7c2-5 r8c2-5 r0c7-5 r2c7-5 r3c7-5 r5c7-5 r6c7-5 r7c7-5 r8c7-5"},
    {"XWingOnColumnsClearsItsRows", applied(findFish<2>), "c1:6@35 c6:6@35",
     "r3c0-6 r3c2-6 r3c3-6 r3c4-6 r3c5-6 r3c7-6 r3c8-6 r5c0-6 r5c2-6 r5c3-6 r5c4-6 r5c5-6 r5c7-6 r5c8-6"},
    {"XWingNeedsTheSameTwoColumns", applied(findFish<2>), "r1:5@27 r4:5@26", ""},
    {"SwordfishMayHaveTwoCellsPerRow", applied(findFish<3>), "r0:4@14 r3:4@47 r6:4@17",
     "r1c1-4 r2c1-4 r4c1-4 r5c1-4 r7c1-4 r8c1-4 r1c4-4 r2c4-4 r4c4-4 r5c4-4 r7c4-4 r8c4-4 "
     "r1c7-4 r2c7-4 r4c7-4 r5c7-4 r7c7-4 r8c7-4"},
    {"JellyfishClearsFourColumns", applied(findFish<4>), "r0:4@12 r2:4@23 r4:4@34 r6:4@14",
     "r1c1-4 r3c1-4 r5c1-4 r7c1-4 r8c1-4 r1c2-4 r3c2-4 r5c2-4 r7c2-4 r8c2-4 "
     "r1c3-4 r3c3-4 r5c3-4 r7c3-4 r8c3-4 r1c4-4 r3c4-4 r5c4-4 r7c4-4 r8c4-4"},
    {"SkyscraperClearsCellsSeeingBothRoofs", applied(findSkyscraper), "r1:5@14 r4:5@15",
     "r0c5-5 r2c5-5 r3c4-5 r5c4-5"},
    {"SkyscraperIsNotAnXWing", applied(findSkyscraper), "r1:5@27 r4:5@27", ""},
    {"TwoStringKiteClearsTheCrossingCell", applied(findTwoStringKite), "r0:5@16 c0:5@27", "r7c6-5"},
    {"TwoStringKiteNeedsItsEndsInOneBox", applied(findTwoStringKite), "r0:5@16 c0:5@47", ""},
    {"XYWingClearsCellsSeeingBothPincers", applied(findXYWing), "r4c4=12 r4c0=13 r0c4=23", "r0c0-3"},
    {"XYWingNeedsThePincersToShareADigit", applied(findXYWing), "r4c4=12 r4c0=13 r0c4=24", ""},
    {"XYZWingClearsCellsSeeingAllThree", applied(findXYZWing), "r0c0=123 r1c1=23 r0c5=13", "r0c1-3 r0c2-3"},
    {"WWingBridgedByARowClearsTheOtherDigit", applied(findWWing), "r0c0=12 r4c8=12 r8:1@08", "r0c8-2 r4c0-2"},
    {"WWingNeedsTheBridgeToTouchBothPairs", applied(findWWing), "r0c0=12 r4c8=12 r8:1@07", ""},
    {"SimpleColouringTrapClearsCellsSeeingBothColours", applied(findSimpleColouring), "r0:5@04 c4:5@06 r6:5@14",
     "r1c1-5 r2c1-5 r7c0-5 r8c0-5"},
    {"SimpleColouringWrapClearsTheColourThatSeesItself", applied(findSimpleColouring),
     "r0:5@04 c4:5@04 r4:5@14 c1:5@14", "r0c0-5 r1c1-5 r4c4-5"},
    {"XChainClearsCellsSeeingBothEnds", applied(findXChain), "r0:5@04 c4:5@06 r6:5@14", "r1c1-5 r2c1-5 r7c0-5 r8c0-5"},
    {"XYChainClearsTheEndDigitFromCellsSeeingBothEnds", applied(findXYChain), "r0c0=12 r0c4=23 r4c4=34 r4c8=14",
     "r0c8-1 r4c0-1"},
    {"XYChainNeedsMatchingEnds", applied(findXYChain), "r0c0=12 r0c4=23 r4c4=34 r4c8=45", ""},
    {"AlternatingChainMixesPairCellsAndConjugatePairs", applied(findAlternatingChain), "r0c0=12 r0c4=27 r5:7@04",
     "r5c0-1"},
    {"AlsXzClearsTheSecondCommonDigit", applied(findAlsXz), "r1c0=12 r1c4=23 r7c4=13", "r7c0-1"},
    {"AlsXzNeedsARestrictedCommonDigit", applied(findAlsXz), "r0c0=12 r1c4=23 r7c4=13", ""},
    {"FinnedXWingClearsTheCoverCellsBesideItsFin", applied(findFish<2, Fins::Finned>), "r1:5@27 r4:5@278", "r3c7-5 r5c7-5"},
    {"FinnedXWingNeedsItsFinInABoxOfACoverLine", applied(findFish<2, Fins::Finned>), "r1:5@27 r4:5@274", ""},
    {"SashimiXWingMayMissACorner", applied(findFish<2, Fins::Sashimi>), "r1:5@27 r4:5@78", "r3c7-5 r5c7-5"},
    {"SashimiXWingIsNotAFinnedXWing", applied(findFish<2, Fins::Sashimi>), "r1:5@27 r4:5@278", ""},
    {"FinnedSwordfishClearsTheCoverCellsBesideItsFin", applied(findFish<3, Fins::Finned>), "r0:4@14 r3:4@47 r6:4@178",
     "r7c7-4 r8c7-4"},
    {"FinnedSwordfishNeedsItsFinsInOneBox", applied(findFish<3, Fins::Finned>), "r0:4@14 r3:4@47 r6:4@0178", ""},
    {"SashimiSwordfishMayMissACorner", applied(findFish<3, Fins::Sashimi>), "r0:4@14 r3:4@47 r6:4@78", "r7c7-4 r8c7-4"},
    {"SashimiSwordfishIsNotAFinnedSwordfish", applied(findFish<3, Fins::Sashimi>), "r0:4@14 r3:4@47 r6:4@178", ""},
    {"FinnedJellyfishClearsTheCoverCellsBesideItsFin", applied(findFish<4, Fins::Finned>),
     "r0:4@12 r2:4@23 r4:4@34 r6:4@145", "r7c3-4 r7c4-4 r8c3-4 r8c4-4"},
    {"FinnedJellyfishNeedsItsFinInABoxOfACoverLine", applied(findFish<4, Fins::Finned>),
     "r0:4@12 r2:4@23 r4:4@34 r6:4@148", ""},
    // Row 1 keeps only its column-3 cell in columns 3 to 6; its fin r1c2 shares box 1 with r2c3.
    {"SashimiJellyfishMayMissACorner", applied(findFish<4, Fins::Sashimi>), "r0:4@12 r2:4@23 r4:4@34 r6:4@45",
     "r1c2-4"},
    {"EmptyRectangleClearsWhereTheFarEndMeetsItsColumn", applied(findEmptyRectangle), "b0:5@136 c5:5@06",
     "r6c0-5"},
    {"EmptyRectangleNeedsTheBoxOnOneRowAndOneColumn", applied(findEmptyRectangle), "b0:5@048 c5:5@06", ""},
    {"UniqueRectangleType1ClearsThePairFromTheFourthCell", rectangle(1), "r0c0=12 r0c3=12 r1c0=12 r1c3=123",
     "r1c3-1 r1c3-2"},
    {"UniqueRectangleNeedsTwoBoxes", rectangle(1), "r0c0=12 r0c3=12 r4c0=12 r4c3=123", ""},
    {"UniqueRectangleType2ClearsTheExtraDigitSeenByBothRoofs", rectangle(2), "r0c0=12 r0c3=12 r1c0=123 r1c3=123",
     "r1c1-3 r1c2-3 r1c4-3 r1c5-3 r1c6-3 r1c7-3 r1c8-3"},
    {"UniqueRectangleType2NeedsTheSameExtraDigit", rectangle(2), "r0c0=12 r0c3=12 r1c0=123 r1c3=124", ""},
    {"UniqueRectangleType4ClearsTheOtherDigitFromTheRoof", rectangle(4), "r0c0=12 r0c3=12 r1:1@03",
     "r1c0-2 r1c3-2"},
    {"UniqueRectangleType4NeedsTheDigitLockedInTheRoof", rectangle(4), "r0c0=12 r0c3=12 r1:1@035", ""},
    {"BugPlusOnePlacesTheDigitSeenThreeTimes", applied(findBugPlusOne), kBug.c_str(), "r0c0=6"},
    {"BugPlusOneNeedsASingleCellWithThreeCandidates", applied(findBugPlusOne), kBugTwoTriples.c_str(), ""},
    {"GroupedXChainLinksThroughABoxLineGroup", applied(findGroupedXChain), "r0:5@016 r6:5@06", "r1c0-5 r2c0-5"},
    {"GroupedXChainNeedsTheGroupInOneBox", applied(findGroupedXChain), "r0:5@036 r6:5@06", ""},
    {"GroupedChainMixesGroupsAndCells", applied(findGroupedAlternatingChain), "r0:5@014 r6:5@04 c4:7@06",
     "r1c0-5 r2c0-5"},
    {"GroupedChainNeedsTheGroupInOneBox", applied(findGroupedAlternatingChain), "r0:5@036 r6:5@04 c4:7@06", ""},
    {"ContradictionForcingStrikesADigitThatEmptiesACell", applied(findContradictionForcing),
     "r0c0=12 r0c1=13 r0c2=13", "r0c0-1"},
    {"ContradictionForcingNeedsTheSinglesToClash", applied(findContradictionForcing), "r0c0=12 r0c1=13 r0c2=134",
     ""},
    {"CellForcingPlacesWhatEveryCandidateLeadsTo", applied(findCellForcing), "r0c0=12 r0c4=15 r4c0=25 r4c4=56",
     "r4c4=6"},
    {"CellForcingNeedsEveryBranchToAgree", applied(findCellForcing), "r0c0=12 r0c4=15 r4c0=27 r4c4=56", ""},
    {"RegionForcingStrikesWhatEveryPlaceLeadsTo", applied(findRegionForcing), "r0:1@04 r4c0=15 r4c4=15",
     "r1c0-1"},
    {"RegionForcingNeedsEveryBranchToAgree", applied(findRegionForcing), "r0:1@04 r4c0=15 r4c4=17", ""},
};

// The name generator makes a failure show the case's name instead of its index.
INSTANTIATE_TEST_SUITE_P(Positions, TechniqueOnPosition, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TechniqueCase>& info) { return std::string(info.param.name); });

// The positions above are all cut out of the open board, so a finder that reported something on
// the bare board could pass or fail those cases for the wrong reason.
TEST(Techniques, NothingIsFoundOnAnOpenBoard) {
  for (int i = 0; i < kTechniqueCount; ++i) {
    const TechniqueRow& row = techniqueTable()[i];
    // A table row may have no finder, and calling an empty one would crash the test.
    if (!row.find) continue;
    // A fresh board and step for each finder, so nothing one of them writes can reach the next.
    CandidateGrid g;
    Step s;
    EXPECT_FALSE(row.find(g, s)) << row.en;
  }
  // The sizes the rater leaves out.
  for (Finder find : {findFish<4, Fins::Finned>, findFish<4, Fins::Sashimi>}) {
    CandidateGrid g;
    Step s;
    EXPECT_FALSE(find(g, s));
  }
}

// Chains whose loop proves a placement: the step places the digit, and its text ends by saying so
// and never gives a cell two digits on the way without calling it a contradiction.
struct ChainPlacementCase {
  // Unlike TechniqueCase, this holds the bare finder, because the test reads the step itself and
  // does not apply it. en is the whole sentence, with cells counted from 1.
  const char* name;
  Finder find;
  const char* position;
  const char* placed;  // as r1c2=5, counted from 0 as the positions are
  const char* en;
};

class ChainPlacement : public testing::TestWithParam<ChainPlacementCase> {};

TEST_P(ChainPlacement, PlacesWhatItsLoopProvesAndSaysSo) {
  const ChainPlacementCase& tc = GetParam();
  CandidateGrid before = position(tc.position);
  Step s;
  // Fatal, because the checks below would otherwise read an empty step.
  ASSERT_TRUE(tc.find(before, s));
  EXPECT_TRUE(s.eliminations.empty());
  // The count must be certain before the first placement is read by index.
  ASSERT_EQ(s.placements.size(), 1u);
  const Mark& m = s.placements[0];
  // A Mark keeps its row and column from 0, so row * 9 + col is the cell index that step()
  // expects.
  EXPECT_EQ(step(m.row * 9 + m.col, '=', m.digit), tc.placed);
  EXPECT_EQ(s.textEn, tc.en);
  EXPECT_FALSE(s.textZh.empty());
}

// Row 1's 5 lies in box 2 (r2c4 or r2c5), so r1c5 cannot hold it and r1c1 must.
const char* const kRowPairInABox = "r0:5@04 r1:5@34";
// From "is not" to "is", the chain needs a house with just two places left for 5: row 1 has r1c1
// and r1c5, row 2 has r2c4 and r2c5. From "is" to "is not", it needs two cells that see each
// other. The last link, r2c5, shares column 5 and box 2 with r1c5, so both cannot be 5 and the
// opening assumption falls.
const char* const kRowPairInABoxText =
    "If r1c1 is not 5, then r1c5 is 5, so r2c4 is not 5, so r2c5 is 5; but that clashes with r1c5 is 5, found before, so r1c1 is 5.";
// r1c5 and r1c9 hold {2,3} between them, so r1c1 cannot be 2 and is 1.
const char* const kPairBesideABivalueCell = "r0c0=12 r0c4=23 r0c8=23";
// Here "is not" leads to "is" inside a cell of two candidates, and "is" to "is not" along row 1: 2
// in r1c1 makes r1c5 3, which makes r1c9 2. That is a second 2 in the row. The clash is with the
// second link and not with the opening one, so the sentence has to name the earlier link it
// contradicts.
const char* const kPairBesideABivalueCellText =
    "If r1c1 is not 1, then r1c1 is 2, so r1c5 is not 2, so r1c5 is 3, so r1c9 is not 3, so r1c9 is 2; but that clashes with r1c1 is 2, found before, so r1c1 is 1.";

// Finders that can prove the same placement are run on one shared position and must give the same
// sentence, so a change of wording in one of them shows up against the others. The grouped finders
// have to manage here with single cells, as no group is needed.
const ChainPlacementCase kChainPlacements[] = {
    {"XChain", findXChain, kRowPairInABox, "r0c0=5", kRowPairInABoxText},
    {"GroupedXChain", findGroupedXChain, kRowPairInABox, "r0c0=5", kRowPairInABoxText},
    {"XYChain", findXYChain, kPairBesideABivalueCell, "r0c0=1", kPairBesideABivalueCellText},
    {"AlternatingChain", findAlternatingChain, kPairBesideABivalueCell, "r0c0=1", kPairBesideABivalueCellText},
    {"GroupedAlternatingChain", findGroupedAlternatingChain, kRowPairInABox, "r0c0=5", kRowPairInABoxText},
};

INSTANTIATE_TEST_SUITE_P(Chains, ChainPlacement, testing::ValuesIn(kChainPlacements),
                         [](const testing::TestParamInfo<ChainPlacementCase>& info) { return std::string(info.param.name); });

// Each neighbouring pair of cells shares a row or column and one digit, so the chain runs 1, 2, 3
// and on to 9. If r1c1 is not 1 it is 2, r1c4 is then 3, and so on until r9c2 is 9, which leaves 1
// for r6c2.
TEST(Chains, ALongChainIsSummedUpAndListsItsLinksOneALine) {
  // Nine pair cells from r1c1 {1,2} round the board to r6c2 {1,9}: one of the ends is 1.
  CandidateGrid g = position("r0c0=12 r0c3=23 r3c3=34 r3c6=45 r6c6=56 r6c8=67 r8c8=78 r8c1=89 r5c1=19");
  Step s;
  ASSERT_TRUE(findXYChain(g, s));
  std::vector<std::string> struck;
  for (const Mark& m : s.eliminations) struck.push_back(step(m.row * 9 + m.col, '-', m.digit));
  // These are the cells that see both ends, r0c0 and r5c1: column 1 inside box 0 and column 0
  // inside box 3. All six were open and still held 1.
  EXPECT_EQ(joinSorted(struck), "r0c1-1 r1c1-1 r2c1-1 r3c0-1 r4c0-1 r5c0-1");
  // Nine cells give two links each, one "is not" and one "is": 9 * 2 = 18. The list keeps every
  // link, even those the sentence leaves out.
  ASSERT_EQ(s.linksEn.size(), 18u);
  EXPECT_EQ(s.linksZh.size(), 18u);
  // The list runs from the assumption to the conclusion, and both ends speak of the digit that is
  // struck.
  EXPECT_EQ(s.linksEn.front(), "r1c1 is not 1");
  EXPECT_EQ(s.linksEn.back(), "r6c2 is 1");
  // Only the first two links are spelled out before the summary. The struck cells are the six
  // above, counted from 1: r0c1 becomes r1c2 and r5c0 becomes r6c1.
  EXPECT_EQ(s.textEn,
            "If r1c1 is not 1, then r1c1 is 2, and so on through 18 links (listed), so r6c2 is 1; so r1c1 is 1 or "
            "r6c2 is 1, so 1 leaves r1c2, r2c2, r3c2, r4c1, r5c1 and r6c1.");
}

// Holds the full text in both languages. They are compared exactly, so a change of wording in a
// finder must be made here too.
struct ExplanationCase {
  const char* name;
  std::function<bool(const CandidateGrid&, Step&)> find;
  const char* position;
  const char* en;
  const char* zh;
};

class Explanation : public testing::TestWithParam<ExplanationCase> {};

TEST_P(Explanation, NamesTheHousesAndCellsCountedFromOne) {
  Step s;
  // The finder gets a temporary board that ends with this statement, so the checks after it use
  // only what the step itself holds.
  ASSERT_TRUE(GetParam().find(position(GetParam().position), s));
  EXPECT_EQ(s.textEn, GetParam().en);
  EXPECT_EQ(s.textZh, GetParam().zh);
}

// The XWing position also thins columns 2 and 7, so that outside rows 1 and 4 the only 5 left in
// them is at r7c7, and the sentence names one cell, r8c8. In CellForcing both branches meet in
// r4c4, which holds 5 and 6: 1 in r0c0 makes r0c4 5, 2 makes r4c0 5, and each of these takes the 5
// away and leaves 6.
const ExplanationCase kExplanations[] = {
    {"XWing", findFish<2>, "r1:5@27 r4:5@27 c2:5@14 c7:5@147",
     "The 5s of rows 2 and 5 lie only in columns 3 and 8, one in each, so 5 leaves r8c8.",
     "第2、5行的 5 都只在第3、8列中，所以 r8c8 删去 5。"},
    {"ContradictionForcing", findContradictionForcing, "r0c0=12 r0c1=13 r0c2=13",
     "If r1c1 is 1, then r1c2 is 3, and r1c3 has no candidate left, a contradiction, so 1 leaves r1c1.",
     "若 r1c1 是 1，则 r1c2 是 3，而 r1c3 没有候选数了，矛盾，所以 r1c1 删去 1。"},
    {"CellForcing", findCellForcing, "r0c0=12 r0c4=15 r4c0=25 r4c4=56",
     "r1c1 holds one of its candidates: if r1c1 is 1, then r1c5 is 5, r5c5 is 6; if r1c1 is 2, then r5c1 is 5, "
     "r5c5 is 6; either way r5c5 is 6.",
     "r1c1 必是其候选数之一：若 r1c1 是 1，则 r1c5 是 5，r5c5 是 6；若 r1c1 是 2，则 r5c1 是 5，r5c5 是 6；"
     "无论哪种情况，r5c5 是 6。"},
};

INSTANTIATE_TEST_SUITE_P(Steps, Explanation, testing::ValuesIn(kExplanations),
                         [](const testing::TestParamInfo<ExplanationCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace logic
