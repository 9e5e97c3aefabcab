// The generator's puzzles: unique, minimal, true to their solution and fixed by the seed.
#include "ReferenceSolver.h"
#include "puzzles/PuzzleGenerator.h"

#include <gtest/gtest.h>

#include <set>

namespace puzzles {
namespace {

using namespace logic;

// Holds the generator to its promises, with a separate solver as the judge of uniqueness and
// minimality. For those checks asInts widens a Grid to the int array that countSolutions takes and
// fills. The remaining tests run generators side by side to compare their sequences, and compare
// stream seeds directly.
std::array<int, 81> asInts(const Grid& g) {
  std::array<int, 81> a{};
  for (int c = 0; c < kCells; ++c) a[c] = g[c];
  return a;
}

TEST(PuzzleGenerator, PuzzlesHaveOneSolutionAndNoClueToSpare) {
  PuzzleGenerator gen(99);
  for (int i = 0; i < 20; ++i) {
    Grid solution{};
    Grid puzzle = gen.next(&solution);
    std::array<int, 81> found{};
    ASSERT_EQ(reference::countSolutions(asInts(puzzle), 2, &found), 1);
    EXPECT_EQ(found, asInts(solution));
    for (int c = 0; c < kCells; ++c) {
      if (!puzzle[c]) continue;
      std::array<int, 81> fewer = asInts(puzzle);
      fewer[c] = 0;
      // Counting stops at the limit, so 2 means two or more: without this clue the puzzle is no
      // longer unique.
      EXPECT_EQ(reference::countSolutions(fewer, 2, nullptr), 2) << "clue at " << c << " can go";
    }
  }
}

TEST(PuzzleGenerator, TheSeedFixesTheWholeSequence) {
  PuzzleGenerator a(5), b(5), c(6);
  for (int i = 0; i < 5; ++i) {
    Grid fromA = a.next(nullptr);
    EXPECT_EQ(fromA, b.next(nullptr));
    EXPECT_NE(fromA, c.next(nullptr));
  }
}

TEST(PuzzleGenerator, StreamSeedsDifferForEveryIndexAndMaster) {
  std::set<std::uint64_t> seeds;
  for (std::uint64_t master : {0ULL, 1ULL, 20261223ULL})
    for (long long i = 0; i < 1000; ++i) seeds.insert(PuzzleGenerator::streamSeed(master, i));
  // 3 masters times 1000 indexes make 3000 insertions, and the set drops duplicates, so a single
  // clash would leave 2999.
  EXPECT_EQ(seeds.size(), 3000u);
  EXPECT_EQ(PuzzleGenerator::streamSeed(7, 3), PuzzleGenerator::streamSeed(7, 3));
}

}  // namespace
}  // namespace puzzles
