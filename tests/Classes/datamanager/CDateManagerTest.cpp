// Reading a level of the installed database into memory: once per process, broken rows kept in place
// but never dealt, and missing or unreadable databases leaving the level empty.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datamanager/CDateManager.h"
#include "Classes/datamanager/PuzzleDbBuilder.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

// The manager is one instance for the whole process and keeps what it has read, so each test
// starts and ends with all levels forgotten.
class CDateManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    forgetAllLevels();
  }
  void TearDown() override {
    // Other tests of this process must not be dealt these small test tables.
    forgetAllLevels();
    EngineFixture::TearDown();
  }
  // Flag and rows are reset together, so that a level marked unread never still holds rows of an
  // earlier table.
  static void forgetAllLevels() {
    CDateManager* manager = CDateManager::ShareDataManager();
    for (int level = 0; level < 5; ++level) {
      manager->m_nLoaded[level] = 0;
      manager->m_vecGameData[level].clear();
    }
  }
  // rfind with position 0 can match only at the start of a line, so a prefix that turns up later
  // in a message is not counted.
  static int linesStartingWith(const std::string& prefix) {
    const std::vector<std::string> lines = eng::Log::captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  static CDateManager* manager() { return CDateManager::ShareDataManager(); }
};

TEST_F(CDateManagerTest, TheDatabaseLiesInTheWritableFolder) { EXPECT_EQ(GetDataName(), dataDir() + "mvsd_data.db"); }

TEST_F(CDateManagerTest, ReadsALevelOnceAndKeepsItsRowsInTableOrder) {
  ASSERT_TRUE(writeLevel(GetDataName(), 2, {goodPuzzleRow(0), goodPuzzleRow(1), goodPuzzleRow(2)}));
  EXPECT_EQ(manager()->ReadMapNumsPoint(2), 1);
  EXPECT_TRUE(logged("数据库文件row：" + GetDataName()));

  const std::vector<TGameDataInfo>& rows = manager()->m_vecGameData[2];
  ASSERT_EQ(rows.size(), 3u);
  for (int id = 0; id < 3; ++id) {
    // Cell 0 is the id, cells 1 to 9 are the puzzle lines and cells 10 to 18 the solution lines.
    // For k = 8 the loop compares cells 9 and 18.
    const PuzzleRow expected = goodPuzzleRow(id);
    EXPECT_EQ(rows[id].nDif, 2);
    EXPECT_EQ(rows[id].nId, id);
    for (int k = 0; k < 9; ++k) {
      EXPECT_STREQ(rows[id].szGameRow[k], expected.cells[1 + k]->c_str());
      EXPECT_STREQ(rows[id].szAnswerRow[k], expected.cells[10 + k]->c_str());
    }
    EXPECT_TRUE(manager()->IsPlayable(2, id));
  }
  EXPECT_EQ(manager()->m_nLoaded[2], 1);
  EXPECT_EQ(manager()->m_vecGameData[1].size(), 0u) << "only the asked level is read";

  // A later change of the file is not seen: the level is never read again in this process.
  ASSERT_TRUE(writeLevel(GetDataName(), 2, {goodPuzzleRow(0)}));
  // The file now holds one row, but the three rows in memory stay. The single log line below shows
  // that the database was not gone through twice.
  EXPECT_EQ(manager()->ReadMapInfo(2), 1);
  EXPECT_EQ(manager()->m_vecGameData[2].size(), 3u);
  EXPECT_EQ(linesStartingWith("数据库文件row："), 1);
}

TEST_F(CDateManagerTest, AnEmptyTableLeavesTheLevelEmptyButRead) {
  ASSERT_TRUE(writeLevel(GetDataName(), 0, {}));
  EXPECT_EQ(manager()->ReadMapInfo(0), 1);
  EXPECT_TRUE(manager()->m_vecGameData[0].empty());
  // The flag, not the number of rows, tells that a level was read; an empty list alone could mean
  // either.
  EXPECT_EQ(manager()->m_nLoaded[0], 1);
  EXPECT_FALSE(manager()->IsPlayable(0, 0));
}

TEST_F(CDateManagerTest, AnIdThatIsNotANumberReadsAsZero) {
  PuzzleRow row = goodPuzzleRow(0);
  // The unreadable id becomes 0, which is also this row's position, and the row stays playable
  // because its lines are intact.
  row.cells[0] = "first";
  ASSERT_TRUE(writeLevel(GetDataName(), 1, {row}));
  manager()->ReadMapNumsPoint(1);
  ASSERT_EQ(manager()->m_vecGameData[1].size(), 1u);
  EXPECT_EQ(manager()->m_vecGameData[1][0].nId, 0);
  EXPECT_TRUE(manager()->IsPlayable(1, 0));
}

// One way to spoil a good row: apply edits the cells in place before the row is stored, and what
// labels the assertions, since all cases share one loop.
struct Breakage {
  const char* what;
  std::function<void(PuzzleRow&)> apply;
};

// A plain line is nine digits and eight commas, 17 bytes. So 15 leading spaces make 32 bytes and
// 23 make 40, both too long, while cutting a line to 15 bytes leaves eight numbers.
const Breakage kBreakages[] = {
    {"a NULL puzzle line", [](PuzzleRow& r) { r.cells[4].reset(); }},
    {"a NULL id", [](PuzzleRow& r) { r.cells[0].reset(); }},
    {"a NULL solution line", [](PuzzleRow& r) { r.cells[18].reset(); }},
    {"a 32-byte puzzle line", [](PuzzleRow& r) { r.cells[1] = std::string(15, ' ') + "1,0,0,0,0,0,0,0,0"; }},
    {"a 40-byte solution line", [](PuzzleRow& r) { r.cells[12] = std::string(23, ' ') + *r.cells[12]; }},
    {"eight numbers in a puzzle line", [](PuzzleRow& r) { r.cells[9] = "0,0,0,0,0,0,0,0"; }},
    {"eight numbers in a solution line", [](PuzzleRow& r) { r.cells[10] = r.cells[10]->substr(0, 15); }},
    {"a 10 in a puzzle line", [](PuzzleRow& r) { r.cells[2] = "10,0,0,0,0,0,0,0,0"; }},
    {"a negative given", [](PuzzleRow& r) { r.cells[3] = "-3,0,0,0,0,0,0,0,0"; }},
    {"a 0 in the solution", [](PuzzleRow& r) { r.cells[11] = "0" + r.cells[11]->substr(1); }},
    // The next two leave the givens agreeing with the solution, so only the grid check can catch them.
    {"a solution line repeating a digit",
     [](PuzzleRow& r) {
       // Cell 14 is the fifth solution line and cell 5 the fifth puzzle line. Blanking the givens
       // there keeps them from contradicting the repeated 1s.
       r.cells[14] = "1,1,1,1,1,1,1,1,1";
       r.cells[5] = "0,0,0,0,0,0,0,0,0";
     }},
    {"two grid lines swapped across bands of boxes",
     [](PuzzleRow& r) {
       std::swap(r.cells[10], r.cells[13]);
       std::swap(r.cells[1], r.cells[4]);
     }},
    {"a given that contradicts the solution",
     [](PuzzleRow& r) {
       std::string line = *r.cells[1];
       // 5 becomes 6 and 9 wraps to 1, so the line keeps its length and its range, and only the
       // comparison with the solution can refuse it.
       line[0] = line[0] == '9' ? '1' : static_cast<char>(line[0] + 1);
       r.cells[1] = line;
     }},
    {"an empty solution line", [](PuzzleRow& r) { r.cells[15] = ""; }},
};

TEST_F(CDateManagerTest, BrokenRowsAreKeptInPlaceButNeverPlayable) {
  for (const Breakage& breakage : kBreakages) {
    // Without this, level 3 would stay as the first round read it, and the later breakages would
    // never be looked at.
    forgetAllLevels();
    PuzzleRow broken = goodPuzzleRow(1);
    breakage.apply(broken);
    // The broken row lies between two good ones, so dropping it would move row 2 to position 1 and
    // fail the checks below.
    ASSERT_TRUE(writeLevel(GetDataName(), 3, {goodPuzzleRow(0), broken, goodPuzzleRow(2)})) << breakage.what;
    manager()->ReadMapNumsPoint(3);

    const std::vector<TGameDataInfo>& rows = manager()->m_vecGameData[3];
    ASSERT_EQ(rows.size(), 3u) << breakage.what;
    EXPECT_FALSE(manager()->IsPlayable(3, 1)) << breakage.what;
    // This holds for the NULL id too: the row still gets the number of its position.
    EXPECT_EQ(rows[1].nId, 1) << breakage.what;
    // A refused row is blanked as a whole, whichever cell was bad. The first puzzle line and the
    // last solution line stand for both ends of it.
    EXPECT_STREQ(rows[1].szGameRow[0], "") << breakage.what;
    EXPECT_STREQ(rows[1].szAnswerRow[8], "") << breakage.what;
    // The rows around it keep their ids and stay playable.
    EXPECT_TRUE(manager()->IsPlayable(3, 0)) << breakage.what;
    EXPECT_TRUE(manager()->IsPlayable(3, 2)) << breakage.what;
    EXPECT_EQ(rows[2].nId, 2) << breakage.what;
    EXPECT_STREQ(rows[2].szAnswerRow[8], goodPuzzleRow(2).cells[18]->c_str()) << breakage.what;
  }
}

TEST_F(CDateManagerTest, ALineOf31BytesStillFits) {
  PuzzleRow row = goodPuzzleRow(0);
  // 14 spaces and 17 bytes of numbers make 31, and the terminating zero makes 32. One more space
  // is the 32-byte case refused above.
  const std::string line = std::string(14, ' ') + *row.cells[1];
  ASSERT_EQ(line.size(), 31u);
  row.cells[1] = line;
  ASSERT_TRUE(writeLevel(GetDataName(), 3, {row}));
  manager()->ReadMapNumsPoint(3);
  ASSERT_EQ(manager()->m_vecGameData[3].size(), 1u);
  EXPECT_TRUE(manager()->IsPlayable(3, 0));
  // The leading spaces are kept as stored, not trimmed.
  EXPECT_STREQ(manager()->m_vecGameData[3][0].szGameRow[0], line.c_str());
}

TEST_F(CDateManagerTest, ATableOfTooFewColumnsHasNoPlayableRow) {
  // A full row has 19 columns, the id and two times nine lines. With 18 the last solution line is
  // absent, so the rows are listed with their ids but cannot be dealt.
  ASSERT_TRUE(writeLevel(GetDataName(), 4, {goodPuzzleRow(0), goodPuzzleRow(1)}, 18));
  manager()->ReadMapNumsPoint(4);
  ASSERT_EQ(manager()->m_vecGameData[4].size(), 2u);
  EXPECT_FALSE(manager()->IsPlayable(4, 0));
  EXPECT_FALSE(manager()->IsPlayable(4, 1));
  EXPECT_EQ(manager()->m_vecGameData[4][1].nId, 1);
}

TEST_F(CDateManagerTest, IdsOutsideTheListAreNotPlayable) {
  ASSERT_TRUE(writeLevel(GetDataName(), 0, {goodPuzzleRow(0)}));
  manager()->ReadMapNumsPoint(0);
  // With one row only id 0 exists, so -1 and 1 lie just outside the list; 5 and -1 do the same for
  // the levels 0 to 4.
  EXPECT_FALSE(manager()->IsPlayable(0, -1));
  EXPECT_FALSE(manager()->IsPlayable(0, 1));
  EXPECT_FALSE(manager()->IsPlayable(5, 0));
  EXPECT_FALSE(manager()->IsPlayable(-1, 0));
}

TEST_F(CDateManagerTest, AMissingDatabaseLeavesTheLevelEmptyAndCreatesNoFile) {
  // ReadMapInfo reports the absent file with 0, while ReadMapNumsPoint returns 1 all the same, so
  // its result does not tell whether rows were found.
  EXPECT_EQ(manager()->ReadMapInfo(0), 0);
  EXPECT_EQ(manager()->ReadMapNumsPoint(0), 1);
  EXPECT_TRUE(manager()->m_vecGameData[0].empty());
  EXPECT_EQ(manager()->m_nLoaded[0], 1);
  struct stat info {};
  // SQLite by default may create a file that it is asked to open, and stat fails only if none is
  // there.
  EXPECT_NE(stat(GetDataName().c_str(), &info), 0) << "reading must not leave an empty database behind";
  EXPECT_TRUE(logged("DataBaseDebug: no database at " + GetDataName()));
}

TEST_F(CDateManagerTest, ADatabaseWithoutTheTableLogsSqlitesMessage) {
  ASSERT_TRUE(writeLevel(GetDataName(), 1, {goodPuzzleRow(0)}));
  // The file holds stage_1 alone. Opening it works and the result is 1; only the query for level 0
  // fails, which shows in the log and the empty list.
  EXPECT_EQ(manager()->ReadMapInfo(0), 1);
  EXPECT_TRUE(logged("DataBaseDebug:no such table: stage_0"));
  EXPECT_TRUE(manager()->m_vecGameData[0].empty());
}

TEST_F(CDateManagerTest, AnEmptyFileInPlaceOfTheDatabaseLeavesTheLevelEmpty) {
  // SQLite takes a file of zero bytes for a valid database without tables, so this fails at the
  // query and not at opening.
  std::fclose(std::fopen(GetDataName().c_str(), "w"));
  EXPECT_EQ(manager()->ReadMapInfo(2), 1);
  EXPECT_TRUE(logged("DataBaseDebug:no such table: stage_2"));
  EXPECT_TRUE(manager()->m_vecGameData[2].empty());
}

TEST_F(CDateManagerTest, TheShippedDatabaseHasOnlyPlayableRowsWhoseIdsArePositions) {
  // The path is joined from adjacent string literals, so SUDOKU_SOURCE_DIR has to be defined as a
  // quoted string.
  const std::string shipped = SUDOKU_SOURCE_DIR "/Resources/mvsd_data.db";
  struct stat info {};
  if (stat(shipped.c_str(), &info) != 0) GTEST_SKIP() << "no packaged database yet";
  // The folder is set before GetDataName() is used, since the copy has to land where the manager
  // will read it.
  eng::Files::shared().setWritableFolder(dataDir());
  std::FILE* in = std::fopen(shipped.c_str(), "rb");
  std::FILE* out = std::fopen(GetDataName().c_str(), "wb");
  ASSERT_TRUE(in && out);
  char buffer[65536];
  // The last block is usually shorter than the buffer, so only the n bytes just read are written;
  // a count of 0 ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
  std::fclose(in);
  // Closing flushes what is still buffered, so it must come before the first read of the copy.
  std::fclose(out);
  for (int level = 0; level < 5; ++level) {
    manager()->ReadMapNumsPoint(level);
    const std::vector<TGameDataInfo>& rows = manager()->m_vecGameData[level];
    EXPECT_FALSE(rows.empty()) << "level " << level;
    for (std::size_t id = 0; id < rows.size(); ++id) {
      // An ASSERT ends the test at the first bad row, and the message names its level and
      // position.
      ASSERT_TRUE(manager()->IsPlayable(level, static_cast<int>(id))) << "level " << level << " id " << id;
      ASSERT_EQ(rows[id].nId, static_cast<int>(id)) << "level " << level;
    }
  }
}

}  // namespace
