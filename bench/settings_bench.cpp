// The settings store's sets, gets and batched record-list moves, each beside bare SQLite doing the
// same statements in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

// Each timed round passes over this many keys, and the same figure goes into SetItemsProcessed, so
// the reported rate is per key and not per round.
constexpr int kKeys = 10000;
constexpr int kRecords = 1000;
// The order matters: the moves address fields by index, writing 0, 1 and 4 as integers and 2 and 3
// as strings. A reordered list would put values under the wrong names.
const char* const kFields[] = {"dif", "id", "time", "line", "secs"};

// A temporary folder for the whole run, removed at exit.
const std::string& folder() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "settings-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so afterwards pattern holds
    // the real folder name.
    if (!::mkdtemp(pattern.data())) std::perror("settings_bench: mkdtemp");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    // The trailing slash lets freshPath append a bare file name.
    return pattern + "/";
  }();
  return path;
}

// Keys made once, so that both sides measure the store and not the formatting of key texts.
const std::vector<std::string>& plainKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < kKeys; ++i) k.push_back("SD_key_" + std::to_string(i));
    return k;
  }();
  return keys;
}

// recordKeys()[r][f]: the key of field f of record r, as "%d_SD_malvet_pass_<field>".
const std::vector<std::vector<std::string>>& recordKeys() {
  static const std::vector<std::vector<std::string>> keys = [] {
    std::vector<std::vector<std::string>> k(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      // Record 3 gets "3_SD_malvet_pass_dif" first and "3_SD_malvet_pass_secs" last.
      for (const char* f : kFields) k[r].push_back(std::to_string(r) + "_SD_malvet_pass_" + f);
    }
    return k;
  }();
  return keys;
}

// The benchmark library may call one function several times while it settles on an iteration
// count, so each call has to start from an empty database.
std::string freshPath(const char* name) {
  std::string path = folder() + name;
  // The side files go too, since a leftover write-ahead log beside a new database does not belong
  // to it. Removing a file that does not exist is not an error here.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return path;
}

// ---- the store ---------------------------------------------------------------------------------

void BM_StoreSet(benchmark::State& state) {
  eng::SettingsStore store;
  if (!store.open(freshPath("store-set.sqlite"))) std::abort();
  const auto& keys = plainKeys();
  // Shifts every value from one round to the next, so no set repeats the value already stored: key
  // 0 gets 1, then 2, then 3. The first round inserts the keys and later rounds update them.
  std::int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < kKeys; ++i) store.setInt(keys[i], i + round);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StoreGet(benchmark::State& state) {
  eng::SettingsStore store;
  if (!store.open(freshPath("store-get.sqlite"))) std::abort();
  const auto& keys = plainKeys();
  {
    // The inner block ends the batch before the timed loop starts, so the filling is not part of
    // the measured reads.
    eng::SettingsStore::Batch batch(store);
    for (int i = 0; i < kKeys; ++i) store.setInt(keys[i], i);
  }
  // 64 bits are needed: one round adds 0 to 9999, which is 49,995,000, and 43 rounds would already
  // pass the 32-bit limit.
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) sum += store.getInt(keys[i]);
  }
  // Using the sum keeps the compiler from treating the reads as work without a result.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// Writes the starting list that BM_SqliteTransactionMove also writes by hand, so both moves begin
// with equal data. Record 7, for example, gets 2, 7, the two fixed texts and 307.
void seedRecords(eng::SettingsStore& store) {
  eng::SettingsStore::Batch batch(store);
  const auto& keys = recordKeys();
  for (int r = 0; r < kRecords; ++r) {
    store.setInt(keys[r][0], r % 5);
    store.setInt(keys[r][1], r);
    store.setString(keys[r][2], "2024/5/1");
    store.setString(keys[r][3], "12:30");
    store.setInt(keys[r][4], 300 + r);
  }
  store.setInt("SD_malvet_pass_count", kRecords);
}

// Removes record 0 as the record lists do (every later record copied down by one, key by key; the
// last record's keys removed; the counter lowered), then appends a record so the next round finds
// the same list length, all in one batch.
void BM_StoreBatchMove(benchmark::State& state) {
  eng::SettingsStore store;
  if (!store.open(freshPath("store-move.sqlite"))) std::abort();
  seedRecords(store);
  const auto& keys = recordKeys();
  // Number of the next appended record. It keeps growing across rounds, so the first one appended
  // is 1000, with 1000 % 5 = 0 in field 0 and 1300 in field 4.
  std::int32_t next = kRecords;
  for (auto _ : state) {
    // Lives for one pass of the loop body, so ending the batch is timed along with the work inside
    // it.
    eng::SettingsStore::Batch batch(store);
    int n = store.getInt("SD_malvet_pass_count");
    // Going upwards reads record i + 1 before the next step overwrites it. With n = 1000 there are
    // 999 copies, the last from 999 to 998, which makes 4,995 gets and 4,995 sets.
    for (int i = 0; i + 1 < n; ++i) {
      store.setInt(keys[i][0], store.getInt(keys[i + 1][0]));
      store.setInt(keys[i][1], store.getInt(keys[i + 1][1]));
      store.setString(keys[i][2], store.getString(keys[i + 1][2]));
      store.setString(keys[i][3], store.getString(keys[i + 1][3]));
      store.setInt(keys[i][4], store.getInt(keys[i + 1][4]));
    }
    for (const std::string& k : keys[n - 1]) store.remove(k);
    store.setInt("SD_malvet_pass_count", n - 1);
    store.setInt(keys[n - 1][0], next % 5);
    store.setInt(keys[n - 1][1], next);
    store.setString(keys[n - 1][2], "2024/5/2");
    store.setString(keys[n - 1][3], "8:05");
    // The increment sits in the last use of next, so all fields of the appended record come from
    // the same number.
    store.setInt(keys[n - 1][4], 300 + next++);
    store.setInt("SD_malvet_pass_count", n);
  }
  // An item here is a record of five keys, not a single key, so this rate does not compare
  // directly with the set and get rates.
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---- bare SQLite: the same schema, pragmas and statements, no store around them -----------------

struct Bare {
  // The object owns the connection and three statements prepared once, so a call costs binding,
  // stepping and resetting but no parsing of SQL.
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* del = nullptr;

  Bare(const std::string& path, const char* journal, const char* synchronous) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journal).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)", nullptr,
                 nullptr, nullptr);
    // Preparing resolves the table and column names, so the table has to exist by this point.
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &del, nullptr);
  }
  // Statements are finalized first because sqlite3_close refuses to close a connection that still
  // has any.
  ~Bare() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_finalize(del);
    sqlite3_close(db);
  }
  void setInt(const std::string& k, int v) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because the
    // statement is stepped before the caller's string can go away, and each call binds every
    // parameter again.
    sqlite3_bind_text(upsert, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 3, v);
    sqlite3_step(upsert);
    // A stepped statement must be reset before it accepts new bindings.
    sqlite3_reset(upsert);
  }
  void setString(const std::string& k, const std::string& v) {
    sqlite3_bind_text(upsert, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
    // In the move, v is a temporary returned by getString; it lives until the whole call
    // expression ends, which is after the step.
    sqlite3_bind_text(upsert, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  int getInt(const std::string& k) {
    sqlite3_bind_text(select, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    // A missing key reads as 0. The column has to be read before the reset, which ends the row.
    int v = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
    sqlite3_reset(select);
    return v;
  }
  std::string getString(const std::string& k) {
    sqlite3_bind_text(select, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    std::string v;
    if (sqlite3_step(select) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(select, 0);
      // The text belongs to SQLite and is valid only until the statement moves on, so it is copied
      // before the reset. A missing key or a NULL value gives an empty string.
      if (t) v.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    }
    sqlite3_reset(select);
    return v;
  }
  void remove(const std::string& k) {
    sqlite3_bind_text(del, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    sqlite3_step(del);
    sqlite3_reset(del);
  }
};

// Arguments: 0 WAL + NORMAL (what the store uses), 1 WAL + FULL, 2 rollback journal + FULL; the last
// two show what a sync on every commit would cost.
const char* const kJournal[] = {"WAL", "WAL", "DELETE"};
// Paired by index with kJournal: mode 1 is WAL + FULL. In WAL mode NORMAL leaves syncing to
// checkpoints, while FULL also syncs the log at each commit.
const char* const kSync[] = {"NORMAL", "FULL", "FULL"};

void BM_SqliteAutocommitSet(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Bare bare(freshPath("bare-set.sqlite"), kJournal[mode], kSync[mode]);
  state.SetLabel(std::string(kJournal[mode]) + " + " + kSync[mode]);
  const auto& keys = plainKeys();
  // A sync per commit is slow enough that a tenth of the keys tells the cost per set.
  const int count = mode == 0 ? kKeys : kKeys / 10;
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < count; ++i) bare.setInt(keys[i], i + round);
  }
  // Counts the sets really made, 10,000 in mode 0 and 1,000 in the others, so the rates per set
  // stay comparable.
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SqliteGet(benchmark::State& state) {
  Bare bare(freshPath("bare-get.sqlite"), "WAL", "NORMAL");
  const auto& keys = plainKeys();
  // One transaction around the filling avoids 10,000 separate commits before the timing starts.
  sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kKeys; ++i) bare.setInt(keys[i], i);
  sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) sum += bare.getInt(keys[i]);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_SqliteTransactionMove(benchmark::State& state) {
  Bare bare(freshPath("bare-move.sqlite"), "WAL", "NORMAL");
  const auto& keys = recordKeys();
  sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
  for (int r = 0; r < kRecords; ++r) {
    bare.setInt(keys[r][0], r % 5);
    bare.setInt(keys[r][1], r);
    bare.setString(keys[r][2], "2024/5/1");
    bare.setString(keys[r][3], "12:30");
    bare.setInt(keys[r][4], 300 + r);
  }
  bare.setInt("SD_malvet_pass_count", kRecords);
  sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
  int next = kRecords;
  for (auto _ : state) {
    // IMMEDIATE takes the write lock at once; a plain BEGIN would start with the read of the
    // counter and have to upgrade at the first write.
    sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int n = bare.getInt("SD_malvet_pass_count");
    // Statement for statement the same sequence as BM_StoreBatchMove. A change to one loop has to
    // be made in the other, or the difference no longer shows the store's own cost.
    for (int i = 0; i + 1 < n; ++i) {
      bare.setInt(keys[i][0], bare.getInt(keys[i + 1][0]));
      bare.setInt(keys[i][1], bare.getInt(keys[i + 1][1]));
      bare.setString(keys[i][2], bare.getString(keys[i + 1][2]));
      bare.setString(keys[i][3], bare.getString(keys[i + 1][3]));
      bare.setInt(keys[i][4], bare.getInt(keys[i + 1][4]));
    }
    for (const std::string& k : keys[n - 1]) bare.remove(k);
    bare.setInt("SD_malvet_pass_count", n - 1);
    bare.setInt(keys[n - 1][0], next % 5);
    bare.setInt(keys[n - 1][1], next);
    bare.setString(keys[n - 1][2], "2024/5/2");
    bare.setString(keys[n - 1][3], "8:05");
    bare.setInt(keys[n - 1][4], 300 + next++);
    bare.setInt("SD_malvet_pass_count", n);
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Wall-clock time is used because waiting for the disk hardly shows in CPU time.
BENCHMARK(BM_StoreSet)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each argument is a mode, an index into kJournal and kSync, so values beyond 2 would read past
// both arrays.
BENCHMARK(BM_SqliteAutocommitSet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreGet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteGet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreBatchMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteTransactionMove)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  eng::Log::setQuiet(true);
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so anything left is a mistyped option and ends
  // the run before a benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
