// The next steps a person would take from a position, explained; what the game's hint shows.
#pragma once

#include "logic/Step.h"
#include "logic/SudokuGeometry.h"

#include <vector>

namespace logic {

// The steps a person takes from this position to its next placement: every step up to and
// including the first one that places a digit; empty when the grid is contradictory, already full,
// or no technique applies.  values: row-major (cell = row*9+col), 0 for empty.
// Unique rectangles and BUG+1 take the position to have one solution, as every position on the way
// to a puzzle's solution has.
std::vector<Step> stepsToNextPlacement(const Grid& values);
// The same from the position whose candidates already lack the known eliminations (what an earlier
// hint showed), so no step finds them again; a known mark in a filled cell or no longer a candidate
// is passed over. Empty as above, and also when the known marks leave an empty cell or a house
// without a place for some digit.
std::vector<Step> stepsToNextPlacement(const Grid& values, const std::vector<Mark>& known);

}  // namespace logic
