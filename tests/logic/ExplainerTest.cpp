// The steps to the next placement, as the hint shows them: where they stop, and when there are none.
#include "GridText.h"
#include "logic/Explainer.h"
#include "logic/GridSolver.h"

#include <gtest/gtest.h>

#include <string>

namespace logic {
namespace {

const char* const kHard = "..2.3...8.....8....31.2.....6..5.27..1.....5.2.4.6..31....8.6.5.......13..531.4..";

TEST(Explainer, StepsEndAtTheFirstPlacementAndAgreeWithTheSolution) {
  Grid puzzle = gridOf(kHard);
  Grid solution{};
  // With a limit of 2, a count of 1 proves the solution unique, so every step below can be checked
  // against it.
  ASSERT_EQ(GridSolver::countSolutions(puzzle, 2, &solution), 1);
  std::vector<Step> steps = stepsToNextPlacement(puzzle);
  ASSERT_FALSE(steps.empty());
  // Steps before the last may only strike candidates; the first placement ends the list.
  for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_TRUE(steps[i].placements.empty()) << i;
  ASSERT_FALSE(steps.back().placements.empty());
  for (const Step& s : steps) {
    EXPECT_NE(s.technique, Technique::Count);
    EXPECT_FALSE(s.cells.empty());
    EXPECT_FALSE(s.textEn.empty());
    EXPECT_FALSE(s.textZh.empty());
    for (const Mark& m : s.placements) EXPECT_EQ(solution[m.row * 9 + m.col], m.digit);
    // Striking the solution's own digit from a cell would make the puzzle unsolvable, so no
    // elimination may name it.
    for (const Mark& m : s.eliminations) EXPECT_NE(solution[m.row * 9 + m.col], m.digit);
  }
}

TEST(Explainer, HiddenSingleIsNamedByItsHouseAndCell) {
  // The 8s of rows 2 and 3 and of columns 2 and 3 leave r1c1 the only place for the 8 of box 1.
  Grid g = gridOf("............8...........8...8...........................8........................");
  std::vector<Step> steps = stepsToNextPlacement(g);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].technique, Technique::HiddenSingle);
  EXPECT_EQ(steps[0].textEn, "In box 1, the 8 can only go in r1c1.");
  EXPECT_EQ(steps[0].textZh, "在第1宫中，8 只能填在 r1c1。");
  ASSERT_EQ(steps[0].placements.size(), 1u);
  EXPECT_EQ(steps[0].placements[0].row, 0);
  EXPECT_EQ(steps[0].placements[0].col, 0);
  EXPECT_EQ(steps[0].placements[0].digit, 8);
}

// A Normal position whose next placement needs a pointing pair first.
const char* const kEliminationFirst =
    "000500320390001840602000710000096134943157682061403597000005003030602008700008001";

// Tells whether a step strikes a candidate that is already in marks; row, column and digit must
// all match. Placements are not compared.
bool strikesAny(const Step& s, const std::vector<Mark>& marks) {
  for (const Mark& e : s.eliminations) {
    for (const Mark& m : marks) {
      if (e.row == m.row && e.col == m.col && e.digit == m.digit) return true;
    }
  }
  return false;
}

TEST(Explainer, KnownEliminationsAreNeverFoundAgain) {
  const Grid g = gridOf(kEliminationFirst);
  const std::vector<Step> fresh = stepsToNextPlacement(g);
  ASSERT_GE(fresh.size(), 2u);
  ASSERT_TRUE(fresh[0].placements.empty());
  const std::vector<Mark> known = fresh[0].eliminations;
  // The first step's eliminations go back in as already known, so the search resumes behind that
  // step and needs fewer steps to reach a placement.
  const std::vector<Step> resumed = stepsToNextPlacement(g, known);
  ASSERT_FALSE(resumed.empty());
  for (const Step& s : resumed) EXPECT_FALSE(strikesAny(s, known)) << s.textEn;
  EXPECT_LT(resumed.size(), fresh.size());
  EXPECT_FALSE(resumed.back().placements.empty());
}

TEST(Explainer, KnownMarksThatLeaveACellEmptyGiveNoSteps) {
  const Grid g = gridOf(kEliminationFirst);
  // r1c1 (open) loses every digit.
  std::vector<Mark> known;
  // With all nine digits struck, the open cell has no candidate left, a contradiction that must
  // yield an empty list rather than a misleading hint.
  for (int d = 1; d <= 9; ++d) known.push_back(Mark{0, 0, d});
  EXPECT_TRUE(stepsToNextPlacement(g, known).empty());
  // Marks of filled cells and out of range are passed over.
  const std::vector<Mark> stray = {Mark{0, 3, 1}, Mark{9, 0, 1}, Mark{0, 0, 0}};
  // r1c4 already holds a 5, row 9 lies past the last row 8, and 0 is no digit, so none of the
  // three marks may change the result.
  EXPECT_EQ(stepsToNextPlacement(g, stray).size(), stepsToNextPlacement(g).size());
}

TEST(Explainer, NoStepsForFullClashingOrUnsolvableGrids) {
  const char* const solved = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  EXPECT_TRUE(stepsToNextPlacement(gridOf(solved)).empty());
  // Two 5s in the first row clash directly.
  EXPECT_TRUE(stepsToNextPlacement(gridOf("55..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79")).empty());
  // The 1 at r1c3 repeats in no row, column or box, but the only solution has a 4 there, so this
  // grid is unsolvable without a visible clash.
  EXPECT_TRUE(stepsToNextPlacement(gridOf("531.7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79")).empty());
}

}  // namespace
}  // namespace logic
