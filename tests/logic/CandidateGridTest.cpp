// Pencil-mark bookkeeping of the rater's board.
#include "logic/CandidateGrid.h"

#include <gtest/gtest.h>

namespace logic {
namespace {

TEST(CandidateGrid, PlacingADigitStrikesItFromRowColumnAndBoxOnly) {
  CandidateGrid g;
  ASSERT_TRUE(g.place(4 * 9 + 4, 7));
  EXPECT_EQ(g.value(40), 7);
  EXPECT_EQ(g.candidates(40), 0);
  for (int c = 0; c < kCells; ++c) {
    if (c == 40) continue;
    // The equality checks both ways: cells that see 40 have lost the 7, the others still hold it.
    EXPECT_EQ(g.has(c, 7), !sees(c, 40)) << "cell " << c;
    EXPECT_TRUE(g.has(c, 6)) << "cell " << c;
  }
}

TEST(CandidateGrid, PlacingAStruckDigitChangesNothing) {
  CandidateGrid g;
  ASSERT_TRUE(g.place(0, 5));
  CandidateGrid before = g;
  EXPECT_FALSE(g.place(1, 5));  // same row
  EXPECT_FALSE(g.place(0, 6));  // already filled
  EXPECT_EQ(g.values(), before.values());
  // The refused 6 at cell 0 must not have struck the 6 from its row neighbour.
  EXPECT_TRUE(g.has(1, 6));
}

TEST(CandidateGrid, LoadingClashingGivensLeavesABrokenBoard) {
  Grid givens{};
  givens[0] = 3;
  // Cells 0 and 8 share row 0 but no column or box, so the row alone makes the clash.
  givens[8] = 3;
  CandidateGrid g;
  EXPECT_FALSE(g.load(givens));
  EXPECT_TRUE(g.broken());
}

TEST(CandidateGrid, AHouseThatLostEveryPlaceForADigitIsBroken) {
  CandidateGrid g;
  EXPECT_FALSE(g.broken());
  for (int c : kGeometry.houses[18 + 4]) g.eliminate(c, 2);
  EXPECT_TRUE(g.broken());
}

TEST(CandidateGrid, PositionsInAHouseFollowTheHouseOrder) {
  CandidateGrid g;
  for (int c : kGeometry.houses[9 + 3]) g.eliminate(c, 8);  // column 3
  g.setCandidates(2 * 9 + 3, digitBit(8) | digitBit(1));
  g.setCandidates(7 * 9 + 3, digitBit(8));
  // Bit i is the i-th cell of the house, in a column the row: cells 21 and 66 are rows 2 and 7,
  // giving 4 | 128 = 132.
  EXPECT_EQ(g.positionsIn(9 + 3, 8), (1u << 2) | (1u << 7));
  EXPECT_EQ(g.cellsWith(8) & kGeometry.houseSet[9 + 3], cellBit(21) | cellBit(66));
}

}  // namespace
}  // namespace logic
