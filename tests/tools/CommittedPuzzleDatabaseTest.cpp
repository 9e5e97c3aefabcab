// Checks the puzzle file that ships with the game: layout, formats, unique solutions, no repeats,
// and that every puzzle sits in the level the rater gives it.
#include "ReferenceSolver.h"
#include "logic/HumanRater.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Loads the five stage tables into memory once for the suite and lets the tests check them from
// there. SetUpTestSuite fills s_tables and s_columns over a read-only connection; the costlier
// checks go through forEveryRow, which shares the rows among threads, and turn stored text into
// cells with grids and parseLine. The threads only read the loaded tables, so they take no lock. A
// database that does not open leaves s_db null and the tables empty, and a check run over empty
// tables finds no failures, so it is the tests of s_db and of the row counts that report it.
constexpr int kLevels = 5;

// The type of the id is kept beside its value because sqlite3_column_int64 converts: a text id "7"
// would read as 7 too.
struct Row {
  long long id = -1;
  bool idIsInteger = false;
  std::array<std::string, 18> lines;  // nine puzzle lines, then nine solution lines
};

// Splits a stored line into its nine numbers; false unless it is exactly nine single digits
// separated by commas, each within lo..hi.
bool parseLine(const std::string& text, int lo, int hi, int* out) {
  // Nine digits and eight commas make 17 characters, digit j at 2j and its comma at 2j + 1; in
  // "5,3,0,0,7,0,0,0,0" the 7 is at index 8.
  if (text.size() != 17) return false;
  for (int j = 0; j < 9; ++j) {
    char c = text[j * 2];
    if (c < '0' + lo || c > '0' + hi) return false;
    if (j < 8 && text[j * 2 + 1] != ',') return false;
    out[j] = c - '0';
  }
  return true;
}

class CommittedPuzzleDatabase : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static data outlives the suite, so without this a repeated run in the same process would
    // append every row a second time.
    s_tables = {};
    s_columns = {};
    const std::string path = std::string(SUDOKU_SOURCE_DIR) + "/Resources/mvsd_data.db";
    if (sqlite3_open_v2(path.c_str(), &s_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a connection even when opening fails, and it still has to be
      // closed; the null pointer is what the tests look at.
      sqlite3_close(s_db);
      s_db = nullptr;
      return;
    }
    for (int level = 0; level < kLevels; ++level) {
      std::string table = "stage_" + std::to_string(level);
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(s_db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
          s_columns[level].push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) + ":" +
                                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        }
      }
      sqlite3_finalize(stmt);
      // The game reads with exactly this query and relies on the natural row order.
      if (sqlite3_prepare_v2(s_db, ("SELECT * FROM " + table).c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
      // The id and eighteen lines make 19 columns; a narrower table is left empty rather than read
      // past its last column.
      while (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_count(stmt) >= 19) {
        Row row;
        // The type must be asked for before the value is read, since SQLite leaves it undefined
        // after a conversion.
        row.idIsInteger = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
        row.id = sqlite3_column_int64(stmt, 0);
        for (int i = 0; i < 18; ++i) {
          const unsigned char* t = sqlite3_column_text(stmt, 1 + i);
          row.lines[i] = t ? reinterpret_cast<const char*>(t) : "<null>";
        }
        s_tables[level].push_back(row);
      }
      sqlite3_finalize(stmt);
    }
  }

  static void TearDownTestSuite() {
    sqlite3_close(s_db);
    s_db = nullptr;
  }

  // Runs check(level, index) over every row on all cores; returns the failures it reported.
  template <typename Check>
  static std::vector<std::string> forEveryRow(Check check) {
    std::vector<std::pair<int, int>> work;
    for (int l = 0; l < kLevels; ++l)
      for (size_t i = 0; i < s_tables[l].size(); ++i) work.emplace_back(l, static_cast<int>(i));
    std::atomic<size_t> next{0};
    // One list per thread, so no two threads write to the same vector. hardware_concurrency may
    // return 0, hence at least one. The outer vector does not grow after this, which keeps the
    // captured references f valid.
    std::vector<std::vector<std::string>> failures(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (auto& f : failures) {
      pool.emplace_back([&] {
        // The atomic increment gives each index to one thread only, so no row is checked twice and
        // a slow row holds up just the thread that took it.
        for (size_t k; (k = next++) < work.size();) {
          std::string problem = check(work[k].first, work[k].second);
          if (!problem.empty())
            f.push_back("stage_" + std::to_string(work[k].first) + " id " + std::to_string(work[k].second) + ": " + problem);
        }
      });
    }
    // The threads hold references to locals of this function and write to the lists, so all must
    // have ended before the merge.
    for (auto& t : pool) t.join();
    std::vector<std::string> all;
    for (auto& f : failures) all.insert(all.end(), f.begin(), f.end());
    return all;
  }

  // Fills both grids row by row, cell = row * 9 + column. A puzzle line may hold 0 for an empty
  // cell, a solution line may not. On false the arrays can be partly filled.
  static bool grids(int level, int index, std::array<int, 81>& puzzle, std::array<int, 81>& solution) {
    const Row& row = s_tables[level][index];
    for (int k = 0; k < 9; ++k) {
      if (!parseLine(row.lines[k], 0, 9, &puzzle[k * 9]) || !parseLine(row.lines[9 + k], 1, 9, &solution[k * 9]))
        return false;
    }
    return true;
  }

  static sqlite3* s_db;
  static std::array<std::vector<Row>, kLevels> s_tables;
  static std::array<std::vector<std::string>, kLevels> s_columns;
};

sqlite3* CommittedPuzzleDatabase::s_db = nullptr;
std::array<std::vector<Row>, kLevels> CommittedPuzzleDatabase::s_tables;
std::array<std::vector<std::string>, kLevels> CommittedPuzzleDatabase::s_columns;

std::string firstFew(const std::vector<std::string>& failures) {
  std::string s;
  for (size_t i = 0; i < failures.size() && i < 5; ++i) s += failures[i] + "\n";
  return s;
}

TEST_F(CommittedPuzzleDatabase, HasFiveTablesWithIdAndEighteenLineColumns) {
  ASSERT_NE(s_db, nullptr) << "cannot open Resources/mvsd_data.db";
  std::vector<std::string> expected{"id:INTEGER"};
  for (int i = 0; i < 9; ++i) expected.push_back("p" + std::to_string(i) + ":TEXT");
  for (int i = 0; i < 9; ++i) expected.push_back("s" + std::to_string(i) + ":TEXT");
  for (int l = 0; l < kLevels; ++l) EXPECT_EQ(s_columns[l], expected) << "stage_" << l;
}

TEST_F(CommittedPuzzleDatabase, HoldsNothingButTheFiveTables) {
  ASSERT_NE(s_db, nullptr);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(s_db, "SELECT type, name FROM sqlite_master ORDER BY name", -1, &stmt, nullptr), SQLITE_OK);
  std::vector<std::string> objects;
  while (sqlite3_step(stmt) == SQLITE_ROW)
    objects.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + " " +
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  sqlite3_finalize(stmt);
  // The list is sorted by name, so it can be compared whole; an index, a view or a further table
  // would show up as an extra entry.
  EXPECT_EQ(objects, (std::vector<std::string>{"table stage_0", "table stage_1", "table stage_2", "table stage_3",
                                               "table stage_4"}));
}

TEST_F(CommittedPuzzleDatabase, EachLevelHoldsAtLeastAThousandPuzzles) {
  for (int l = 0; l < kLevels; ++l) EXPECT_GE(s_tables[l].size(), 1000u) << "stage_" << l;
}

TEST_F(CommittedPuzzleDatabase, IdsAreIntegersEqualToTheRowPosition) {
  for (int l = 0; l < kLevels; ++l) {
    for (size_t i = 0; i < s_tables[l].size(); ++i) {
      ASSERT_TRUE(s_tables[l][i].idIsInteger) << "stage_" << l << " row " << i;
      ASSERT_EQ(s_tables[l][i].id, static_cast<long long>(i)) << "stage_" << l;
    }
  }
}

TEST_F(CommittedPuzzleDatabase, LinesAreNineCommaSeparatedDigits) {
  auto failures = forEveryRow([](int l, int i) -> std::string {
    std::array<int, 81> puzzle{}, solution{};
    return grids(l, i, puzzle, solution) ? "" : "malformed line";
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " bad rows\n" << firstFew(failures);
}

TEST_F(CommittedPuzzleDatabase, SolutionsAreValidGridsThatKeepTheGivens) {
  auto failures = forEveryRow([](int l, int i) -> std::string {
    std::array<int, 81> puzzle{}, solution{};
    if (!grids(l, i, puzzle, solution)) return "malformed line";
    for (int c = 0; c < 81; ++c)
      if (puzzle[c] && puzzle[c] != solution[c]) return "solution changes a given";
    // Houses 0 to 8 are rows, 9 to 17 columns, 18 to 26 boxes. For u = 22 the box starts at 1 * 27
    // + 1 * 3 = 30, and j = 5 adds 9 + 2, which gives cell 41: row 4, column 5, counted from 0.
    for (int u = 0; u < 27; ++u) {
      unsigned seen = 0;
      for (int j = 0; j < 9; ++j) {
        int cell = u < 9 ? u * 9 + j : u < 18 ? j * 9 + (u - 9) : ((u - 18) / 3) * 27 + ((u - 18) % 3) * 3 + (j / 3) * 9 + j % 3;
        seen |= 1u << solution[cell];
      }
      // 0x3fe has bits 1 to 9 set; nine cells can set all nine only when no digit repeats.
      if (seen != 0x3fe) return "solution repeats a digit in house " + std::to_string(u);
    }
    return "";
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " bad rows\n" << firstFew(failures);
}

TEST_F(CommittedPuzzleDatabase, EveryPuzzleHasExactlyTheStoredSolution) {
  auto failures = forEveryRow([](int l, int i) -> std::string {
    std::array<int, 81> puzzle{}, solution{}, found{};
    if (!grids(l, i, puzzle, solution)) return "malformed line";
    int n = reference::countSolutions(puzzle, 2, &found);
    if (n != 1) return std::to_string(n) + " solutions";
    return found == solution ? "" : "stored solution is not the solution";
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " bad rows\n" << firstFew(failures);
}

TEST_F(CommittedPuzzleDatabase, NoPuzzleAppearsTwiceInAnyLevel) {
  // One set serves all levels, so a puzzle repeated in another table is caught too. The key is
  // made of the puzzle lines alone, without id or solution.
  std::set<std::string> seen;
  for (int l = 0; l < kLevels; ++l) {
    for (const Row& row : s_tables[l]) {
      std::string key;
      for (int k = 0; k < 9; ++k) key += row.lines[k] + "|";
      EXPECT_TRUE(seen.insert(key).second) << "stage_" << l << " id " << row.id << " repeats an earlier puzzle";
    }
  }
}

TEST_F(CommittedPuzzleDatabase, EveryPuzzleRatesAtTheLevelOfItsTable) {
  auto failures = forEveryRow([](int l, int i) -> std::string {
    std::array<int, 81> puzzle{}, solution{};
    if (!grids(l, i, puzzle, solution)) return "malformed line";
    logic::Grid g{};
    for (int c = 0; c < 81; ++c) g[c] = static_cast<std::uint8_t>(puzzle[c]);
    int level = logic::HumanRater::rate(g).level;
    return level == l ? "" : "rates as level " + std::to_string(level);
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " rows in the wrong level\n" << firstFew(failures);
}

// What the hint and sudoku-explain show must be true: no step places a wrong digit or strikes the
// right one, and no puzzle needs a guess.
TEST_F(CommittedPuzzleDatabase, EveryStepOfEveryPuzzleIsSoundAndNamed) {
  auto failures = forEveryRow([](int l, int i) -> std::string {
    std::array<int, 81> puzzle{}, solution{};
    if (!grids(l, i, puzzle, solution)) return "malformed line";
    logic::Grid g{};
    for (int c = 0; c < 81; ++c) g[c] = static_cast<std::uint8_t>(puzzle[c]);
    std::vector<logic::Step> steps;
    logic::HumanRater::rate(g, &steps);
    // The first unsound step ends the check of its puzzle; the report counts steps from 1.
    for (size_t k = 0; k < steps.size(); ++k) {
      const logic::Step& s = steps[k];
      std::string where = "step " + std::to_string(k + 1) + " (" + logic::techniqueName(s.technique) + ")";
      if (s.technique == logic::Technique::Trial) return where + " is a guess";
      for (const logic::Mark& m : s.placements)
        if (solution[m.row * 9 + m.col] != m.digit) return where + " places a wrong digit";
      for (const logic::Mark& m : s.eliminations)
        if (solution[m.row * 9 + m.col] == m.digit) return where + " strikes the solution's digit";
    }
    return "";
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " rows with unsound steps\n" << firstFew(failures);
}

}  // namespace
