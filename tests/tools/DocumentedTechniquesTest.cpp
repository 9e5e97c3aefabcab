// The technique tables of the README and the puzzle notes list the rater's techniques, in its order
// and at its levels: they are copies of `mvsd_generate --report`, which walks the technique table.
#include "logic/Technique.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cells of each row of the first table whose header starts with `header`, header and rule left out.
std::vector<std::vector<std::string>> tableAfter(const std::string& file, const std::string& header) {
  std::ifstream in(std::string(SUDOKU_SOURCE_DIR) + "/" + file);
  std::vector<std::vector<std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable) {
      if (!line.starts_with(header)) continue;
      inTable = true;
      std::getline(in, line);  // the rule under the header
      continue;
    }
    if (!line.starts_with("|")) break;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) {
      std::size_t b = cell.find_first_not_of(' ');
      std::size_t e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST(DocumentedTechniques, ReadmeListsEveryTechniqueInTheRatersOrder) {
  auto rows = tableAfter("README.md", "| Technique | Easy |");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(logic::kTechniqueCount));
  for (int i = 0; i < logic::kTechniqueCount; ++i)
    EXPECT_EQ(rows[i][0], logic::techniqueTable()[i].en) << "row " << i + 1;
}

TEST(DocumentedTechniques, PuzzleNotesListEveryTechniqueAtItsLevel) {
  auto rows = tableAfter("docs/puzzles.md", "| Technique | Level |");
  // The technique rows, then the puzzle and clue counts.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(logic::kTechniqueCount) + 2);
  for (int i = 0; i < logic::kTechniqueCount; ++i) {
    const logic::TechniqueRow& row = logic::techniqueTable()[i];
    EXPECT_EQ(rows[i][0], row.en) << "row " << i + 1;
    EXPECT_EQ(rows[i][1], logic::levelName(row.level)) << row.en;
  }
}

}  // namespace
