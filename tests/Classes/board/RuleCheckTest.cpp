// The win check and the progress recount that runs after every digit.
#include <functional>

#include "BoardFixture.h"
#include "board/CheckGameOver.h"

namespace {

using boardtest::puzzleAt;
using boardtest::solutionAt;

// Grids in the board's [x][y] indexing.
struct Grids {
  int givens[9][9];
  int writes[9][9];
};

// The puzzle with its blanks filled from the solution: a won board.
Grids wonBoard() {
  Grids g{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      g.givens[x][y] = puzzleAt(x, y);
      g.writes[x][y] = puzzleAt(x, y) != 0 ? -1 : solutionAt(x, y);
    }
  }
  return g;
}

struct RuleCase {
  const char* name;
  std::function<void(Grids&)> change;
  bool wins;
};

// Names the case in test output instead of its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class RuleCheckTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleCheckTest, JudgesTheMergedGridByTheRulesAlone) {
  Grids g = wonBoard();
  GetParam().change(g);
  EXPECT_EQ(CheckGameOver::getInstance()->checkIsAllRight(g.givens, g.writes), GetParam().wins);
}

// Swapping these four blanks ((4,2)=4, (5,2)=2, (4,5)=2, (5,5)=4) keeps every row, column and box
// whole once the given 2 at (4,5) is taken away: a puzzle with two solutions.
void secondSolution(Grids& g) {
  g.givens[4][5] = 0;
  g.writes[4][2] = 2;
  g.writes[5][2] = 4;
  g.writes[4][5] = 4;
  g.writes[5][5] = 2;
}

// Givens and writes that hold the Latin square (x + y) mod 9 + 1: every row and column is whole,
// no box is.
void latinSquare(Grids& g) {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      g.givens[x][y] = 0;
      g.writes[x][y] = (x + y) % 9 + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RuleCheckTest,
    ::testing::Values(
        RuleCase{"SolvedBoard", [](Grids&) {}, true},
        RuleCase{"OneEmptyCell", [](Grids& g) { g.writes[4][4] = 0; }, false},
        // Two blanks of column 2 in one box swapped: rows 0 and 1 each repeat a digit; the column
        // and the box still hold 1..9.
        RuleCase{"RepeatInARow", [](Grids& g) { std::swap(g.writes[2][0], g.writes[2][1]); }, false},
        RuleCase{"RepeatOnlyInABox", latinSquare, false},
        RuleCase{"ValidCompletionOtherThanTheStoredSolution", secondSolution, true},
        RuleCase{"ValueAboveNine", [](Grids& g) { g.writes[4][4] = 10; }, false},
        RuleCase{"NegativeValue", [](Grids& g) { g.writes[4][4] = -3; }, false},
        RuleCase{"GivenMarkOnABlankCell", [](Grids& g) { g.writes[4][4] = -1; }, false},
        RuleCase{"HugeGiven", [](Grids& g) { g.givens[0][0] = 1000; }, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(RuleCheckGroupsTest, EachRuleTestFailsExactlyTheGroupsItCovers) {
  struct Case {
    const char* name;
    std::function<void(Grids&)> change;
    bool rowsOk, columnsOk, boxesOk;
  };
  const Case cases[] = {
      {"swap in a column and a box", [](Grids& g) { std::swap(g.writes[2][0], g.writes[2][1]); }, false, true, true},
      {"swap in a row and a box", [](Grids& g) { std::swap(g.writes[1][1], g.writes[2][1]); }, true, false, true},
      {"Latin square", latinSquare, true, true, false},
  };
  CheckGameOver* checker = CheckGameOver::getInstance();
  for (const Case& c : cases) {
    Grids g = wonBoard();
    c.change(g);
    checker->mergeTwoArray(g.givens, g.writes);
    EXPECT_TRUE(checker->m_bIsRight) << c.name;
    EXPECT_EQ(checker->checkRowIsRight(), c.rowsOk) << c.name;
    EXPECT_EQ(checker->checkListIsRight(), c.columnsOk) << c.name;
    EXPECT_EQ(checker->checkSmallNineIsRight(), c.boxesOk) << c.name;
  }
}

TEST(RuleCheckGroupsTest, TheMergeStopsAtTheFirstEmptyCell) {
  Grids g = wonBoard();
  g.writes[2][0] = 0;
  CheckGameOver* checker = CheckGameOver::getInstance();
  checker->mergeTwoArray(g.givens, g.writes);
  EXPECT_FALSE(checker->m_bIsRight);
  EXPECT_EQ(checker->m_nAllNums[1][8], solutionAt(1, 8));
  EXPECT_EQ(checker->m_nAllNums[2][1], 0);
  // A later check starts afresh.
  EXPECT_TRUE(checker->checkIsAllRight(wonBoard().givens, wonBoard().writes));
}

class ProgressRecountTest : public BoardFixture {};

TEST_F(ProgressRecountTest, TheBarShowsTheTruncatedShareOfFilledBlanks) {
  struct Case {
    int filled;
    float width;  // on a 640 wide window
  };
  // 25 of 51 is 49.02 %, shown as 49 % of the width.
  const Case cases[] = {{0, 0}, {1, 6.4f}, {25, 313.6f}, {50, 627.2f}, {51, 640}};
  for (const Case& c : cases) {
    int left = c.filled;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (board_->m_nGameNums[x][y] != 0) continue;
        board_->m_nWriteNum[x][y] = left-- > 0 ? solutionAt(x, y) : 0;
      }
    }
    EXPECT_EQ(board_->checkIsWriteALl(), c.filled == 51) << c.filled;
    EXPECT_EQ(board_->m_nWriteCount, c.filled);
    EXPECT_NEAR(progressWidth(), c.width, 0.01f) << c.filled;
    EXPECT_EQ(board_->m_pProgress->contentSize().height, 16) << c.filled;
  }
}

TEST_F(ProgressRecountTest, AFullBoardWithAWrongDigitIsNotAWin) {
  fillSolutionExcept({});
  ASSERT_TRUE(board_->checkIsWriteALl());
  board_->m_nWriteNum[2][0] = 5;
  EXPECT_FALSE(board_->checkIsWriteALl());
  EXPECT_EQ(board_->m_nWriteCount, 51);
}

}  // namespace
