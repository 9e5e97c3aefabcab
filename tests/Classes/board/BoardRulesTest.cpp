// The board's rules on plain grids, without an engine: houses, peers, clashes, candidates, the
// solved-grid test and which cells take pencil marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "board/BoardRules.h"

namespace {

using House = BoardRules::House;

// A solved grid in the board's [x][y] indexing: row y is the row 1..9 shifted by 3 * (y % 3) + y / 3.
struct Solved {
  // The first index is the column and the second the row, as on the board.
  int grid[9][9];
  Solved() {
    for (int x = 0; x < 9; ++x) {
      // The row shifts are 0, 3, 6, 1, 4, 7, 2, 5, 8. They all differ, so no column repeats a
      // digit, and the steps of 3 within a band of rows keep the boxes whole. For example (0, 1)
      // is 3 % 9 + 1 = 4 and (8, 8) is 16 % 9 + 1 = 8.
      for (int y = 0; y < 9; ++y) grid[x][y] = (3 * (y % 3) + y / 3 + x) % 9 + 1;
    }
  }
};

// Grids with nothing given and nothing written.
struct Board {
  // Zero means no given here. A test that places a given also puts -1 at the same place in writes,
  // because the two grids describe one cell together.
  int givens[9][9] = {};
  int writes[9][9] = {};
};

// Builds the expected candidate set with bit d standing for digit d, so bit 0 stays unused: {1, 2,
// 3} gives 2 + 4 + 8 = 14.
unsigned digits(std::initializer_list<int> ds) {
  unsigned mask = 0;
  for (int d : ds) mask |= 1u << d;
  return mask;
}

TEST(BoardRulesTest, BoxesAreNumberedLeftToRightThenTopToBottom) {
  const struct {
    // The box is x / 3 + 3 * (y / 3), so (4, 7) is 1 + 6 = 7. Cells such as (8, 0) and (0, 8)
    // would trade results if x and y were mixed up.
    int x, y, box;
  } cases[] = {{0, 0, 0}, {8, 0, 2}, {3, 4, 4}, {4, 7, 7}, {0, 8, 6}, {8, 8, 8}, {5, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(BoardRules::boxOf(c.x, c.y), c.box) << c.x << "," << c.y;
}

TEST(BoardRulesTest, HousesListTheirCellsAndABoxGoesColumnByColumn) {
  const std::array<myPoint, 9> column = BoardRules::cells(House::Column, 4);
  const std::array<myPoint, 9> row = BoardRules::cells(House::Row, 7);
  const std::array<myPoint, 9> box = BoardRules::cells(House::Box, 5);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(column[k], (myPoint{4, k}));
    EXPECT_EQ(row[k], (myPoint{k, 7}));
  }
  // The order counts, not just the set: place k is (6 + k / 3, 3 + k % 3), so k = 5 is (7, 5).
  const myPoint expectedBox[9] = {{6, 3}, {6, 4}, {6, 5}, {7, 3}, {7, 4}, {7, 5}, {8, 3}, {8, 4}, {8, 5}};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(box[k], expectedBox[k]) << k;
}

TEST(BoardRulesTest, PeersAreTheTwentyOtherCellsOfTheColumnRowAndBox) {
  const struct {
    int x, y;
  } cells[] = {{0, 0}, {4, 4}, {8, 2}, {2, 7}};
  for (const auto& c : cells) {
    const std::array<myPoint, 20> peers = BoardRules::peers(c.x, c.y);
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        // The rule is spelled out independently of the code under test: eight cells in the column,
        // eight in the row and the four of the box that lie off both lines, 20 in all.
        const bool shares = (x != c.x || y != c.y) && (x == c.x || y == c.y || (x / 3 == c.x / 3 && y / 3 == c.y / 3));
        // Exactly one occurrence is required. With 20 distinct cells to be listed in an array of
        // 20, there is no room left for a duplicate or for the cell itself.
        const bool listed = std::count(peers.begin(), peers.end(), myPoint{x, y}) == 1;
        EXPECT_EQ(listed, shares) << "cell " << c.x << "," << c.y << " peer " << x << "," << y;
      }
    }
  }
}

TEST(BoardRulesTest, ADigitClashesWithAGivenOrAPlayerDigitInAPeerOnly) {
  // The cell asked about is always (4, 4), whose box spans columns and rows 3 to 5. That puts (3,
  // 5) in the box but off both lines, and (6, 6) in the next box diagonally.
  const struct {
    const char* name;
    int x, y;     // where the other 5 stands
    bool given;   // as a given, else as a player digit
    bool clashes;
  } cases[] = {
      {"given in the column", 4, 0, true, true},   {"player digit in the row", 8, 4, false, true},
      {"player digit in the box off both lines", 3, 5, false, true},
      {"given in the next box, off both lines", 6, 6, true, false},
      {"the cell itself", 4, 4, false, false},
  };
  for (const auto& c : cases) {
    Board b;
    (c.given ? b.givens : b.writes)[c.x][c.y] = 5;
    if (c.given) b.writes[c.x][c.y] = -1;
    EXPECT_EQ(BoardRules::clashes(b.givens, b.writes, 4, 4, 5), c.clashes) << c.name;
    // No 6 stands anywhere, so an occupied peer alone must not count as a clash.
    EXPECT_FALSE(BoardRules::clashes(b.givens, b.writes, 4, 4, 6)) << c.name;
  }
}

TEST(BoardRulesTest, CandidatesLeaveOutEveryDigitOfTheColumnRowAndBoxAndIgnoreOtherValues) {
  // The 10 and the -1 are not digits and must remove nothing. Column, row and box each remove one
  // digit, 1, 2 and 3, which leaves 4 to 9.
  const int column[9] = {0, 10, 0, 0, 0, 0, 0, 0, 1};
  const int row[9] = {0, -1, 0, 0, 0, 0, 0, 0, 2};
  const int box[9] = {0, 0, 0, 0, 0, 0, 0, 0, 3};
  const int empty[9] = {};
  EXPECT_EQ(BoardRules::candidates(column, row, box), digits({4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(BoardRules::candidates(empty, empty, empty), BoardRules::kAllDigits);
  // One complete house is enough to leave no candidate, even with the other two empty.
  const int full[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(BoardRules::candidates(empty, full, empty), 0u);
}

TEST(BoardRulesTest, AHouseIsWholeWhenItHoldsEachDigitOnce) {
  // Each failing row is 1 to 9 with a single value replaced, so it fails for that one reason.
  const struct {
    const char* name;
    int values[9];
    bool whole;
  } cases[] = {
      {"one to nine shuffled", {9, 1, 8, 2, 7, 3, 6, 4, 5}, true},
      {"a repeat", {1, 1, 3, 4, 5, 6, 7, 8, 9}, false},
      {"an empty cell", {0, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {"ten for one", {10, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {"a given mark", {-1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BoardRules::holdsEachDigitOnce(c.values), c.whole) << c.name;
}

TEST(BoardRulesTest, AGridIsSolvedOnlyWhenEveryColumnRowAndBoxIsWhole) {
  const struct {
    const char* name;
    // The lambdas capture nothing and so convert to this plain function pointer. The array
    // parameter is really a pointer, so a change acts on the caller's grid.
    void (*change)(int grid[9][9]);
    bool solved;
  } cases[] = {
      {"solved", [](int[9][9]) {}, true},
      {"transposed", [](int g[9][9]) {
         for (int x = 0; x < 9; ++x) {
           // Starting at x + 1 swaps each pair once; starting at 0 would swap it back again.
           // Transposing turns rows into columns and boxes into boxes, so the grid stays solved.
           for (int y = x + 1; y < 9; ++y) std::swap(g[x][y], g[y][x]);
         }
       }, true},
      // Two cells of one column and one box swapped: their two rows repeat a digit.
      {"repeat in two rows", [](int g[9][9]) { std::swap(g[0][0], g[0][1]); }, false},
      // Every row and column whole, no box.
      {"Latin square", [](int g[9][9]) {
         for (int x = 0; x < 9; ++x) {
           // The first box already repeats: (0, 1) and (1, 0) both hold 2.
           for (int y = 0; y < 9; ++y) g[x][y] = (x + y) % 9 + 1;
         }
       }, false},
      {"an empty cell", [](int g[9][9]) { g[3][3] = 0; }, false},
  };
  for (const auto& c : cases) {
    // A fresh solved grid for each case keeps one change from leaking into the next.
    Solved s;
    c.change(s.grid);
    EXPECT_EQ(BoardRules::isSolved(s.grid), c.solved) << c.name;
  }
}

TEST(BoardRulesTest, ACellShowsItsGivenElseItsPlayerDigit) {
  Board b;
  b.givens[0][0] = 7;
  b.writes[0][0] = -1;
  b.writes[1][0] = 3;
  b.givens[2][0] = 1000;  // broken data shows nothing
  b.writes[2][0] = 4;
  EXPECT_EQ(BoardRules::shownDigit(b.givens, b.writes, 0, 0), 7);
  EXPECT_EQ(BoardRules::shownDigit(b.givens, b.writes, 1, 0), 3);
  // The player's 4 must not show through: a given that is not 0 decides the cell even when its
  // value is out of range.
  EXPECT_EQ(BoardRules::shownDigit(b.givens, b.writes, 2, 0), 0);
  EXPECT_EQ(BoardRules::shownDigit(b.givens, b.writes, 3, 0), 0);
}

TEST(BoardRulesTest, OnlyAnEmptyOpenCellTakesPencilMarks) {
  // givens stays empty throughout, since takesPencilMarks sees only writes and must know a given
  // by its -1.
  Board b;
  b.writes[0][0] = -1;  // a given
  b.writes[1][0] = 6;   // a player digit
  EXPECT_FALSE(BoardRules::takesPencilMarks(b.writes, 0, 0));
  EXPECT_FALSE(BoardRules::takesPencilMarks(b.writes, 1, 0));
  EXPECT_TRUE(BoardRules::takesPencilMarks(b.writes, 2, 0));
}

}  // namespace
