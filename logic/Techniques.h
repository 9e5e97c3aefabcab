// The solving techniques, one function each.
//
// Each function looks for the first instance of its pattern on the board that changes something and
// describes it in s (pattern cells and marks, placements or eliminations, the explanation) without
// touching the board, then returns true; when there is none it returns false and leaves s as it was.
// The caller sets s.technique.
#pragma once

#include "logic/CandidateGrid.h"
#include "logic/Step.h"

namespace logic {

// A house with one empty cell gets its missing digit.
bool findFullHouse(const CandidateGrid& g, Step& s);
// A cell with a single pencil mark gets that digit.
bool findNakedSingle(const CandidateGrid& g, Step& s);
// A digit with one place left in a house goes there.
bool findHiddenSingle(const CandidateGrid& g, Step& s);

// A digit confined to one line inside a box is struck from the rest of that line.
bool findPointing(const CandidateGrid& g, Step& s);
// A digit confined to one box inside a line is struck from the rest of that box.
bool findClaiming(const CandidateGrid& g, Step& s);

// n cells of a house holding only n digits between them: those digits leave the house's other cells.
bool findNakedSubset(const CandidateGrid& g, Step& s, int n);
// n digits of a house confined to n cells: those cells lose every other digit.
bool findHiddenSubset(const CandidateGrid& g, Step& s, int n);

// Fish of size n (2 X-Wing, 3 Swordfish, 4 Jellyfish) on rows or columns.
bool findFish(const CandidateGrid& g, Step& s, int n);
// Two parallel conjugate pairs of a digit joined at one end by a shared line.
bool findSkyscraper(const CandidateGrid& g, Step& s);
// A row and a column conjugate pair of a digit joined at one end inside a box.
bool findTwoStringKite(const CandidateGrid& g, Step& s);
// Two-colouring of one digit's conjugate pairs: a colour that sees itself is false, and a cell that
// sees both colours cannot hold the digit.
bool findSimpleColouring(const CandidateGrid& g, Step& s);

// Fish of size n (2 or 3) whose base lines have extra cells, the fins, all in one box: the digit
// leaves the cover-line cells that see every fin. sashimi asks for a base line with a single cell in
// the cover lines (the fish without its fins would be broken), otherwise every base line has two.
bool findFinnedFish(const CandidateGrid& g, Step& s, int n, bool sashimi);
// A box whose cells for a digit lie on one row and one column, plus a conjugate pair that sees the
// row (or column): the digit leaves the cell where the pair's far end meets the column (or row).
bool findEmptyRectangle(const CandidateGrid& g, Step& s);

// Pivot {x,y} with pincers {x,z} and {y,z}: z leaves the cells seeing both pincers.
bool findXYWing(const CandidateGrid& g, Step& s);
// Pivot {x,y,z} with pincers {x,z} and {y,z}: z leaves the cells seeing all three.
bool findXYZWing(const CandidateGrid& g, Step& s);
// Two equal pairs {x,y} bridged by a conjugate pair of x: y leaves the cells seeing both.
bool findWWing(const CandidateGrid& g, Step& s);

// Chain of one digit's strong and weak links; the digit leaves cells seeing both ends.
bool findXChain(const CandidateGrid& g, Step& s);
// Chain through pair cells; the end digit leaves cells seeing both ends.
bool findXYChain(const CandidateGrid& g, Step& s);
// Alternating inference chain over all candidates (covers nice loops): whatever conflicts with both
// ends is struck, and a candidate whose falsehood implies itself is placed.
bool findAlternatingChain(const CandidateGrid& g, Step& s);
// Two almost locked sets joined by a restricted common digit x: a second common digit z leaves every
// cell that sees all z cells of both sets.
bool findAlsXz(const CandidateGrid& g, Step& s);

// Four cells in two rows, two columns and two boxes that would allow two solutions: of type 1
// (three hold only {x,y}: the fourth loses x and y), type 2 (two hold {x,y}, the other two {x,y,z}:
// z leaves the cells seeing both) or type 4 (two hold {x,y}; x is confined to the other two in a
// house they share: they lose y). Assumes the position has one solution, as every puzzle does.
bool findUniqueRectangle(const CandidateGrid& g, Step& s, int type);
// Every empty cell holds two candidates but one that holds three: the digit of that cell that would
// otherwise appear three times in its houses goes there (assumes one solution).
bool findBugPlusOne(const CandidateGrid& g, Step& s);

// Chains of one digit whose nodes may be groups of cells where a box meets a line.
bool findGroupedXChain(const CandidateGrid& g, Step& s);
// Alternating inference chains whose nodes may be such groups.
bool findGroupedAlternatingChain(const CandidateGrid& g, Step& s);

// Forcing nets follow each assumption through the naked and hidden singles it forces.
// Every candidate of one cell, placed in turn, leads to the same placement or elimination: it holds.
bool findCellForcing(const CandidateGrid& g, Step& s);
// Every place of a digit in a house, taken in turn, leads to the same placement or elimination.
bool findRegionForcing(const CandidateGrid& g, Step& s);
// A candidate that, placed and followed by the naked and hidden singles it forces, leads to a
// contradiction is struck.
bool findContradictionForcing(const CandidateGrid& g, Step& s);

}  // namespace logic
