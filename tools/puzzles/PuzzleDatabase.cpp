// SQLite access for the puzzle file.
#include "puzzles/PuzzleDatabase.h"

#include <sqlite3.h>

#include <cstdio>

namespace puzzles {

using namespace logic;

namespace {

// Moves puzzle tables between memory and an SQLite file. Writing creates each level's table and
// inserts its rows through one prepared statement, all inside a single transaction; reading
// selects each table in turn and checks every line it parses. Both directions share the text form
// of a grid line, so formatLine and parseLine must change together. An ok flag carries the first
// failure forward, so later steps are skipped while statements and the connection are still
// released.
bool exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "puzzle database: %s: %s\n", sql.c_str(), error ? error : "?");
    sqlite3_free(error);
    return false;
  }
  return true;
}

std::string tableName(int level) { return "stage_" + std::to_string(level); }

}  // namespace

std::string PuzzleDatabase::formatLine(const Grid& grid, int row) {
  std::string s;
  for (int j = 0; j < 9; ++j) {
    if (j) s += ',';
    s += static_cast<char>('0' + grid[row * 9 + j]);
  }
  return s;
}

// Digits sit at even offsets and separators at odd ones, so a full line has its terminator at
// offset 17. A short text fails at its terminator before anything beyond it is read. On failure,
// cells parsed before the bad character have already been written to grid.
bool PuzzleDatabase::parseLine(const char* text, int row, Grid& grid) {
  if (!text) return false;
  for (int j = 0; j < 9; ++j) {
    char c = text[j * 2];
    if (c < '0' || c > '9') return false;
    grid[row * 9 + j] = static_cast<std::uint8_t>(c - '0');
    char sep = text[j * 2 + 1];
    if (sep != (j == 8 ? '\0' : ',')) return false;
  }
  return true;
}

bool PuzzleDatabase::write(const std::string& path, const LevelTables& levels) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "puzzle database: cannot create %s: %s\n", path.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
  }
  bool ok = exec(db, "PRAGMA journal_mode=OFF") && exec(db, "BEGIN");
  for (int level = 0; ok && level < kLevelCount; ++level) {
    std::string create = "CREATE TABLE " + tableName(level) + " (id INTEGER";
    for (int i = 0; i < 9; ++i) create += ", p" + std::to_string(i) + " TEXT";
    for (int i = 0; i < 9; ++i) create += ", s" + std::to_string(i) + " TEXT";
    create += ")";
    ok = exec(db, create);
    std::string insert = "INSERT INTO " + tableName(level) + " VALUES (?";
    for (int i = 0; i < 18; ++i) insert += ",?";
    insert += ")";
    sqlite3_stmt* stmt = nullptr;
    if (ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "puzzle database: %s\n", sqlite3_errmsg(db));
      ok = false;
    }
    const auto& rows = levels[level];
    for (size_t id = 0; ok && id < rows.size(); ++id) {
      sqlite3_bind_int(stmt, 1, static_cast<int>(id));
      for (int i = 0; i < 9; ++i) {
        // Parameter 1 is the id, 2 to 10 the puzzle lines and 11 to 19 the solution lines.
        // SQLITE_TRANSIENT makes SQLite copy the text, because the temporary string dies at the
        // end of the statement.
        sqlite3_bind_text(stmt, 2 + i, formatLine(rows[id].puzzle, i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 11 + i, formatLine(rows[id].solution, i).c_str(), -1, SQLITE_TRANSIENT);
      }
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        std::fprintf(stderr, "puzzle database: insert: %s\n", sqlite3_errmsg(db));
        ok = false;
      }
      // A stepped statement must be reset before new values can be bound for the next row.
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  }
  // VACUUM cannot run inside a transaction, so it has to follow COMMIT.
  ok = ok && exec(db, "COMMIT") && exec(db, "VACUUM");
  sqlite3_close(db);
  return ok;
}

bool PuzzleDatabase::read(const std::string& path, LevelTables& levels) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "puzzle database: cannot open %s\n", path.c_str());
    sqlite3_close(db);
    return false;
  }
  bool ok = true;
  for (int level = 0; ok && level < kLevelCount; ++level) {
    levels[level].clear();
    std::string query = "SELECT * FROM " + tableName(level);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "puzzle database: %s\n", sqlite3_errmsg(db));
      ok = false;
      break;
    }
    int rc;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      PuzzleRecord r;
      ok = sqlite3_column_count(stmt) >= 19;
      for (int i = 0; ok && i < 9; ++i) {
        ok = parseLine(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1 + i)), i, r.puzzle) &&
             parseLine(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 10 + i)), i, r.solution);
      }
      if (!ok) std::fprintf(stderr, "puzzle database: bad row in %s\n", tableName(level).c_str());
      levels[level].push_back(r);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return ok;
}

}  // namespace puzzles
