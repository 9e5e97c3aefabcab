// Opening the saved-games and solved-puzzles lists with 1,000 records and deleting record 0 of
// 1,000, each beside the same number of plain settings-store reads in the same run; opening
// the saved-games list whose counter says 2,000,000 over 10 real records, beside a list of 10; and
// the saved-games list at 10, 1,000 and 10,000 records: its first opening after the store opens
// (with the heap it adds), one scrolled frame, and one more Save.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "HeadlessEngine.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Button.h"
#include "engine/core/Counted.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

namespace {

constexpr int kRecords = 1000;
// Keys read per record when a row is built: the saved game's 6 fields (its 9 lines are not shown)
// and the solved record's 5.
constexpr int kSavedFieldsShown = 6;
constexpr int kPassFields = 5;
// Keys read and written per record moved by a deletion: every field of a saved game.
constexpr int kSavedFields = 15;

// The engine headless, with the atlases the lists draw from.
struct HeadlessGame {
  HeadlessGame() {
    if (!eng::AtlasCache::shared().addAtlas("gameBtn/gameBtn0.plist")) std::abort();
    if (!eng::AtlasCache::shared().addAtlas("gameDecorate/gameDecorate0.plist")) std::abort();
  }
  HeadlessEngine engine{"record-list-bench"};
};

// Set up on first use and torn down at the end of main, before the engine's own statics go.
std::unique_ptr<HeadlessGame>& gameHolder() {
  static std::unique_ptr<HeadlessGame> g;
  return g;
}

HeadlessGame& game() {
  if (!gameHolder()) gameHolder() = std::make_unique<HeadlessGame>();
  return *gameHolder();
}

TSavedGame savedRecord(int i) {
  TSavedGame g;
  g.nDif = i % 5;
  g.nId = i;
  g.date = "2024/5/17";
  g.hour = "21:4";
  g.nUsedTime = 3 * i;
  g.nProgress = i % 101;
  for (auto& row : g.rows) row = "-1,0,3,0,-1,0,7,0,-1";
  return g;
}

// Stores exactly kRecords saved games and kRecords solved records.
void fillStore() {
  game();
  eng::SettingsStore::Batch batch;
  while (StoredKeys::savedGameCount().read() > 0) RecordLists::removeSavedGame(StoredKeys::savedGameCount().read() - 1);
  while (StoredKeys::passCount().read() > 0) RecordLists::removePassRecord(StoredKeys::passCount().read() - 1);
  for (int i = 0; i < kRecords; ++i) {
    RecordLists::saveGame(savedRecord(i));
    RecordLists::addPassRecord(TPassRecord{i % 5, i, "2024/5/17", "21:4", 5 * i});
  }
}

// Opens the list on the stage, lets one frame draw it, and closes it again.
template <typename List>
void openAndClose() {
  List* list = List::createLayer();
  eng::Engine::get().runningStage()->addChild(list, 20);
  eng::Engine::get().frame(1.0f / 60, true);
  list->removeFromParent();
  eng::Engine::get().frame(1.0f / 60);
}

template <typename List>
void BM_OpenList(benchmark::State& state) {
  fillStore();
  for (auto _ : state) openAndClose<List>();
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_OpenSavedGamesList(benchmark::State& state) { BM_OpenList<GameLoadNoEnd>(state); }
void BM_OpenSolvedPuzzlesList(benchmark::State& state) { BM_OpenList<GamePassShow>(state); }

// Deleting row 0 through its delete button: every later record moves down by one in one batch.
template <typename List>
void BM_DeleteFirstRecord(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fillStore();
    List* list = List::createLayer();
    eng::Engine::get().runningStage()->addChild(list, 20);
    // Row 0 is at the bottom of the content: scrolled into view as the player would.
    list->m_pScrollView->setContentOffsetY(0);
    auto* button = static_cast<eng::Button*>(list->m_pRowLayer->childByTag(0)->childByTag(5)->childByTag(4));
    state.ResumeTiming();
    button->activate();
    state.PauseTiming();
    list->removeFromParent();
    eng::Engine::get().frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kRecords - 1));
}

void BM_DeleteFirstSavedGame(benchmark::State& state) { BM_DeleteFirstRecord<GameLoadNoEnd>(state); }
void BM_DeleteFirstSolvedRecord(benchmark::State& state) { BM_DeleteFirstRecord<GamePassShow>(state); }

constexpr int kRealRecords = 10;

// Stores exactly kRealRecords saved games.
void storeTenSavedGames() {
  game();
  eng::SettingsStore::Batch batch;
  while (RecordLists::savedGameCount() > 0) RecordLists::removeSavedGame(RecordLists::savedGameCount() - 1);
  for (int i = 0; i < kRealRecords; ++i) RecordLists::saveGame(savedRecord(i));
}

// Opening the list of ten saved games while the counter says counter; the list writes the real
// count back, so the counter is set again before every opening.
void BM_OpenSavedGamesListCounting(benchmark::State& state) {
  storeTenSavedGames();
  const int counter = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    StoredKeys::savedGameCount().write(counter);
    state.ResumeTiming();
    openAndClose<GameLoadNoEnd>();
  }
  state.SetItemsProcessed(state.iterations() * kRealRecords);
}

// Closes the store and opens it again, as a start of the game would.
void reopenStore() {
  if (!eng::SettingsStore::shared().open(eng::SettingsStore::shared().path())) std::abort();
}

// Stores exactly n saved games (and no solved record), the store reopened after, so the next use of
// the list walks it as the first use after a start does.
void storeSavedGames(int n) {
  game();
  {
    eng::SettingsStore::Batch batch;
    while (StoredKeys::passCount().read() > 0) RecordLists::removePassRecord(StoredKeys::passCount().read() - 1);
    int have = RecordLists::savedGameCount();
    while (have > n) RecordLists::removeSavedGame(--have);
    for (int i = have; i < n; ++i) RecordLists::saveGame(savedRecord(i));
  }
  reopenStore();
}

// The first opening of the saved-games list after the store opens, drawn once; "heap MiB" is what
// the open list holds on the heap.
void BM_FirstOpenOfSavedGames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  storeSavedGames(n);
  double heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reopenStore();
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    GameLoadNoEnd* list = GameLoadNoEnd::createLayer();
    eng::Engine::get().runningStage()->addChild(list, 20);
    eng::Engine::get().frame(1.0f / 60, true);
    state.PauseTiming();
    heap = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)) / (1024.0 * 1024.0);
    list->removeFromParent();
    eng::Engine::get().frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["heap MiB"] = heap;
}

// One frame of a drag through the open list: the content moves by 12 units (a finger's speed at 60
// frames a second), rows come into view and go, and the frame draws what changed.
void BM_ScrolledFrameOfSavedGames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  storeSavedGames(n);
  GameLoadNoEnd* list = GameLoadNoEnd::createLayer();
  eng::Engine::get().runningStage()->addChild(list, 20);
  eng::Engine::get().frame(1.0f / 60, true);
  float step = 12;
  for (auto _ : state) {
    const float before = list->m_pScrollView->contentOffsetY();
    list->m_pScrollView->setContentOffsetY(before + step);
    if (list->m_pScrollView->contentOffsetY() == before) step = -step;  // an end: back the other way
    eng::Engine::get().frame(1.0f / 60);
  }
  list->removeFromParent();
  eng::Engine::get().frame(1.0f / 60);
}

// One more Save, as the settings panel's Save makes it, with n saved already; removed again untimed.
void BM_SaveOneMore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  storeSavedGames(n);
  RecordLists::savedGameCount();
  for (auto _ : state) {
    RecordLists::saveGame(savedRecord(n));
    state.PauseTiming();
    RecordLists::removeSavedGame(n);
    state.ResumeTiming();
  }
}

// The reference: the same number of plain reads of existing keys of the same store.
void BM_PlainStoreReads(benchmark::State& state) {
  fillStore();
  const int reads = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; static_cast<int>(keys.size()) < reads; ++i) {
    keys.push_back(StoredKeys::savedGameUsedTime(i % kRecords).name);
  }
  auto& store = eng::SettingsStore::shared();
  for (auto _ : state) {
    long sum = 0;
    for (const std::string& key : keys) sum += store.getInt(key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * reads);
}

}  // namespace

BENCHMARK(BM_OpenSavedGamesList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSolvedPuzzlesList)->Unit(benchmark::kMillisecond);
// Reads made by opening a list: the count and the shown fields of every record.
BENCHMARK(BM_PlainStoreReads)->Arg(1 + kRecords * kSavedFieldsShown)->Arg(1 + kRecords * kPassFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFirstSavedGame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteFirstSolvedRecord)->Unit(benchmark::kMillisecond)->Iterations(10);
// Reads made by deleting record 0 of 1,000 (each moved record is read once before it is written).
BENCHMARK(BM_PlainStoreReads)->Arg((kRecords - 1) * kSavedFields)->Arg((kRecords - 1) * kPassFields)->Unit(benchmark::kMillisecond);

// A counter of 2,000,000 over 10 real records, beside a counter that is right.
BENCHMARK(BM_OpenSavedGamesListCounting)->Arg(2000000)->Arg(kRealRecords)->Unit(benchmark::kMillisecond);

// Lists of any length.
BENCHMARK(BM_FirstOpenOfSavedGames)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrolledFrameOfSavedGames)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOneMore)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gameHolder().reset();
  return 0;
}
