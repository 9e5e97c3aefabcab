// The solving techniques of the rater, one function each.
//
// Each function finds the first instance of its pattern on the board that changes something,
// applies it (a placement or a set of eliminations) and returns true; when there is none it returns
// false and leaves the board as it was.
#pragma once

#include "puzzles/CandidateGrid.h"

namespace puzzles {

// A house with one empty cell gets its missing digit.
bool applyFullHouse(CandidateGrid& g);
// A cell with a single pencil mark gets that digit.
bool applyNakedSingle(CandidateGrid& g);
// A digit with one place left in a house goes there.
bool applyHiddenSingle(CandidateGrid& g);

// A digit confined to one line inside a box is struck from the rest of that line.
bool applyPointing(CandidateGrid& g);
// A digit confined to one box inside a line is struck from the rest of that box.
bool applyClaiming(CandidateGrid& g);

// n cells of a house holding only n digits between them: those digits leave the house's other cells.
bool applyNakedSubset(CandidateGrid& g, int n);
// n digits of a house confined to n cells: those cells lose every other digit.
bool applyHiddenSubset(CandidateGrid& g, int n);

// Fish of size n (2 X-Wing, 3 Swordfish, 4 Jellyfish) on rows or columns.
bool applyFish(CandidateGrid& g, int n);
// Two parallel conjugate pairs of a digit joined at one end by a shared line.
bool applySkyscraper(CandidateGrid& g);
// A row and a column conjugate pair of a digit joined at one end inside a box.
bool applyTwoStringKite(CandidateGrid& g);
// Two-colouring of one digit's conjugate pairs: a colour that sees itself is false, and a cell that
// sees both colours cannot hold the digit.
bool applySimpleColouring(CandidateGrid& g);

// Pivot {x,y} with pincers {x,z} and {y,z}: z leaves the cells seeing both pincers.
bool applyXYWing(CandidateGrid& g);
// Pivot {x,y,z} with pincers {x,z} and {y,z}: z leaves the cells seeing all three.
bool applyXYZWing(CandidateGrid& g);
// Two equal pairs {x,y} bridged by a conjugate pair of x: y leaves the cells seeing both.
bool applyWWing(CandidateGrid& g);

// Chain of one digit's strong and weak links; the digit leaves cells seeing both ends.
bool applyXChain(CandidateGrid& g);
// Chain through pair cells; the end digit leaves cells seeing both ends.
bool applyXYChain(CandidateGrid& g);
// Alternating inference chain over all candidates (covers nice loops): whatever conflicts with both
// ends is struck, and a candidate whose falsehood implies itself is placed.
bool applyAlternatingChain(CandidateGrid& g);
// Two almost locked sets joined by a restricted common digit x: a second common digit z leaves every
// cell that sees all z cells of both sets.
bool applyAlsXz(CandidateGrid& g);

}  // namespace puzzles
