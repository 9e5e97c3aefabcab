// Builds small puzzle databases for tests, with well-formed rows or rows broken on purpose.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

// One row of a level table: the id text and the 18 line texts; nullopt stores NULL.
struct PuzzleRow {
  std::optional<std::string> cells[19];
};

// A valid solution grid (each line a shifted 1..9) and its puzzle with every other cell blank.
inline PuzzleRow goodPuzzleRow(int id) {
  PuzzleRow row;
  row.cells[0] = std::to_string(id);
  for (int k = 0; k < 9; ++k) {
    std::string puzzle, answer;
    for (int i = 0; i < 9; ++i) {
      const int digit = (k * 3 + k / 3 + i + id) % 9 + 1;
      if (i) puzzle += ",", answer += ",";
      answer += std::to_string(digit);
      puzzle += ((k + i) % 2 == 0) ? std::to_string(digit) : "0";
    }
    row.cells[1 + k] = puzzle;
    row.cells[10 + k] = answer;
  }
  return row;
}

// Writes table stage_<level> with the given number of columns (19 unless testing short tables)
// into the database at path, replacing the table if it exists.
inline bool writeLevel(const std::string& path, int level, const std::vector<PuzzleRow>& rows, int columns = 19) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  const std::string table = "stage_" + std::to_string(level);
  std::string create = "DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + "(id INTEGER";
  std::string insert = "INSERT INTO " + table + " VALUES(?";
  for (int c = 1; c < columns; ++c) {
    create += ", c" + std::to_string(c) + " TEXT";
    insert += ",?";
  }
  create += ");";
  insert += ");";
  bool ok = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const PuzzleRow& row : rows) {
    if (!ok) break;
    for (int c = 0; c < columns; ++c) {
      if (row.cells[c]) {
        sqlite3_bind_text(statement, c + 1, row.cells[c]->c_str(), -1, SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(statement, c + 1);
      }
    }
    ok = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ok;
}
