// Writing and reading the puzzle file, and the text form of its grid lines.
#include "puzzles/PuzzleDatabase.h"
#include "puzzles/PuzzleGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace puzzles {
namespace {

using namespace logic;

// Tests the puzzle file at two scales: parseLine and formatLine on one grid row, write and read on
// whole LevelTables. The literal texts check only whether parseLine accepts them; the round trips
// send built data both ways and compare it with what went in. The file tests use the test temp
// directory, and a fixed generator seed keeps the stored records repeatable.
struct LineCase {
  const char* text;
  bool valid;
};

class PuzzleDatabaseLine : public testing::TestWithParam<LineCase> {};

TEST_P(PuzzleDatabaseLine, AcceptsOnlyNineCommaSeparatedDigits) {
  Grid g{};
  EXPECT_EQ(PuzzleDatabase::parseLine(GetParam().text, 3, g), GetParam().valid);
}

// The refused texts are one digit short, end in a comma, hold a two-digit number, use a semicolon
// or are empty.
INSTANTIATE_TEST_SUITE_P(Lines, PuzzleDatabaseLine,
                         testing::Values(LineCase{"0,3,0,0,7,0,0,0,9", true}, LineCase{"1,2,3,4,5,6,7,8,9", true},
                                         LineCase{"0,3,0,0,7,0,0,0", false}, LineCase{"0,3,0,0,7,0,0,0,9,", false},
                                         LineCase{"0,3,0,0,7,0,0,0,10", false}, LineCase{"0;3,0,0,7,0,0,0,9", false},
                                         LineCase{"", false}));

TEST(PuzzleDatabase, LinesRoundTripThroughTheirText) {
  Grid g{};
  // 7 and 10 share no factor, so the values cycle through all ten digits, and row r starts at 3r
  // mod 10 (0, 3, 6, 9, ...), which makes a swapped row show.
  for (int c = 0; c < kCells; ++c) g[c] = static_cast<std::uint8_t>((c * 7) % 10);
  Grid back{};
  for (int row = 0; row < 9; ++row) ASSERT_TRUE(PuzzleDatabase::parseLine(PuzzleDatabase::formatLine(g, row).c_str(), row, back));
  EXPECT_EQ(back, g);
  EXPECT_EQ(PuzzleDatabase::formatLine(g, 0), "0,7,4,1,8,5,2,9,6");
}

TEST(PuzzleDatabase, ReadsBackWhatItWroteInOrder) {
  LevelTables levels;
  PuzzleGenerator gen(3);
  for (int l = 0; l < kLevelCount; ++l) {
    // Level l gets l + 1 records, so tables that trade places differ in size.
    for (int i = 0; i < l + 1; ++i) {
      PuzzleRecord r;
      r.puzzle = gen.next(&r.solution);
      levels[l].push_back(r);
    }
  }
  levels[2].clear();  // an empty level must survive as an empty table
  std::string path = testing::TempDir() + "puzzle_database_roundtrip.db";
  ASSERT_TRUE(PuzzleDatabase::write(path, levels));
  ASSERT_TRUE(PuzzleDatabase::write(path, levels));  // replaces, never appends
  LevelTables back;
  ASSERT_TRUE(PuzzleDatabase::read(path, back));
  for (int l = 0; l < kLevelCount; ++l) {
    ASSERT_EQ(back[l].size(), levels[l].size()) << "level " << l;
    for (size_t i = 0; i < levels[l].size(); ++i) {
      EXPECT_EQ(back[l][i].puzzle, levels[l][i].puzzle);
      EXPECT_EQ(back[l][i].solution, levels[l][i].solution);
    }
  }
  std::remove(path.c_str());
}

TEST(PuzzleDatabase, ReadingAMissingFileFails) {
  LevelTables levels;
  EXPECT_FALSE(PuzzleDatabase::read(testing::TempDir() + "no_such_puzzle_file.db", levels));
}

}  // namespace
}  // namespace puzzles
