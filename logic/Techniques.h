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

}  // namespace logic
