// Reads and writes the game's puzzle file: one table per level, id then nine puzzle and nine
// solution lines of comma-separated digits.
#pragma once

#include "puzzles/PuzzleRecord.h"
#include "logic/Technique.h"

#include <array>
#include <string>
#include <vector>

namespace puzzles {

// The rows of each level, index = level number.
using LevelTables = std::array<std::vector<PuzzleRecord>, logic::kLevelCount>;

class PuzzleDatabase {
 public:
  // Replaces the file at path with tables stage_0..stage_4 holding the rows of each level in order
  // (id = position) and compacts it; returns false and logs when SQLite fails.
  [[nodiscard]] static bool write(const std::string& path, const LevelTables& levels);

  // Reads all five tables in their natural order; returns false and logs when the file, a table or
  // a row cannot be read as the game lays it out.
  [[nodiscard]] static bool read(const std::string& path, LevelTables& levels);

  // Line row of a grid as the file stores it, e.g. "0,3,0,0,7,0,0,0,9".
  static std::string formatLine(const Grid& grid, int row);
  // Parses one stored line into row of grid; returns false for anything but nine digits 0..9
  // separated by single commas.
  [[nodiscard]] static bool parseLine(const char* text, int row, Grid& grid);
};

}  // namespace puzzles
