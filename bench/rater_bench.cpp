// Puzzles per second of our human-style rater against qqwing's solve-and-rate, on each level of the
// shipped puzzle file, in the same run.
#include "logic/HumanRater.h"
#include "puzzles/PuzzleDatabase.h"

#include <benchmark/benchmark.h>
#include <qqwing.hpp>

#include <cstdio>
#include <string>

namespace {

const puzzles::LevelTables& shippedPuzzles() {
  static const puzzles::LevelTables levels = [] {
    puzzles::LevelTables t;
    if (!puzzles::PuzzleDatabase::read(std::string(SUDOKU_SOURCE_DIR) + "/Resources/mvsd_data.db", t))
      std::fprintf(stderr, "rater_bench: cannot read Resources/mvsd_data.db\n");
    return t;
  }();
  return levels;
}

void BM_HumanRater(benchmark::State& state) {
  const auto& rows = shippedPuzzles()[state.range(0)];
  if (rows.empty()) {
    state.SkipWithError("no puzzles");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    logic::Rating r = logic::HumanRater::rate(rows[i].puzzle);
    benchmark::DoNotOptimize(r.level);
    i = (i + 1) % rows.size();
  }
  state.counters["puzzles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// qqwing solves with its own small set of techniques plus guessing and grades from what it used.
void BM_QqwingSolveAndRate(benchmark::State& state) {
  const auto& rows = shippedPuzzles()[state.range(0)];
  if (rows.empty()) {
    state.SkipWithError("no puzzles");
    return;
  }
  size_t i = 0;
  int cells[81];
  for (auto _ : state) {
    for (int c = 0; c < 81; ++c) cells[c] = rows[i].puzzle[c];
    qqwing::SudokuBoard board;
    board.setRecordHistory(true);
    board.setPuzzle(cells);
    board.solve();
    benchmark::DoNotOptimize(board.getDifficulty());
    i = (i + 1) % rows.size();
  }
  state.counters["puzzles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_HumanRater)->DenseRange(0, 4)->ArgName("level");
BENCHMARK(BM_QqwingSolveAndRate)->DenseRange(0, 4)->ArgName("level");

BENCHMARK_MAIN();
