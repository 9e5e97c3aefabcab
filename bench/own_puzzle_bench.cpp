// Play on a puzzle of one's own, from the press to the first frame of the board: the check for one
// solution, the grade and the board drawn, for every shipped puzzle (pasted into entry mode) and for
// famous hard puzzles. The goal is a worst case of 100 ms; the counters give the worst and the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "board/GameScene.h"
#include "board/StepRecord.h"
#include "engine/core/Counted.h"
#include "engine/core/SoundBoard.h"
#include "logic/PuzzleText.h"
#include "puzzles/PuzzleDatabase.h"

namespace {

// Puzzles known for being hard, each with one solution.
const char* const kFamousHard[] = {
    // Arto Inkala's, printed in 2012 as the world's hardest.
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..",
    // AI Escargot.
    "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..",
    // Easter Monster.
    "1.......2.9.4...5...6...7...5.9.3.......7.......85..4.7.....6...3...9.8...2.....1",
    // Seventeen givens laid out against solvers that guess in reading order.
    "..............3.85..1.2.......5.7.....4...1...9.......5......73..2.1........4...9",
    // One more that needs forcing chains here.
    "12.3....435....1....4........54..2..6...7.........8.9...31..5.......9.7.....6...8",
};

const puzzles::LevelTables& shippedPuzzles() {
  static const puzzles::LevelTables levels = [] {
    puzzles::LevelTables t;
    if (!puzzles::PuzzleDatabase::read(std::string(SUDOKU_SOURCE_DIR) + "/Resources/mvsd_data.db", t))
      std::fprintf(stderr, "own_puzzle_bench: cannot read Resources/mvsd_data.db\n");
    return t;
  }();
  return levels;
}

// A board in entry mode on a headless engine, as the main menu's "Your puzzle" leaves it.
struct EntryBoard {
  HeadlessEngine engine{"own-puzzle-bench"};
  GameScene* board = nullptr;
  EntryBoard() {
    board = GameScene::createLayer();
    eng::Engine::get().runningStage()->addChild(board, 5);
    board->initEntry();
    eng::Engine::get().frame(1.0f / 60);
  }
};

std::unique_ptr<EntryBoard>& holder() {
  static std::unique_ptr<EntryBoard> b;
  return b;
}

EntryBoard& entry() {
  if (!holder()) holder() = std::make_unique<EntryBoard>();
  return *holder();
}

// Pastes each text, presses Play and draws a frame; the press-to-frame times go to the counters.
void playEach(benchmark::State& state, const std::vector<std::string>& texts) {
  if (texts.empty()) {
    state.SkipWithError("no puzzles");
    return;
  }
  EntryBoard& e = entry();
  for (auto _ : state) {
    double worst = 0;
    double total = 0;
    int refused = 0;
    for (const std::string& text : texts) {
      e.board->restartEntry();
      e.board->pasteText(text);
      eng::Engine::get().frame(1.0f / 60);
      const auto start = std::chrono::steady_clock::now();
      e.board->_PlayEntryCallBack(nullptr);
      eng::Engine::get().frame(1.0f / 60);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (e.board->m_bEntryMode) ++refused;
      worst = std::max(worst, ms);
      total += ms;
      eng::ReleasePool::shared().drain();
      eng::SoundBoard::shared().clearPlayed();
      StepRecord::getInstance()->clearUserStep();
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = total / static_cast<double>(texts.size());
    state.counters["refused"] = refused;
  }
}

void BM_PlayShippedLevel(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const puzzles::PuzzleRecord& r : shippedPuzzles()[state.range(0)]) texts.push_back(logic::PuzzleText::line(r.puzzle));
  playEach(state, texts);
}

void BM_PlayFamousHard(benchmark::State& state) {
  playEach(state, std::vector<std::string>(std::begin(kFamousHard), std::end(kFamousHard)));
}

}  // namespace

BENCHMARK(BM_PlayShippedLevel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFamousHard)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  holder().reset();
  return 0;
}
