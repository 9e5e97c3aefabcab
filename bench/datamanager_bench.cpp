// Reading a level of 1,000 puzzles through CDateManager beside a bare SQLite loop over the same
// table, and the id-list and record-list operations at 1,000 entries beside the store's own cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamanager/CDateManager.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

// The benchmark names and the fixed indexes used for clean-up assume 1,000 entries.
constexpr int kRows = 1000;
constexpr int kRecords = 1000;

// A temporary writable folder holding a database of kRows valid puzzles in stage_0 and a fresh
// settings store; removed at exit.
struct Workspace {
  std::string folder;
  Workspace() {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/datamanager-bench-XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    eng::Log::setQuiet(true);
    eng::Files::shared().setWritableFolder(folder);
    if (!eng::SettingsStore::shared().open(folder + "settings.sqlite")) std::abort();
    writeDatabase(GetDataName());
  }
  // Closes the store before its file is deleted along with the folder.
  ~Workspace() {
    eng::SettingsStore::shared().close();
    std::filesystem::remove_all(folder);
  }

  static void writeDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string create = "CREATE TABLE stage_0(id INTEGER";
    std::string insert = "INSERT INTO stage_0 VALUES(?";
    // Adds c1 to c18 with one placeholder each, which makes 19 columns with the id: c1 to c9 take
    // the puzzle rows, c10 to c18 the answer rows.
    for (int c = 1; c < 19; ++c) create += ", c" + std::to_string(c) + " TEXT", insert += ",?";
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    // One transaction around all the inserts, so SQLite commits once instead of once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr);
    for (int id = 0; id < kRows; ++id) {
      sqlite3_bind_int(statement, 1, id);
      for (int k = 0; k < 9; ++k) {
        std::string puzzle, answer;
        for (int i = 0; i < 9; ++i) {
          // Each row is the sequence 1 to 9 rotated, by 3 more within a band and by 1 more from
          // band to band, which keeps rows, columns and boxes free of repeats. For id 0, row 0
          // starts at 1, row 1 at 4 and row 3 at (9 + 1 + 0) % 9 + 1 = 2. The id rotates the whole
          // grid.
          const int digit = (k * 3 + k / 3 + i + id) % 9 + 1;
          if (i) puzzle += ",", answer += ",";
          answer += std::to_string(digit);
          // Keeps every third cell, shifted by one per row, so a puzzle has 27 givens. Row 0 of id
          // 0 becomes "1,0,0,4,0,0,7,0,0".
          puzzle += (k + i + id) % 3 == 0 ? std::to_string(digit) : "0";
        }
        // Parameters count from 1: the id is 1, puzzle rows are 2 to 10, answers 11 to 19.
        // SQLITE_TRANSIENT makes SQLite copy the text, needed because both strings are gone before
        // the statement is stepped.
        sqlite3_bind_text(statement, 2 + k, puzzle.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 11 + k, answer.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_step(statement);
      sqlite3_reset(statement);
    }
    // The statement has to be finalized first, as sqlite3_close refuses a connection that still
    // has one.
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

// Built on the first call and shared by the benchmarks that follow, then destroyed at exit. Those
// that use the database or the store call it first.
Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_ReadLevelThroughCDateManager(benchmark::State& state) {
  workspace();
  CDateManager* manager = CDateManager::ShareDataManager();
  for (auto _ : state) {
    // Clears the loaded mark of level 0 before each pass, so that the read is asked for afresh.
    manager->m_nLoaded[0] = 0;
    manager->ReadMapNumsPoint(0);
    benchmark::DoNotOptimize(manager->m_vecGameData[0].data());
  }
  // Checked once after the loop, outside the timing: the row count, and the last puzzle, index
  // 999, as playable.
  if (manager->m_vecGameData[0].size() != kRows || !manager->IsPlayable(0, kRows - 1)) {
    state.SkipWithError("the level was not read whole");
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

// The floor: open, step every row copying its 19 texts into the same records, close.
void BM_BareSqliteLoopReference(benchmark::State& state) {
  workspace();
  const std::string path = GetDataName();
  std::vector<TGameDataInfo> rows;
  for (auto _ : state) {
    // clear() keeps the capacity, so passes after the first do not pay for growing the vector.
    rows.clear();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM stage_0", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      TGameDataInfo info{};
      info.nId = sqlite3_column_int(statement, 0);
      for (int i = 0; i < 9; ++i) {
        // Result columns count from 0, unlike the bound parameters: puzzle rows are 1 to 9,
        // answers 10 to 18. Each text has 17 characters, nine digits and eight commas, so the
        // limit of 31 leaves room for the terminating zero.
        std::strncpy(info.szGameRow[i], reinterpret_cast<const char*>(sqlite3_column_text(statement, 1 + i)), 31);
        std::strncpy(info.szAnswerRow[i], reinterpret_cast<const char*>(sqlite3_column_text(statement, 10 + i)), 31);
      }
      rows.push_back(info);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

// Ids from 0 to n - 1 joined by commas: idList(3) gives "0,1,2", and n = 0 an empty string.
std::string idList(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(i);
  return list;
}

void BM_RemoveIdFromList(benchmark::State& state) {
  const std::string list = idList(kRecords);
  const int id = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RecordLists::removeIdFromList(list, id));
}

TSavedGame savedGame(int id) {
  TSavedGame game;
  game.nDif = id % 5;
  game.nId = id;
  game.date = "2024/5/17";
  game.hour = "21:4";
  game.nUsedTime = 300 + id;
  game.nProgress = 40;
  for (std::string& row : game.rows) row = "-1,0,3,0,-1,0,0,7,0";
  return game;
}

// Removes from the last index down, so no removal leaves later records behind it to be moved. The
// batch opens after that and closes on return, before the caller starts timing.
void fillSavedGames(int n) {
  for (int k = StoredKeys::savedGameCount().read() - 1; k >= 0; --k) RecordLists::removeSavedGame(k);
  eng::SettingsStore::Batch batch;
  for (int i = 0; i < n; ++i) RecordLists::saveGame(savedGame(i));
}

void fillPassRecords(int n) {
  // The batch spans the removals too. The count is read again on every round, so the loop relies
  // on reads seeing what was written inside the open batch.
  eng::SettingsStore::Batch batch;
  while (StoredKeys::passCount().read() > 0) RecordLists::removePassRecord(StoredKeys::passCount().read() - 1);
  for (int i = 0; i < n; ++i) RecordLists::addPassRecord({i % 5, i, "2024/5/17", "21:4", 300 + i});
}

// Saving a puzzle not yet in the list looks at every record first.
void BM_SaveNewGameAt1000(benchmark::State& state) {
  workspace();
  fillSavedGames(kRecords);
  for (auto _ : state) {
    // The filled list holds ids 0 to 999, so id 1000 is new to it.
    RecordLists::saveGame(savedGame(kRecords));
    state.PauseTiming();
    // Takes the new record, at index 1000, away again outside the timing, so each timed save
    // starts from 1,000 records.
    RecordLists::removeSavedGame(kRecords);
    state.ResumeTiming();
  }
}

void BM_RemoveSavedGameZeroAt1000(benchmark::State& state) {
  workspace();
  fillSavedGames(kRecords);
  for (auto _ : state) {
    RecordLists::removeSavedGame(0);
    state.PauseTiming();
    RecordLists::saveGame(savedGame(0));
    state.ResumeTiming();
  }
}

void BM_AddPassRecordAt1000(benchmark::State& state) {
  workspace();
  fillPassRecords(kRecords);
  for (auto _ : state) {
    RecordLists::addPassRecord({1, 7, "2024/5/17", "21:4", 99});
    state.PauseTiming();
    // Index 1000 is the record just added; removing it untimed brings the list back to 1,000.
    RecordLists::removePassRecord(kRecords);
    state.ResumeTiming();
  }
}

void BM_RemovePassRecordZeroAt1000(benchmark::State& state) {
  workspace();
  fillPassRecords(kRecords);
  for (auto _ : state) {
    RecordLists::removePassRecord(0);
    state.PauseTiming();
    RecordLists::addPassRecord({1, 7, "2024/5/17", "21:4", 99});
    state.ResumeTiming();
  }
}

// The store's own cost for what removing saved game 0 of 1,000 does: 999 records of 15 keys read
// and written again, and one record's keys removed, in one batch.
void BM_StoreCopyOf999SavedGamesReference(benchmark::State& state) {
  workspace();
  fillSavedGames(kRecords);
  auto& store = eng::SettingsStore::shared();
  // The names are built before the loop to keep that work out of the timing. Each record takes 15
  // consecutive entries: six single fields, then nine rows.
  std::vector<std::string> keys;
  for (int k = 0; k < kRecords; ++k) {
    keys.push_back(StoredKeys::savedGameDif(k).name);
    keys.push_back(StoredKeys::savedGameId(k).name);
    keys.push_back(StoredKeys::savedGameDate(k).name);
    keys.push_back(StoredKeys::savedGameHour(k).name);
    keys.push_back(StoredKeys::savedGameUsedTime(k).name);
    keys.push_back(StoredKeys::savedGameProgress(k).name);
    for (int line = 0; line < 9; ++line) keys.push_back(StoredKeys::savedGameRow(k, line).name);
  }
  for (auto _ : state) {
    // Declared inside the loop, so closing the batch is part of every measured pass.
    eng::SettingsStore::Batch batch;
    // Copies record k + 1 over record k. With 15,000 keys i runs from 0 to 14,970, which is 999
    // copies; going upwards, each record is read before it is overwritten.
    for (std::size_t i = 0; i + 15 < keys.size(); i += 15) {
      for (int f = 0; f < 15; ++f) {
        // Offsets 2 and 3 are the date and hour and 6 to 14 the rows, all strings; 0, 1, 4 and 5
        // are integers. This must follow the order in which the keys were pushed.
        if (f == 2 || f == 3 || f >= 6) {
          store.setString(keys[i + f], store.getString(keys[i + 15 + f]));
        } else {
          store.setInt(keys[i + f], store.getInt(keys[i + 15 + f]));
        }
      }
    }
  }
}

BENCHMARK(BM_ReadLevelThroughCDateManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteLoopReference)->Unit(benchmark::kMillisecond);
// Ids at the start, middle and end of the list, and 5000, which is not in it.
BENCHMARK(BM_RemoveIdFromList)->Arg(0)->Arg(500)->Arg(999)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNewGameAt1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveSavedGameZeroAt1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreCopyOf999SavedGamesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPassRecordAt1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovePassRecordZeroAt1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
