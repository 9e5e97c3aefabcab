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
// The same with the size fixed: 2 pairs, 3 triples, 4 quads.
template <int N>
bool findNakedSubset(const CandidateGrid& g, Step& s) {
  static_assert(N >= 2 && N <= 4, "subsets are pairs, triples or quads");
  return findNakedSubset(g, s, N);
}
template <int N>
bool findHiddenSubset(const CandidateGrid& g, Step& s) {
  static_assert(N >= 2 && N <= 4, "subsets are pairs, triples or quads");
  return findHiddenSubset(g, s, N);
}

// What a fish may have beside its base lines: nothing, fins in one box, or fins in one box with a
// base line that keeps a single cell in the cover lines (the fish without its fins would be broken).
enum class Fins { None, Finned, Sashimi };

namespace detail {
// The search behind findFish, for a size of 2..4 (callers go through findFish, which checks it).
bool findFishOfSize(const CandidateGrid& g, Step& s, int n, Fins fins);
}  // namespace detail

// Fish of one digit with Size base lines (2 X-Wing, 3 Swordfish, 4 Jellyfish) on rows or columns
// whose cells fit into Size cover lines: the digit leaves the rest of the cover lines. With fins, the
// base lines' extra cells all lie in one box, and the digit leaves only the cover-line cells of that
// box outside the base, which see every fin.
template <int Size, Fins F = Fins::None>
bool findFish(const CandidateGrid& g, Step& s) {
  static_assert(Size >= 2 && Size <= 4, "a fish has two to four base lines");
  return detail::findFishOfSize(g, s, Size, F);
}
// Two parallel conjugate pairs of a digit joined at one end by a shared line.
bool findSkyscraper(const CandidateGrid& g, Step& s);
// A row and a column conjugate pair of a digit joined at one end inside a box.
bool findTwoStringKite(const CandidateGrid& g, Step& s);
// Two-colouring of one digit's conjugate pairs: a colour that sees itself is false, and a cell that
// sees both colours cannot hold the digit.
bool findSimpleColouring(const CandidateGrid& g, Step& s);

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
// The same with the type fixed.
template <int Type>
bool findUniqueRectangle(const CandidateGrid& g, Step& s) {
  static_assert(Type == 1 || Type == 2 || Type == 4, "unique rectangles of types 1, 2 and 4");
  return findUniqueRectangle(g, s, Type);
}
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

// Forcing nets that also follow the locked candidates (pointing and claiming) each assumption
// leaves, as the three above: a contradiction, every candidate of a cell, every place of a digit.
bool findContradictionNet(const CandidateGrid& g, Step& s);
bool findCellForcingNet(const CandidateGrid& g, Step& s);
bool findRegionForcingNet(const CandidateGrid& g, Step& s);
// Nets that, on top of that, strike inside each branch whatever a net of their own would lead to a
// contradiction, nested as deep as needed (up to a bound); for the hardest puzzles known.
bool findNestedForcingNet(const CandidateGrid& g, Step& s);

}  // namespace logic
