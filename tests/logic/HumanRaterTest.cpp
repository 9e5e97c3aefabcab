// The rating loop on whole puzzles: known puzzles, sound steps, and levels that survive relabelling.
#include "FamousPuzzles.h"
#include "GridText.h"
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "puzzles/PuzzleGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logic {
namespace {

struct KnownPuzzle {
  const char* name;
  const char* grid;
  int level;
};

class KnownPuzzleRating : public testing::TestWithParam<KnownPuzzle> {};

TEST_P(KnownPuzzleRating, GetsItsKnownLevelAndTheRightSolution) {
  Grid puzzle = gridOf(GetParam().grid);
  Rating r = HumanRater::rate(puzzle);
  EXPECT_EQ(r.level, GetParam().level);
  Grid expected{};
  ASSERT_EQ(GridSolver::countSolutions(puzzle, 2, &expected), 1);
  EXPECT_EQ(r.solution, expected);
  EXPECT_TRUE(r.solved);
  EXPECT_EQ(r.uses[static_cast<int>(Technique::Trial)], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, KnownPuzzleRating,
    testing::Values(
        // Newspaper-style puzzle that falls to singles alone.
        KnownPuzzle{"Wikipedia", "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79",
                    kEasy},
        // Famous puzzles made to defeat pattern-based solving: solved by nested nets, no guess.
        KnownPuzzle{"AiEscargot", "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..",
                    kBeyondCrazy},
        KnownPuzzle{"Inkala2012", "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..",
                    kBeyondCrazy},
        KnownPuzzle{"EasterMonster", "1.......2.9.4...5...6...7...5.9.3.......7.......85..4.7.....6...3...9.8...2.....1",
                    kBeyondCrazy}),
    [](const testing::TestParamInfo<KnownPuzzle>& info) { return std::string(info.param.name); });

// A fixed sample of generated puzzles, spread over all levels.
const std::vector<Grid>& samplePuzzles() {
  static const std::vector<Grid> puzzles = [] {
    std::vector<Grid> v;
    puzzles::PuzzleGenerator gen(12345);
    for (int i = 0; i < 300; ++i) v.push_back(gen.next(nullptr));
    return v;
  }();
  return puzzles;
}

TEST(HumanRater, NoStepEverContradictsTheSolution) {
  int levelsSeen[kLevelCount] = {};
  for (const Grid& puzzle : samplePuzzles()) {
    Grid solution{};
    ASSERT_EQ(GridSolver::countSolutions(puzzle, 2, &solution), 1);
    CandidateGrid g;
    ASSERT_TRUE(g.load(puzzle));
    Technique t;
    while (g.emptyCount() > 0 && (t = HumanRater::step(g)) != Technique::Count) {
      for (int c = 0; c < kCells; ++c) {
        bool fine = g.value(c) ? g.value(c) == solution[c] : g.has(c, solution[c]);
        ASSERT_TRUE(fine) << techniqueName(t) << " broke cell " << c;
      }
    }
    ++levelsSeen[HumanRater::rate(puzzle).level];
  }
  // The sample only means something if it reaches the hard techniques.
  for (int l = kEasy; l <= kCrazy; ++l) EXPECT_GT(levelsSeen[l], 0) << levelName(l);
}

TEST(HumanRater, LevelIsTheLevelOfTheHardestTechniqueUsed) {
  for (const Grid& puzzle : samplePuzzles()) {
    Rating r = HumanRater::rate(puzzle);
    int hardest = kEasy;
    for (int t = 0; t < kTechniqueCount; ++t)
      if (r.uses[t] > 0) hardest = std::max<int>(hardest, techniqueLevel(static_cast<Technique>(t)));
    EXPECT_EQ(r.level, hardest);
    ASSERT_NE(r.hardest, Technique::Count);
    EXPECT_GT(r.uses[static_cast<int>(r.hardest)], 0);
    // Crazy means forcing chains, and no generated puzzle of the sample needs more.
    int crazyUses = r.uses[static_cast<int>(Technique::CellForcingChain)] +
                    r.uses[static_cast<int>(Technique::RegionForcingChain)] +
                    r.uses[static_cast<int>(Technique::ContradictionForcingChain)];
    EXPECT_EQ(crazyUses > 0, r.level == kCrazy);
  }
}

// The same puzzle seen through a symmetry of the board: transposed, bands and stacks swapped,
// digits relabelled.
Grid transformed(const Grid& g) {
  static constexpr int rowMap[9] = {6, 8, 7, 0, 2, 1, 3, 5, 4};
  static constexpr int colMap[9] = {2, 1, 0, 8, 7, 6, 5, 4, 3};
  static constexpr int digitMap[10] = {0, 4, 9, 1, 7, 2, 8, 3, 6, 5};
  Grid out{};
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) out[colMap[c] * 9 + rowMap[r]] = static_cast<std::uint8_t>(digitMap[g[r * 9 + c]]);
  return out;
}

TEST(HumanRater, LevelDoesNotDependOnHowTheBoardIsTurnedOrLabelled) {
  int differ = 0;
  for (const Grid& puzzle : samplePuzzles()) {
    differ += HumanRater::rate(puzzle).level != HumanRater::rate(transformed(puzzle)).level;
  }
  EXPECT_EQ(differ, 0);
}

TEST(HumanRater, FamousHardPuzzlesAreSolvedBySoundStepsWithoutAGuess) {
  for (const FamousPuzzle& p : kFamousPuzzles) {
    Grid puzzle = gridOf(p.grid);
    Grid solution{};
    ASSERT_EQ(GridSolver::countSolutions(puzzle, 2, &solution), 1) << p.name;
    std::vector<Step> steps;
    Rating r = HumanRater::rate(puzzle, &steps);
    EXPECT_TRUE(r.solved) << p.name;
    EXPECT_EQ(r.level, kBeyondCrazy) << p.name;
    EXPECT_EQ(r.solution, solution) << p.name;
    for (const Step& s : steps) {
      EXPECT_NE(s.technique, Technique::Trial) << p.name;
      for (const Mark& m : s.placements) EXPECT_EQ(solution[m.row * 9 + m.col], m.digit) << p.name << ": " << s.textEn;
      for (const Mark& m : s.eliminations) EXPECT_NE(solution[m.row * 9 + m.col], m.digit) << p.name << ": " << s.textEn;
    }
  }
}

TEST(HumanRater, TrialFinishesOnlyWhenAskedFor) {
  // Four cells that could swap two digits: two solutions, so no sound step places any of them.
  Grid open = gridOf("534..8912672195348198342567859..1423426853791713924856961537284287419635345286179");
  Rating plain = HumanRater::rate(open);
  EXPECT_FALSE(plain.solved);
  EXPECT_EQ(plain.level, kBeyondCrazy);
  EXPECT_EQ(plain.uses[static_cast<int>(Technique::Trial)], 0);
  std::vector<Step> steps;
  Rating guessed = HumanRater::rate(open, &steps, true);
  EXPECT_TRUE(guessed.solved);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().technique, Technique::Trial);
}

TEST(HumanRater, ContradictoryGivensGetNoLevel) {
  Grid clash = gridOf("55..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79");
  Rating r = HumanRater::rate(clash);
  EXPECT_EQ(r.level, -1);
  EXPECT_FALSE(r.solved);
  // No two givens clash, but r0c2 must be 4 in the only solution of the puzzle without the extra 1.
  Grid none = gridOf("531.7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79");
  EXPECT_EQ(GridSolver::countSolutions(none, 1), 0);
  EXPECT_EQ(HumanRater::rate(none).level, -1);
}

}  // namespace
}  // namespace logic
