// What the hints of one game have taught: the eliminations the player was shown, so that the next
// hint goes on from them instead of showing the same steps again.
#pragma once

#include <string>
#include <vector>

#include "board/HintPlan.h"

// The eliminations shown on the pattern pages of this game's hints, each with the length of the undo
// history when it was shown. What was shown belongs to the next move: undoing that move (or any
// earlier one) takes the hint back with it, so asking again shows its steps again.
class HintMemory {
 public:
  // Keeps marks as shown when the undo history held historyLength steps; a mark already kept keeps
  // its earlier length, and marks outside the board or with a digit outside 1..9 are passed over.
  void learn(const std::vector<HintPlan::Mark>& marks, int historyLength);
  // Gives up every mark shown while the history held historyLength steps or more: what was shown
  // before the moves just undone.
  void forgetFrom(int historyLength);
  // Gives up every mark.
  void clear() { m_vecEntries.clear(); }
  // The marks kept, in the order they were first shown.
  std::vector<HintPlan::Mark> marks() const;

  // The marks as stored with a saved game: comma-separated numbers row * 100 + column * 10 + digit,
  // rows and columns counted from 1 (125: the 5 leaves r1c2); "" for none.
  std::string toText() const;
  // Replaces the memory with the marks of a stored text, as shown at the start of the history. A
  // number that is not such a mark, one in a given cell (givens[x][y] != 0) and one that would strike
  // the solution's digit (answers[x][y]) are passed over.
  void loadText(const std::string& text, const int givens[9][9], const int answers[9][9]);

 private:
  struct Entry {
    HintPlan::Mark mark;
    int historyLength;
  };
  std::vector<Entry> m_vecEntries;
};
