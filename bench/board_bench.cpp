// The cost of the board's busiest handlers: one digit written through the number pad with all its
// feedback and checks (and erased back), and one fill of every cell's candidates, beside a plain
// loop over the 81 cells in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "HeadlessEngine.h"
#include "board/GameScene.h"
#include "board/StepRecord.h"
#include "engine/core/Counted.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "engine/core/Touch.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

// A real puzzle with 51 blanks, as screen rows ('0' blank).
const char* const kPuzzle[9] = {
    "530070000", "600195000", "098000060", "800060003", "400803001",
    "700020006", "060000280", "000419005", "000080079",
};

// The engine as the tests run it headless, with a board on the stage showing the puzzle above.
struct HeadlessBoard {
  HeadlessEngine engine{"board-bench"};
  HeadlessBoard() {
    board = GameScene::createLayer();
    eng::Engine::get().runningStage()->addChild(board, 5);
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) board->m_nGameNums[x][y] = kPuzzle[y][x] - '0';
    }
    board->drawNumsBasic();
    eng::Engine::get().frame(1.0f / 60);
  }
  // What a frame does after the handlers: drop what they released, forget the played sounds.
  void settle() {
    eng::ReleasePool::shared().drain();
    eng::SoundBoard::shared().clearPlayed();
    if (StepRecord::getInstance()->m_vecUserStep.size() > 4096) StepRecord::getInstance()->clearUserStep();
  }

  eng::Touch touchOn(int x, int y) const {
    eng::Touch t;
    const eng::Rect r = board->m_pFrame[x][y]->boundingBox();
    t.location = eng::Point2{r.midX(), r.midY()};
    t.startLocation = t.previousLocation = t.location;
    return t;
  }
  eng::Node* button(int menuTag, int tag) const { return board->childByTag(menuTag)->childByTag(tag); }

  GameScene* board = nullptr;
};

// Set up on first use and torn down at the end of main, before the engine's own statics go.
std::unique_ptr<HeadlessBoard>& boardHolder() {
  static std::unique_ptr<HeadlessBoard> b;
  return b;
}

HeadlessBoard& headless() {
  if (!boardHolder()) boardHolder() = std::make_unique<HeadlessBoard>();
  return *boardHolder();
}

// Select the blank (2,0), write its 4 from the pad, select it again and press 4 to erase it: two
// touches and two pad presses with the undo steps, mark pruning, repeat test, line and ninth-copy
// checks and progress recounts they bring.
void BM_PadDigitWriteAndErase(benchmark::State& state) {
  HeadlessBoard& h = headless();
  const eng::Touch cell = h.touchOn(2, 0);
  eng::Node* four = h.button(52, 4 + 11);
  for (auto _ : state) {
    h.board->onTouchBegan(cell);
    h.board->_numCallBack(four);
    h.board->onTouchBegan(cell);
    h.board->_numCallBack(four);
    h.settle();
  }
  if (h.board->m_nWriteNum[2][0] != 0) state.SkipWithError("the digit was not erased back");
}

// The fill button: clear every mark, then give each of the 51 empty cells its candidates.
void BM_FillAllCandidates(benchmark::State& state) {
  HeadlessBoard& h = headless();
  eng::Node* fill = h.button(51, 32);
  for (auto _ : state) {
    h.board->_functionCallBack(fill);
    h.settle();
  }
}

// The reference: one plain pass over the 81 cells of the board, counting the empty ones.
void BM_PlainLoopOver81Cells(benchmark::State& state) {
  HeadlessBoard& h = headless();
  for (auto _ : state) {
    int empty = 0;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) empty += h.board->m_nWriteNum[x][y] == 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(empty);
  }
}

BENCHMARK(BM_PadDigitWriteAndErase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillAllCandidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOver81Cells)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  boardHolder().reset();
  return 0;
}
