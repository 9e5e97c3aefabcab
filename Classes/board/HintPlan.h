// What the hint shows for a position of the board: a wrong digit, or the explained steps to the next
// placement, each first as a nudge towards where to look and then as its whole pattern.
#pragma once

#include <string>
#include <vector>

#include "board/myPoint.h"
#include "logic/SudokuGeometry.h"

// The hint for one position, in board coordinates (x the column from the left, y the row from the
// top). It is worked out once when the player asks and then shown page by page: for each step a
// nudge page (the houses to look at and the technique's name) and then its pattern page.
class HintPlan {
 public:
  enum class Kind {
    None,        // nothing to show: no step was found (the card says so)
    WrongDigit,  // a player digit differs from the solution; applying erases it
    Steps,       // the steps to the next placement; applying the last page writes its digit
  };

  // A candidate or a digit of one cell.
  struct Mark {
    int x = 0;
    int y = 0;
    int digit = 0;
  };

  // How much of a step a page gives away.
  enum class Stage {
    Nudge,    // the houses to look at (or the cells, for a pattern spread over many) and the name
    Pattern,  // the cells, the candidates, what the step removes or places, and the whole text
  };

  // One page of the card: one stage of a step, or the wrong digit.
  struct Page {
    Stage stage = Stage::Pattern;
    std::vector<int> houses;         // houses to light: 0..8 rows, 9..17 columns, 18..26 boxes
    std::vector<myPoint> cells;      // the cells that form the pattern (a nudge's only without houses)
    std::vector<Mark> pattern;       // the candidates that form the pattern
    std::vector<Mark> eliminations;  // the candidates the step removes
    std::vector<Mark> placements;    // the digits the step places
    std::string title;               // the technique's name, in the language asked for
    std::string text;                // the explanation, in the language asked for
    std::vector<std::string> links;  // a long chain's links, each shown on a line of its own
  };

  // The row-major grid of the logic library (cell = row * 9 + column) from the board's [x][y]
  // grids: the given where there is one, else the player's digit, else 0. Values outside 1..9
  // count as empty.
  static logic::Grid toLogicGrid(const int givens[9][9], const int writes[9][9]);

  // The hint for this position. A player digit that differs from answers comes first (the first one
  // row by row from the top-left); otherwise the steps from the givens and the player's digits, with
  // candidates worked out afresh less the known eliminations (without them when they leave no step),
  // to the next placement: two pages a step, nudge then pattern. Texts are Chinese when chinese is true, English otherwise. Kind::None
  // with one page that says so when no step is found.
  static HintPlan forBoard(const int givens[9][9], const int writes[9][9], const int answers[9][9],
                           const std::vector<Mark>& known, bool chinese);

  // The houses a nudge lights for a pattern of these cells: the one house holding them all (a line
  // before a box for claiming, a box first otherwise), a single cell's row, column and box, or the
  // fewest houses, at most three, that hold them; empty when three are not enough.
  static std::vector<int> nudgeHouses(const std::vector<myPoint>& cells, bool linesFirst);
  // "Look at box 2: a hidden single." / "看第 2 宫：排除法。" for these houses; with no houses, a
  // look at the lit cells.
  static std::string nudgeText(const std::vector<int>& houses, const std::string& technique, bool chinese);

  Kind kind = Kind::None;
  std::vector<Page> pages;
  // The cell the hint ends on: the wrong digit's cell, or the cell the last page fills; -1, -1 for
  // Kind::None.
  myPoint target{-1, -1};
  // The digit applying writes into target: 0 for a wrong digit (it is erased) and for Kind::None.
  int digit = 0;
};
