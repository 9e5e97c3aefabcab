// Reads puzzles from the text people paste or save: one line of 81 cells, nine lines of nine, digits
// apart, or a drawn grid; the game, the desktop shell and the explainer all read through it.
#pragma once

#include "logic/SudokuGeometry.h"

#include <string>
#include <vector>

namespace logic {

// One puzzle read from a text, or why it could not be read.
struct PuzzleRead {
  Grid grid{};        // the givens, 0 for a blank; all blank when refused
  std::string cells;  // the cells read, '1'..'9' or '.', in reading order (not 81 when refused)
  std::string error;  // "" when read; else the reason and where, e.g. "line 3: 10 cells, a row has 9"
  bool ok() const { return error.empty(); }
};

class PuzzleText {
 public:
  // Every puzzle of text, in order. Puzzles are separated by blank lines, or stand one to a line when
  // a line holds more than nine cells. A puzzle is 81 cells on one line or nine lines of nine; '1'-'9'
  // (also full-width) are givens and '0', '.', '_', 'x', 'X', '*' blanks; spaces, tabs and the grid
  // strokes '|', '-', '+', '=' are skipped, a line of strokes alone is passed over, lines starting with
  // '#' are comments; a byte-order mark and CR or CRLF line ends are accepted. A block that cannot be
  // read gives one refused entry and the reading goes on with the next; text that is not UTF-8 gives
  // one refused entry for the whole text. Empty for a text with no cells at all.
  static std::vector<PuzzleRead> readAll(const std::string& text);

  // Exactly one puzzle: as readAll, refused with "no puzzle in the text" when there is none and
  // "N puzzles in the text, one was expected" when there are several.
  static PuzzleRead readOne(const std::string& text);

  // The grid as one line of 81 characters: '1'-'9' for digits, '.' for blanks.
  static std::string line(const Grid& grid);
};

}  // namespace logic
