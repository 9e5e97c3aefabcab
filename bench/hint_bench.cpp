// Time to a hint: the explained steps to the next placement from positions of the shipped puzzles,
// per level, median and worst; beside the exhaustive solver on the same positions, the cost of a
// hint that only fills in a cell.
#include "logic/Explainer.h"
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "logic/StepText.h"
#include "puzzles/PuzzleDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Every few placements along each puzzle's solve, as a player who fills cells in the rater's order
// would ask for a hint there; the start position always.
constexpr int kEveryPlacements = 8;

// Made once per level: finding them means rating every puzzle of the level.
const std::vector<logic::Grid>& positions(int level) {
  static std::vector<logic::Grid> cache[logic::kLevelCount];
  std::vector<logic::Grid>& out = cache[level];
  if (!out.empty()) return out;
  for (const auto& row : shippedPuzzles()[level]) {
    std::vector<logic::Step> steps;
    logic::HumanRater::rate(row.puzzle, &steps);
    logic::Grid g = row.puzzle;
    out.push_back(g);
    int placed = 0;
    for (const logic::Step& s : steps) {
      for (const logic::Mark& m : s.placements) g[logic::cellIndex(m)] = static_cast<std::uint8_t>(m.digit);
      placed += static_cast<int>(s.placements.size());
      if (!s.placements.empty() && placed % kEveryPlacements == 0 && placed < 60) out.push_back(g);
    }
  }
  return out;
}

template <typename Call>
void timeEach(benchmark::State& state, Call call) {
  const std::vector<logic::Grid>& grids = positions(static_cast<int>(state.range(0)));
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const logic::Grid& g : grids) {
      auto t0 = std::chrono::steady_clock::now();
      call(g);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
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

BENCHMARK(BM_TimeToHint)->DenseRange(0, 4)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolverFillsACell)->DenseRange(0, 4)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
