// Reading a store's rows off its pages: rows still in the write-ahead log, long values spread over
// overflow pages, and log frames that do not check out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "engine/core/StorePageScan.h"
#include "support/TempFolder.h"

namespace {

using eng::StoredRow;

// A later row with the same key replaces an earlier one, so the size of the map counts distinct
// keys, not rows.
std::map<std::string, StoredRow> byKey(const std::vector<StoredRow>& rows) {
  std::map<std::string, StoredRow> out;
  for (const StoredRow& row : rows) out[row.key] = row;
  return out;
}

class StorePageScanTest : public ::testing::Test {
 protected:
  // A store file in WAL mode that never folds its log back: what the connection commits stays in
  // the log until close.
  void SetUp() override {
    path_ = folder_ / "settings.sqlite";
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    exec("PRAGMA journal_mode=WAL");
    // Zero turns off the automatic checkpoint, so rows reach the main file only when a test asks
    // for it.
    exec("PRAGMA wal_autocheckpoint=0");
    exec("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    // Moves the new table into the main file and empties the log, so that each test starts with a
    // log holding only its own changes.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // Closing the last connection folds the log back into the file, so a test that wants rows in the
  // log has to read them before this.
  void TearDown() override { sqlite3_close(db_); }
  void exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  TempFolder folder_;
  std::string path_;
  sqlite3* db_ = nullptr;
};

TEST_F(StorePageScanTest, RowsStillInTheLogAreReadWithEachStorageClass) {
  // The value column has no declared type, so SQLite keeps each value in the storage class it was
  // written with. -5000000000 does not fit in 32 bits, and the blob sits under the type 'float' to
  // show that type and storage are read separately.
  exec("INSERT INTO settings VALUES('count', 'int', 300), ('big', 'int', -5000000000), ('text', 'string', '2025/1/2'),"
       "('flag', 'bool', 1), ('volume', 'float', 0.6), ('nan', 'float', x'0000c07f'), ('none', 'string', NULL)");
  const auto rows = byKey(eng::StorePageScan::rows(path_));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.at("count").integer, 300);
  EXPECT_EQ(rows.at("big").integer, -5000000000LL);
  EXPECT_EQ(rows.at("text").bytes, "2025/1/2");
  EXPECT_EQ(rows.at("text").type, "string");
  EXPECT_EQ(rows.at("flag").integer, 1);
  EXPECT_DOUBLE_EQ(rows.at("volume").real, 0.6);
  EXPECT_EQ(rows.at("nan").storage, SQLITE_BLOB);
  // The length is given because the bytes begin with zeros; without it the string would end up
  // empty.
  EXPECT_EQ(rows.at("nan").bytes, std::string("\0\0\xc0\x7f", 4));
  EXPECT_EQ(rows.at("none").storage, SQLITE_NULL);
}

TEST_F(StorePageScanTest, AValueLongerThanAPageIsReadWholeOffItsOverflowPages) {
  std::string longText;
  // 3000 digits with their commas make 6000 bytes, more than SQLite's default page of 4096.
  for (int i = 0; i < 3000; ++i) longText += std::to_string(i % 10) + ",";
  exec("INSERT INTO settings VALUES('SD_Game_Easy', 'string', '" + longText + "')");
  // Puts the row in the main file, so the overflow pages are followed there and not in the log.
  exec("PRAGMA wal_checkpoint(TRUNCATE)");
  const auto rows = byKey(eng::StorePageScan::rows(path_));
  ASSERT_EQ(rows.count("SD_Game_Easy"), 1u);
  EXPECT_EQ(rows.at("SD_Game_Easy").bytes, longText);
}

TEST_F(StorePageScanTest, ALogFrameThatDoesNotCheckOutIsIgnoredWithTheFramesAfterIt) {
  exec("INSERT INTO settings VALUES('kept', 'int', 1)");
  // Fixes the value 1 in the main file; the update to 2 then exists only in the log, so the result
  // tells which of the two was read.
  exec("PRAGMA wal_checkpoint(TRUNCATE)");
  exec("UPDATE settings SET value = 2 WHERE key = 'kept'");
  const std::string file = TempFolder::read(path_);
  std::string wal = TempFolder::read(path_ + "-wal");
  // A log starts with a 32-byte header, and each frame has a 24-byte header before its page.
  ASSERT_GT(wal.size(), 32u + 24u);
  EXPECT_EQ(byKey(eng::StorePageScan::rowsOf(file, wal)).at("kept").integer, 2) << "the log's newer page wins";
  // Offset 156 is byte 100 of that page. The frame's checksum covers the page and each checksum
  // builds on the one before, so this frame and those after it no longer match. Only the copy in
  // memory is changed.
  wal[32 + 24 + 100] ^= 0x5a;  // a byte of the first frame's page
  EXPECT_EQ(byKey(eng::StorePageScan::rowsOf(file, wal)).at("kept").integer, 1) << "the file's page, as SQLite would";
}

// The first table has a column too many. The second has the right three, so its rows must be
// refused by their contents: 'number' as a type name, and a type that is an integer.
TEST_F(StorePageScanTest, RowsOfOtherShapesAreNotTaken) {
  exec("CREATE TABLE other(a, b, c, d)");
  exec("INSERT INTO other VALUES('k', 'int', 1, 2)");
  exec("CREATE TABLE alike(key, type, value)");
  exec("INSERT INTO alike VALUES('k2', 'number', 1), ('k3', 5, 1)");
  exec("INSERT INTO settings VALUES('mine', 'bool', 0)");
  const auto rows = byKey(eng::StorePageScan::rows(path_));
  EXPECT_EQ(rows.size(), 1u) << "only the row of the settings shape, not the schema's rows or others";
  EXPECT_EQ(rows.count("mine"), 1u);
}

TEST(StorePageScan, BytesThatAreNoStoreGiveNoRows) {
  // Nothing at all, one block of zeros and a longer one of 0xff, each passed as both the file and
  // the log.
  for (const std::string& bytes : {std::string(), std::string(4096, '\0'), std::string(8192, '\xff')}) {
    EXPECT_TRUE(eng::StorePageScan::rowsOf(bytes, bytes).empty());
  }
}

}  // namespace
