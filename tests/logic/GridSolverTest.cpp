// Tests of the exhaustive solver and the random full grids the generator starts from.
#include "GridText.h"
#include "logic/GridSolver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace logic {
namespace {

bool isValidFullGrid(const Grid& g) {
  for (int h = 0; h < kHouses; ++h) {
    unsigned seen = 0;
    for (int c : kGeometry.houses[h]) seen |= g[c] ? 1u << g[c] : 0;
    if (seen != 0x3fe) return false;
  }
  return true;
}

const char* const kWikipediaPuzzle =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// The puzzle above with the givens at the listed cells removed.
std::string withoutCells(std::initializer_list<int> cells) {
  std::string s = kWikipediaPuzzle;
  for (int c : cells) s[c] = '.';
  return s;
}

struct CountCase {
  const char* name;
  std::string grid;
  int limit;
  int expected;
};

class GridSolverCount : public testing::TestWithParam<CountCase> {};

TEST_P(GridSolverCount, CountsSolutionsUpToTheLimit) {
  EXPECT_EQ(GridSolver::countSolutions(gridOf(GetParam().grid), GetParam().limit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridSolverCount,
    testing::Values(CountCase{"Unique", kWikipediaPuzzle, 2, 1},
                    // Without its first row the puzzle falls apart into many solutions.
                    CountCase{"Ambiguous", withoutCells({0, 1, 4}), 2, 2},
                    CountCase{"EmptyBoardStopsAtLimit", std::string(81, '.'), 5, 5},
                    // A second 5 in the first row.
                    CountCase{"ClashingGivens", "55" + std::string(kWikipediaPuzzle + 2), 2, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(GridSolver, WritesTheSolutionThatAgreesWithTheGivens) {
  Grid puzzle = gridOf(kWikipediaPuzzle);
  Grid solution{};
  ASSERT_EQ(GridSolver::countSolutions(puzzle, 1, &solution), 1);
  EXPECT_TRUE(isValidFullGrid(solution));
  for (int c = 0; c < kCells; ++c)
    if (puzzle[c]) {
      EXPECT_EQ(solution[c], puzzle[c]) << "cell " << c;
    }
}

TEST(GridSolver, RandomFullGridsAreValidAndFollowTheSeed) {
  std::mt19937_64 a(7), b(7), c(8);
  Grid first = GridSolver::randomFullGrid(a);
  EXPECT_TRUE(isValidFullGrid(first));
  EXPECT_EQ(first, GridSolver::randomFullGrid(b));
  EXPECT_NE(first, GridSolver::randomFullGrid(c));
  EXPECT_NE(first, GridSolver::randomFullGrid(a));
}

}  // namespace
}  // namespace logic
