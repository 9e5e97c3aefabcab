// The one slot in the store that keeps the game in progress between runs.
#pragma once

#include <string>
#include <vector>

#include "board/tUserStep.h"

// The game in progress as the slot keeps it: the puzzle, the clock, every cell's player value and
// pencil marks, and the undo history with its cursor.
struct TKeptGame {
  int nDif = 0;
  int nId = 0;
  std::string givens;  // a puzzle of the player's own: its givens line; "" for one of the database
  int nUsedTime = 0;
  int values[9][9]{};  // [x][y]: -1 given, 0 empty, 1..9 a player digit
  int marks[9][9]{};   // [x][y]: bit k set while the mark of digit k + 1 is shown
  std::vector<tUserStep> steps;
  int stepIndex = 0;   // 0 .. steps.size()
  std::string hintKnown;  // what the game's hints showed, as a saved game keeps it; "" for none
};

// The slot's reads and writes; each write or erase runs in one batch of the settings store, so a
// kill in the middle leaves the old game or the new one.
class KeptGame {
 public:
  // True while the slot holds a game.
  static bool isKept();
  // Puts the game in the slot, replacing what it held.
  static void keep(const TKeptGame& game);
  // The game in the slot; false when it holds none. A used time outside 0..kMaxUsedTime reads as
  // the nearer end, a value outside -1..9 or a mark set outside 0..511 as nothing, and a history
  // that does not read as whole steps of cells 0..8 and values 0..9 as no history (all logged).
  [[nodiscard]] static bool read(TKeptGame& out);
  // Empties the slot; nothing happens when it is empty.
  static void forget();
};
