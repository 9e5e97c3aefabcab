// Time to a hint: the explained steps to the next placement from every position along the solves of
// the shipped puzzles, per level (level 5: the famous hard puzzles), median and worst processor
// time, and the worst position's 81 digits; beside the exhaustive solver on the same positions, the cost of a
// hint that only fills in a cell.
#include "FamousPuzzles.h"
#include "logic/Explainer.h"
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "logic/StepText.h"
#include "puzzles/PuzzleDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const puzzles::LevelTables& shippedPuzzles() {
  static const puzzles::LevelTables levels = [] {
    puzzles::LevelTables t;
    if (!puzzles::PuzzleDatabase::read(std::string(SUDOKU_SOURCE_DIR) + "/Resources/mvsd_data.db", t))
      std::fprintf(stderr, "hint_bench: cannot read Resources/mvsd_data.db\n");
    return t;
  }();
  return levels;
}

// Every position along each puzzle's solve, as a player who fills cells in the rater's order would
// ask for a hint there: the start, then the board after each step that placed a digit.
std::vector<logic::Grid> positionsAlong(const logic::Grid& puzzle) {
  std::vector<logic::Step> steps;
  logic::HumanRater::rate(puzzle, &steps);
  std::vector<logic::Grid> out{puzzle};
  logic::Grid g = puzzle;
  for (const logic::Step& s : steps) {
    if (s.placements.empty()) continue;
    for (const logic::Mark& m : s.placements) g[logic::cellIndex(m)] = static_cast<std::uint8_t>(m.digit);
    if (std::count(g.begin(), g.end(), 0) > 0) out.push_back(g);
  }
  return out;
}

// Made once per level: finding them means rating every puzzle of the level.
const std::vector<logic::Grid>& positions(int level) {
  static std::vector<logic::Grid> cache[logic::kLevelCount + 1];
  std::vector<logic::Grid>& out = cache[level];
  if (!out.empty()) return out;
  if (level == logic::kLevelCount) {
    for (const logic::FamousPuzzle& p : logic::kFamousPuzzles) {
      logic::Grid puzzle{};
      for (int i = 0; i < logic::kCells; ++i)
        puzzle[i] = static_cast<std::uint8_t>(p.grid[i] >= '1' && p.grid[i] <= '9' ? p.grid[i] - '0' : 0);
      for (const logic::Grid& g : positionsAlong(puzzle)) out.push_back(g);
    }
    return out;
  }
  for (const auto& row : shippedPuzzles()[level])
    for (const logic::Grid& g : positionsAlong(row.puzzle)) out.push_back(g);
  return out;
}

// Milliseconds of processor time this thread has used: the other programs of a shared machine do
// not count, as they would on a wall clock.
double threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

template <typename Call>
void timeEach(benchmark::State& state, Call call) {
  const std::vector<logic::Grid>& grids = positions(static_cast<int>(state.range(0)));
  std::vector<double> ms;
  std::size_t worst = 0;
  for (auto _ : state) {
    ms.clear();
    for (std::size_t i = 0; i < grids.size(); ++i) {
      double t0 = threadMilliseconds();
      call(grids[i]);
      ms.push_back(threadMilliseconds() - t0);
      if (ms.back() > ms[worst]) worst = i;
    }
  }
  if (!grids.empty()) {
    std::string digits;
    for (std::uint8_t d : grids[worst]) digits += static_cast<char>('0' + d);
    state.SetLabel("worst at " + digits);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["positions"] = static_cast<double>(ms.size());
  state.counters["median_us"] = ms.empty() ? 0 : 1000 * ms[ms.size() / 2];
  state.counters["worst_us"] = ms.empty() ? 0 : 1000 * ms.back();
}

void BM_TimeToHint(benchmark::State& state) {
  timeEach(state, [](const logic::Grid& g) {
    std::vector<logic::Step> steps = logic::stepsToNextPlacement(g);
    benchmark::DoNotOptimize(steps.data());
  });
}

void BM_SolverFillsACell(benchmark::State& state) {
  timeEach(state, [](const logic::Grid& g) {
    logic::Grid solution{};
    benchmark::DoNotOptimize(logic::GridSolver::countSolutions(g, 2, &solution));
  });
}

}  // namespace

BENCHMARK(BM_TimeToHint)->DenseRange(0, 5)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolverFillsACell)->DenseRange(0, 5)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
