// Tests of the settings store: defaults, exact round trips, durability and atomic batches under
// SIGKILL, and broken files moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "support/TempFolder.h"
#include "engine/core/Files.h"
#include "engine/core/SettingsStore.h"

namespace {

using eng::SettingsStore;

// Each test gets its own folder_, so no settings file exists at storePath() until the test makes
// one. Tests open several stores, or raw SQLite connections, on that one path to see what really
// reached the file.
class SettingsStoreTest : public ::testing::Test {
 protected:
  std::string storePath() const { return folder_ / "settings.sqlite"; }

  TempFolder folder_;
  CapturedLog log_;
};

// Comparing bits tells apart what == does not: 0.0f equals -0.0f although their bits are 0 and
// 0x80000000, and a NaN never equals itself. Copying with memcpy avoids the undefined behaviour of
// reading a float through an integer pointer.
std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Inverse of bitsOf, needed to build values such as NaNs with a given payload, which have no
// literal.
float floatOfBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Writes all of buf to a pipe; a child that cannot report has nothing left to do.
void report(int fd, const void* buf, size_t n) {
  // The child leaves through _exit so that it does not run the exit handlers and test machinery it
  // inherited from the parent. The codes tell the causes apart in the wait status: 2 for a store
  // that did not open, 3 for a failed report, 4 for a missing go-ahead.
  if (::write(fd, buf, n) != static_cast<ssize_t>(n)) ::_exit(3);
}

TEST_F(SettingsStoreTest, EachTypeReadsItsDefaultWhenAbsentAndItsValueWhenSet) {
  struct Case {
    const char* type;
    std::function<void(SettingsStore&, const std::string&)> set;
    std::function<bool(SettingsStore&, const std::string&)> readsDefault;
    std::function<bool(SettingsStore&, const std::string&)> readsSetValue;
  };
  // The float default is compared by its bits, so a negative zero would not pass as the default.
  const Case cases[] = {
      {"int", [](SettingsStore& s, const std::string& k) { s.setInt(k, -12345); },
       [](SettingsStore& s, const std::string& k) { return s.getInt(k) == 0; },
       [](SettingsStore& s, const std::string& k) { return s.getInt(k) == -12345; }},
      {"string", [](SettingsStore& s, const std::string& k) { s.setString(k, "3,7,9"); },
       [](SettingsStore& s, const std::string& k) { return s.getString(k).empty(); },
       [](SettingsStore& s, const std::string& k) { return s.getString(k) == "3,7,9"; }},
      {"bool", [](SettingsStore& s, const std::string& k) { s.setBool(k, true); },
       [](SettingsStore& s, const std::string& k) { return s.getBool(k) == false; },
       [](SettingsStore& s, const std::string& k) { return s.getBool(k) == true; }},
      {"float", [](SettingsStore& s, const std::string& k) { s.setFloat(k, 0.6f); },
       [](SettingsStore& s, const std::string& k) { return bitsOf(s.getFloat(k)) == bitsOf(0.0f); },
       [](SettingsStore& s, const std::string& k) { return s.getFloat(k) == 0.6f; }},
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::string key = std::string("key_") + c.type;
    EXPECT_FALSE(store.contains(key));
    EXPECT_TRUE(c.readsDefault(store, key)) << "absent";
    c.set(store, key);
    EXPECT_TRUE(store.contains(key));
    EXPECT_TRUE(c.readsSetValue(store, key));
    // Closing and opening again makes the next read come from the file, not from anything the open
    // store may hold in memory.
    store.close();
    ASSERT_TRUE(store.open(storePath()));
    EXPECT_TRUE(c.readsSetValue(store, key)) << "after reopening";
    store.remove(key);
    EXPECT_FALSE(store.contains(key));
    EXPECT_TRUE(c.readsDefault(store, key)) << "after removal";
    store.remove(key);  // removing an absent key is harmless
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, KeysReadInOneQueryGiveWhatEachReadAloneGives) {
  eng::SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  // Keys JSON would have to escape, and values of each type.
  const std::vector<std::string> names = {"0_plain", "quote\"d", "back\\slash", "tab\tkey", "text", "absent", "later"};
  // names[5], "absent", is never set, while names[6] after it is. That gap is what the reads and
  // runs below depend on.
  store.setInt(names[0], 7);
  store.setInt(names[1], -3);
  store.setInt(names[2], 2147483647);
  store.setBool(names[3], true);
  store.setString(names[4], "42 apples");
  store.setInt(names[6], 9);
  const std::vector<std::int32_t> values = store.getInts(names);
  ASSERT_EQ(values.size(), names.size());
  // Results stand at the index of their key, and an absent key still takes its place. The text "42
  // apples" must also convert the same way in both kinds of read.
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(values[i], store.getInt(names[i])) << names[i];
  struct Case {
    std::vector<std::string> keys;
    std::size_t run;
  };
  // presentRun counts the keys present from the front and stops at the first absent one. For all
  // seven names it gives 5, because "absent" stands at index 5 and "later" behind it no longer
  // counts. With "absent" in front the run is 0, although the next key exists.
  const Case cases[] = {
      {names, 5},
      {{names[0], names[1], names[2]}, 3},
      {{"absent", "0_plain"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(store.presentRun(c.keys), c.run) << c.keys.size() << " keys";
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, FloatsReadBackBitForBitAfterReopening) {
  // The NaNs are the hard ones, because SQLite turns a NaN bound as a double into NULL, which
  // would lose the payload. 16777217 is one more than 2 to the power 24, so as a float it is
  // already rounded to 16777216 before it is stored.
  const std::uint32_t patterns[] = {
      bitsOf(0.1f), bitsOf(0.6f), bitsOf(0.5f), bitsOf(-0.0f), bitsOf(1.0f / 3.0f),
      0x00000001u,  // the smallest denormal
      0x807fffffu,  // the largest negative denormal
      bitsOf(FLT_MIN), bitsOf(FLT_MAX), bitsOf(-FLT_MAX), bitsOf(16777217.0f),
      0x7f800000u, 0xff800000u,  // infinities
      0x7fc00000u, 0xffc01234u, 0x7f800001u,  // quiet NaNs and a signalling NaN with payloads
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  // Each key holds the pattern as a decimal number, such as "f1" for the smallest denormal, so
  // values that compare equal or unordered as floats still get keys of their own.
  for (std::uint32_t p : patterns) store.setFloat("f" + std::to_string(p), floatOfBits(p));
  store.close();
  ASSERT_TRUE(store.open(storePath()));
  for (std::uint32_t p : patterns) {
    EXPECT_EQ(bitsOf(store.getFloat("f" + std::to_string(p))), p) << std::hex << "pattern 0x" << p;
  }
}

TEST_F(SettingsStoreTest, KeysAndTextsAreKeptVerbatim) {
  // The text with a zero byte is given its length of 3, since the constructor would otherwise stop
  // after the "a". The empty text and the one of 100000 characters test both ends of the length
  // range.
  const std::string texts[] = {
      "",
      "-1",
      "入门级",
      std::string("a\0b", 3),
      "it's \"quoted\"; DROP TABLE settings; --",
      "%d_SD_malvet_write_row_%d",
      std::string(100000, 'x'),
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  for (const std::string& t : texts) {
    // Each text is a key too: keys are bound as parameters, so none of them can reach the SQL.
    store.setString("k" + t, t);
    store.setInt(t, static_cast<std::int32_t>(t.size()));
  }
  store.setInt("min", std::numeric_limits<std::int32_t>::min());
  store.setInt("max", std::numeric_limits<std::int32_t>::max());
  store.close();
  ASSERT_TRUE(store.open(storePath()));
  for (const std::string& t : texts) {
    EXPECT_EQ(store.getString("k" + t), t);
    EXPECT_EQ(store.getInt(t), static_cast<std::int32_t>(t.size()));
  }
  EXPECT_EQ(store.getInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.getInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_NE(store.getString("k" + std::string("a\0b", 3)), "a") << "a text must not end at a zero byte";
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeConvertsAsSqliteColumnAccessorsDo) {
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> set;
    std::function<bool(SettingsStore&)> check;
  };
  // All cases write the same key, so each one also has to replace the type left by the one before.
  // Fractions such as 0.5 and 2.75 are exact in binary, so neither the text nor the comparison
  // depends on rounding. In the last case the int must read 0, not the 9 stored earlier.
  const Case cases[] = {
      {"int as string", [](SettingsStore& s) { s.setInt("k", -42); }, [](SettingsStore& s) { return s.getString("k") == "-42"; }},
      {"int as float", [](SettingsStore& s) { s.setInt("k", 7); }, [](SettingsStore& s) { return s.getFloat("k") == 7.0f; }},
      {"zero int as bool", [](SettingsStore& s) { s.setInt("k", 0); }, [](SettingsStore& s) { return !s.getBool("k"); }},
      {"int as bool", [](SettingsStore& s) { s.setInt("k", 5); }, [](SettingsStore& s) { return s.getBool("k"); }},
      {"numeric text as int", [](SettingsStore& s) { s.setString("k", "12abc"); }, [](SettingsStore& s) { return s.getInt("k") == 12; }},
      {"plain text as int", [](SettingsStore& s) { s.setString("k", "abc"); }, [](SettingsStore& s) { return s.getInt("k") == 0; }},
      {"text as float", [](SettingsStore& s) { s.setString("k", "0.5"); }, [](SettingsStore& s) { return s.getFloat("k") == 0.5f; }},
      {"float as int", [](SettingsStore& s) { s.setFloat("k", 2.75f); }, [](SettingsStore& s) { return s.getInt("k") == 2; }},
      {"float as string", [](SettingsStore& s) { s.setFloat("k", 0.5f); }, [](SettingsStore& s) { return s.getString("k") == "0.5"; }},
      {"bool as string", [](SettingsStore& s) { s.setBool("k", true); }, [](SettingsStore& s) { return s.getString("k") == "1"; }},
      {"a new type replaces the old", [](SettingsStore& s) { s.setInt("k", 9); s.setString("k", "x"); },
       [](SettingsStore& s) { return s.getString("k") == "x" && s.getInt("k") == 0; }},
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  for (const Case& c : cases) {
    c.set(store);
    EXPECT_TRUE(c.check(store)) << c.what;
  }
}

TEST_F(SettingsStoreTest, TheFileHoldsTheDocumentedSchemaForTheSqliteClient) {
  {
    // The inner scope closes the store before the raw connection looks at the file.
    SettingsStore store;
    ASSERT_TRUE(store.open(storePath()));
    store.setInt("SD_malvet_game_count", 3);
    store.setString("0_SD_malvet_save_time", "2024/5/1");
    store.setBool("v01", true);
    store.setFloat("mv_sd_effect_hwn", 0.5f);
  }
  sqlite3* db = nullptr;
  // Opening read-only cannot create a missing file, so a store that wrote elsewhere fails here
  // instead of showing an empty database.
  ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // The type column holds the store's own name for the type, while typeof shows how SQLite keeps
  // the value. They differ for a bool, which is kept as an integer. SQLite compares text by bytes
  // by default, so digits sort before capitals and capitals before small letters, which fixes the
  // order of the rows expected below.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), CAST(value AS TEXT) FROM settings ORDER BY key", -1, &q, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(q) == SQLITE_ROW) {
    std::string row;
    // The pointer from sqlite3_column_text lasts only until the next step, so the text is copied
    // into row at once.
    for (int c = 0; c < 4; ++c) row += std::string(c ? "|" : "") + reinterpret_cast<const char*>(sqlite3_column_text(q, c));
    rows.push_back(row);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(q);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "0_SD_malvet_save_time|string|text|2024/5/1",
                      "SD_malvet_game_count|int|integer|3",
                      "mv_sd_effect_hwn|float|real|0.5",
                      "v01|bool|integer|1",
                  }));
}

TEST_F(SettingsStoreTest, NestedBatchesCommitOnlyWhenTheOutermostEnds) {
  SettingsStore writer;
  // A second connection to the same file sees committed data only, which is how this test can tell
  // a commit from a write that is still pending.
  SettingsStore reader;
  ASSERT_TRUE(writer.open(storePath()));
  ASSERT_TRUE(reader.open(storePath()));
  {
    SettingsStore::Batch outer(writer);
    writer.setInt("a", 1);
    {
      SettingsStore::Batch inner(writer);
      writer.setInt("b", 2);
    }
    EXPECT_EQ(writer.getInt("b"), 2) << "the batch's own writes are visible inside it";
    EXPECT_FALSE(reader.contains("a")) << "an inner batch must not commit";
    EXPECT_FALSE(reader.contains("b"));
  }
  EXPECT_EQ(reader.getInt("a"), 1);
  EXPECT_EQ(reader.getInt("b"), 2);
  // A nesting count left above zero by the two batches would keep this set in an open transaction,
  // and the reader would not see it.
  writer.setInt("c", 3);
  EXPECT_EQ(reader.getInt("c"), 3) << "after the batch every set commits on its own again";
}

TEST_F(SettingsStoreTest, ClosingInsideABatchCommitsIt) {
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  {
    SettingsStore::Batch batch(store);
    store.setInt("a", 1);
    // The store closes while batch is still alive, so the batch's destructor runs on a closed
    // store. It must neither fail there nor upset the nesting count for the next time the store is
    // opened.
    store.close();
  }
  ASSERT_TRUE(store.open(storePath()));
  EXPECT_EQ(store.getInt("a"), 1);
  store.setInt("b", 2);
  // The check needs another connection, because store would see its own write even if it had never
  // been committed.
  SettingsStore other;
  ASSERT_TRUE(other.open(storePath()));
  EXPECT_EQ(other.getInt("b"), 2) << "the old batch's end must not leave a transaction open";
}

TEST_F(SettingsStoreTest, EverySetThatReturnedSurvivesTheProcessBeingKilled) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child never leaves this block: the loop has no end, so it stops by _exit or by the signal.
  // Otherwise it would carry on as a second copy of the test run.
  if (pid == 0) {
    ::close(fds[0]);
    // The store is opened after the fork because an SQLite connection must not be carried from one
    // process into another.
    SettingsStore store;
    if (!store.open(storePath())) ::_exit(2);
    for (std::int32_t i = 0;; ++i) {
      std::string n = std::to_string(i);
      store.setInt("int_" + n, i * 7);
      store.setString("text_" + n, "value " + n);
      store.setBool("bool_" + n, i % 2 == 1);
      store.setFloat("float_" + n, static_cast<float>(i) * 0.1f);
      // The number goes out after all four sets of the round have returned, so whatever the parent
      // receives is a round that must survive. Four bytes are few enough for a pipe to write them
      // in one piece.
      report(fds[1], &i, sizeof i);
    }
  }
  ::close(fds[1]);
  // Kill while the child is busy setting: it has reported this many rounds and is on the next.
  const std::int32_t target = 400;
  // The value -1 means that no round has been reported. The second read loop, after the kill,
  // empties the pipe: reports still waiting there also stand for sets that returned. Both loops
  // can end because the parent closed its own write end, so the child's death gives end of file.
  std::int32_t last = -1, got;
  while (last < target && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ::kill(pid, SIGKILL);
  while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that ended by itself was not interrupted while setting, so the run would prove nothing
  // about being killed.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;
  ASSERT_GE(last, target);

  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  // Round last + 1 may be partly written and is not checked, since nobody was told that it was
  // done.
  for (std::int32_t i = 0; i <= last; ++i) {
    std::string n = std::to_string(i);
    ASSERT_EQ(store.getInt("int_" + n), i * 7) << n;
    ASSERT_EQ(store.getString("text_" + n), "value " + n) << n;
    ASSERT_EQ(store.getBool("bool_" + n), i % 2 == 1) << n;
    ASSERT_EQ(store.getFloat("float_" + n), static_cast<float>(i) * 0.1f) << n;
  }
}

// A numbered record list of five keys per record, as the saved-games and solved lists keep them.
// Record k holds the puzzle id first + k, and every field is derived from its id.
struct RecordList {
  // Both churn and check rely on this count: every finished batch leaves exactly this many
  // records.
  static constexpr int kCount = 300;

  static std::string key(int k, const char* field) { return std::to_string(k) + "_rec_" + field; }

  // Deriving every field from the id lets check() work out a whole record and spot one mixed from
  // two. Id 30 gives dif 0, time "2024/7/3", a line starting with "30," and secs 7.5.
  static void write(SettingsStore& s, int k, std::int32_t id) {
    s.setInt(key(k, "id"), id);
    s.setInt(key(k, "dif"), id % 5);
    s.setString(key(k, "time"), "2024/" + std::to_string(id % 12 + 1) + "/" + std::to_string(id % 28 + 1));
    s.setString(key(k, "line"), std::to_string(id) + ",0,-1,4,5,6,7,8,9");
    s.setFloat(key(k, "secs"), static_cast<float>(id) * 0.25f);
  }

  static void seed(SettingsStore& s) {
    // The batch turns 1501 sets, five for each of 300 records and one for the counter, into a
    // single commit.
    SettingsStore::Batch batch(s);
    for (int k = 0; k < kCount; ++k) write(s, k, k);
    s.setInt("rec_count", kCount);
  }

  // Removes record 0 the way the lists do (each later record copied down by one, key by key, the
  // last one's keys removed, the counter lowered) and appends a record with the next id, all in
  // nested batches. Reports 'm' after each record moved, 'a' when the inner batch has ended and 'c'
  // after each commit; with an ack pipe it then waits for the parent's go-ahead, so the parent can
  // kill it exactly there.
  [[noreturn]] static void churn(SettingsStore& s, int fd, int ackFd) {
    auto point = [&](const char* what) {
      report(fd, what, 1);
      char go;
      // A negative ackFd lets the child run on freely. Otherwise it stays blocked here until the
      // parent writes a byte, and a kill during that wait hits exactly the reported point.
      if (ackFd >= 0 && ::read(ackFd, &go, 1) != 1) ::_exit(4);
    };
    for (;;) {
      {
        SettingsStore::Batch outer(s);
        int n = s.getInt("rec_count");
        // The last id is read before the shift, because the removal below deletes the keys of
        // record n - 1.
        std::int32_t lastId = s.getInt(key(n - 1, "id"));
        {
          SettingsStore::Batch remove(s);
          // Going upwards reads each record before it is overwritten. With n at 300 this makes 299
          // moves, and the old record 0 disappears.
          for (int i = 0; i + 1 < n; ++i) {
            s.setInt(key(i, "id"), s.getInt(key(i + 1, "id")));
            s.setInt(key(i, "dif"), s.getInt(key(i + 1, "dif")));
            s.setString(key(i, "time"), s.getString(key(i + 1, "time")));
            s.setString(key(i, "line"), s.getString(key(i + 1, "line")));
            s.setFloat(key(i, "secs"), s.getFloat(key(i + 1, "secs")));
            point("m");
          }
          for (const char* f : {"id", "dif", "time", "line", "secs"}) s.remove(key(n - 1, f));
          s.setInt("rec_count", n - 1);
        }
        // At this point the list has 299 records, but only inside the outer batch. If the inner
        // batch had committed on its own, a kill here would leave that short list in the file.
        point("a");
        // The new record fills the freed last slot, so one whole batch turns ids 0 to 299 into 1
        // to 300. The id of record 0 thus counts the batches that were committed.
        write(s, n - 1, lastId + 1);
        s.setInt("rec_count", n);
      }
      point("c");
    }
  }

  // The id of record 0 when the list is whole and consistent; a failure names the first fault.
  static std::int32_t check(SettingsStore& s) {
    EXPECT_EQ(s.getInt("rec_count"), kCount);
    // Any starting id is accepted, because the number of finished batches is not known here. The
    // records after it must follow on without a gap.
    std::int32_t first = s.getInt(key(0, "id"));
    for (int k = 0; k < kCount; ++k) {
      std::int32_t id = first + k;
      std::string time = "2024/" + std::to_string(id % 12 + 1) + "/" + std::to_string(id % 28 + 1);
      bool whole = s.getInt(key(k, "id")) == id && s.getInt(key(k, "dif")) == id % 5 &&
                   s.getString(key(k, "time")) == time &&
                   s.getString(key(k, "line")) == std::to_string(id) + ",0,-1,4,5,6,7,8,9" &&
                   s.getFloat(key(k, "secs")) == static_cast<float>(id) * 0.25f;
      if (!whole) {
        ADD_FAILURE() << "record " << k << " is not the record of id " << id << " (it has id "
                      << s.getInt(key(k, "id")) << ")";
        return first;
      }
    }
    for (const char* f : {"id", "dif", "time", "line", "secs"}) {
      // Slot 300 lies just past the end, so a field found there means that a record was written
      // outside the list.
      EXPECT_FALSE(s.contains(key(kCount, f))) << "a field beyond the count: " << f;
    }
    return first;
  }
};

TEST_F(SettingsStoreTest, ABatchKilledAtARandomPointLeavesTheRecordListWhollyOldOrWhollyNew) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(storePath()));
    RecordList::seed(store);
  }
  // Every run draws other kill points, and the trace prints the seed so that a failing choice of
  // points can be repeated.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // One batch reports kCount - 1 moves, the end of the inner batch and the commit.
  const int pointsPerBatch = RecordList::kCount + 1;
  std::int32_t first = 0;
  for (int round = 0; round < 12; ++round) {
    // Even rounds run free and are killed whenever the signal lands, inside SQLite's own writes as
    // likely as not; odd rounds stop the child at a chosen point and kill it there, every third of
    // them right after the inner batch ended, where only the outer batch still holds the list.
    const bool lockstep = round % 2 == 1;
    int target = std::uniform_int_distribution<int>(1, 3 * pointsPerBatch)(random);
    // This moves the target to the 'a' of the batch it falls in or starts after. With 301 points
    // per batch, a target of 450 becomes 301 + 300 = 601, the end of the inner batch in the second
    // batch. It applies to rounds 3 and 9.
    if (lockstep && round % 3 == 0) target = target / pointsPerBatch * pointsPerBatch + pointsPerBatch - 1;
    SCOPED_TRACE("round " + std::to_string(round) + (lockstep ? " stopped at point " : " running, killed after point ") +
                 std::to_string(target));
    // The up pipe carries the child's reports and down carries the parent's go-aheads. Each side
    // closes the ends it does not use, so that the death of one process reaches the other as end
    // of file.
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(up[0]);
      ::close(down[1]);
      SettingsStore store;
      if (!store.open(storePath())) ::_exit(2);
      RecordList::churn(store, up[1], lockstep ? down[0] : -1);
    }
    ::close(up[1]);
    ::close(down[0]);
    int seen = 0, commits = 0;
    char c = 0;
    while (seen < target && ::read(up[0], &c, 1) == 1) {
      ++seen;
      if (c == 'c') ++commits;
      // The target point gets no go-ahead, so the child is still waiting there when the signal
      // arrives.
      if (lockstep && seen < target && ::write(down[1], "g", 1) != 1) break;
    }
    ::kill(pid, SIGKILL);
    // A free child keeps running between the target point and the signal, so commits it reported
    // in that time are still in the pipe and have to be counted.
    while (::read(up[0], &c, 1) == 1) {
      if (c == 'c') ++commits;
    }
    ::close(up[0]);
    ::close(down[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;
    // Fewer points would mean that the child or a pipe failed before the chosen moment.
    ASSERT_EQ(seen, target);

    // Opening the file is what makes SQLite undo or complete the work the killed child left
    // behind.
    SettingsStore store;
    ASSERT_TRUE(store.open(storePath()));
    std::int32_t now = RecordList::check(store);
    // Later rounds build on this list, so going on with a damaged one would only repeat the same
    // failure.
    if (HasFailure()) return;
    if (lockstep) {
      // A child stopped at point 601 has reported one commit, so the first id must have risen by
      // exactly 1 and the second batch must have left no trace.
      EXPECT_EQ(now - first, commits) << "exactly the batches that ended are kept";
    } else {
      // Every reported commit is kept; at most one more may have committed before its report.
      EXPECT_GE(now - first, commits);
      EXPECT_LE(now - first, commits + 1);
    }
    first = now;
  }
  EXPECT_GT(first, 0) << "no batch ever committed";
}

TEST_F(SettingsStoreTest, AFileThatIsNoStoreIsMovedAsideUntouchedAndANewStoreStarts) {
  std::string noise(8192, '\0');
  // The fixed seed gives the same bytes on every run, so this case does not depend on chance.
  std::mt19937 random(7);
  for (char& ch : noise) ch = static_cast<char>(random());
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // What the log says is wrong with the file.
    const char* cause;
  };
  // The first two files are no databases at all, and the cause is SQLite's own message for that.
  // The third is a valid database with a settings table whose columns differ, so the store has to
  // find the fault by looking at the schema.
  const Case cases[] = {
      {"random bytes", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << noise; },
       "file is not a database"},
      {"a text file", [](const std::string& p) { std::ofstream(p) << "volume=0.5\nlanguage=zh\n"; },
       "file is not a database"},
      {"a database of another shape",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings(name TEXT, number INTEGER); INSERT INTO settings VALUES('a', 1);",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "holds a settings table of another schema"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a folder of its own, so the name ending in .broken-1 is free every time.
    TempFolder folder;
    std::string path = folder / "settings.sqlite";
    c.make(path);
    const std::string before = TempFolder::read(path);
    eng::Log::startCapture();
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(TempFolder::read(path + ".broken-1"), before) << "the player's file must be kept as it was";
    EXPECT_TRUE(log_.mentions("moved it aside to " + path + ".broken-1"));
    EXPECT_TRUE(log_.mentions(c.cause));
    // "not an error" is SQLite's text for success. It would show up if the store asked SQLite for
    // the cause of a fault that the store had found itself, as with the foreign schema.
    EXPECT_FALSE(log_.mentions("not an error"));
    store.setInt("SD_malvet_pass_count", 4);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("SD_malvet_pass_count"), 4);
  }
}

TEST_F(SettingsStoreTest, ASecondBrokenFileDoesNotOverwriteTheFirst) {
  std::string path = storePath();
  SettingsStore store;
  for (const char* content : {"first broken file, long enough to be no database header at all",
                              "second broken file, also long enough to be no database header"}) {
    // The store from the previous pass is closed before its file is replaced. In the first pass
    // nothing is open yet, and closing must be harmless then.
    store.close();
    folder_.write("settings.sqlite", content);
    ASSERT_TRUE(store.open(path));
  }
  EXPECT_EQ(TempFolder::read(path + ".broken-1"), "first broken file, long enough to be no database header at all");
  EXPECT_EQ(TempFolder::read(path + ".broken-2"), "second broken file, also long enough to be no database header");
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeStartedReadsDefaultsAndMovesNothing) {
  // SQLite can create a file but not the folders above it, so opening must fail here, and the
  // store must not make the folders either.
  std::string path = folder_ / "no/such/folder/settings.sqlite";
  SettingsStore store;
  EXPECT_FALSE(store.open(path));
  EXPECT_FALSE(store.isOpen());
  // The set has to be dropped quietly: the read below expects the default 0, so the value may not
  // be kept in memory either.
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a"), 0);
  EXPECT_FALSE(log_.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));
}

TEST_F(SettingsStoreTest, TheSharedStoreOpensInTheWritableFolderOnFirstUse) {
  eng::Files& files = eng::Files::shared();
  const std::string oldFolder = files.writableFolder();
  SettingsStore& shared = SettingsStore::shared();
  // An earlier test may have opened the shared store already. Closing it makes the next use open
  // it again, after the writable folder has been changed.
  shared.close();
  files.setWritableFolder(folder_.path());
  // No open() comes before this set, so the set itself has to open the store in the folder just
  // chosen.
  shared.setBool("v01", true);
  EXPECT_EQ(shared.path(), storePath());
  // Closing before the old folder is put back keeps later users of the shared store from writing
  // into this test's folder.
  shared.close();
  files.setWritableFolder(oldFolder);
  SettingsStore store;
  ASSERT_TRUE(store.open(storePath()));
  EXPECT_TRUE(store.getBool("v01"));
}

// Another copy of the game starting at the same moment holds the file for a while; the store waits
// for it (longer than SQLite's own wait for a lock) instead of giving the player's store up.
TEST_F(SettingsStoreTest, AStoreHeldBusyByAnotherConnectionOpensOnceItIsFree) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
  // The table is created and committed first; then the exclusive transaction stays open after the
  // call returns, and with it the lock on the file.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                                "BEGIN EXCLUSIVE; INSERT INTO settings VALUES('held', 'int', 7)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // From here the connection belongs to the thread, which ends the transaction and closes it after
  // two and a half seconds, while the main thread is waiting inside open().
  std::thread holder([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  SettingsStore store;
  // The result is kept and asserted after the join. An ASSERT that returned earlier would destroy
  // a thread that is still joinable, which ends the whole program.
  const bool opened = store.open(storePath());
  holder.join();
  ASSERT_TRUE(opened);
  // Reading the holder's value shows that the original file was opened, not a new store put in its
  // place.
  EXPECT_EQ(store.getInt("held"), 7);
  EXPECT_FALSE(std::filesystem::exists(storePath() + ".broken-1")) << "a busy store is not broken";
}

}  // namespace
