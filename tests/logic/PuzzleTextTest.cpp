// The puzzle reader: every form of the shared table, the one-puzzle reading and the one-line form.
#include "logic/PuzzleText.h"

#include "logic/GridText.h"
#include "logic/PuzzleTextCases.h"

#include <gtest/gtest.h>

namespace logic {
namespace {

// Carries no state of its own; each table row arrives through GetParam and stands as a separate
// test.
class ReadingPuzzleText : public testing::TestWithParam<PuzzleTextCase> {};

TEST_P(ReadingPuzzleText, GivesEachPuzzleOrItsRefusal) {
  const PuzzleTextCase& c = GetParam();
  const std::vector<PuzzleRead> reads = PuzzleText::readAll(c.text);
  // Checked first because the loop indexes both lists together. A text of comments alone must give
  // zero reads, and then the loop does not run.
  ASSERT_EQ(reads.size(), c.reads.size());
  for (size_t i = 0; i < reads.size(); ++i) {
    EXPECT_EQ(reads[i].error, c.reads[i].error) << "puzzle " << i + 1;
    // An empty expected error means the puzzle must read; only then are its cells and grid
    // compared.
    if (c.reads[i].error.empty()) {
      EXPECT_EQ(reads[i].cells, c.reads[i].cells) << "puzzle " << i + 1;
      EXPECT_EQ(reads[i].grid, gridOf(c.reads[i].cells)) << "puzzle " << i + 1;
    } else {
      // Grid{} is all zeros, so cells read before the refusal must not remain in the grid.
      EXPECT_EQ(reads[i].grid, Grid{}) << "a refused puzzle has no givens";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingPuzzleText, testing::ValuesIn(puzzleTextCases()),
                         [](const testing::TestParamInfo<PuzzleTextCase>& info) { return std::string(info.param.name); });

TEST(PuzzleText, ReadOneRefusesATextWithNoneOrSeveral) {
  // Where readAll returns an empty list, readOne must return an error.
  EXPECT_EQ(PuzzleText::readOne("# only a comment\n").error, "no puzzle in the text");
  EXPECT_EQ(PuzzleText::readOne(kTablePuzzle + "\n" + kTablePuzzle).error, "2 puzzles in the text, one was expected");
  const PuzzleRead one = PuzzleText::readOne("\n" + kTablePuzzle + "\n\n");
  EXPECT_TRUE(one.ok());
  EXPECT_EQ(one.grid, gridOf(kTablePuzzle));
}

TEST(PuzzleText, LineWritesBlanksAsDotsAndReadsBackTheSameGrid) {
  const Grid g = gridOf(kTablePuzzle);
  EXPECT_EQ(PuzzleText::line(g), kTablePuzzle);
  // gridOf maps '.' to 0, and line must map it back.
  EXPECT_EQ(PuzzleText::readOne(PuzzleText::line(g)).grid, g);
}

}  // namespace
}  // namespace logic
