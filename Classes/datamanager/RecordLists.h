// The operations on the numbered record lists and the comma-separated id lists of the store.
#pragma once

#include <string>

// The longest used time a saved game is read with: 99:59:59.
constexpr int kMaxUsedTime = 359999;

// One saved unfinished game, all its stored fields.
struct TSavedGame {
  int nDif = 0;
  int nId = 0;
  std::string date;
  std::string hour;
  int nUsedTime = 0;
  int nProgress = 0;
  std::string rows[9];
  // A puzzle of the player's own: its givens as one line of 81 (level is its grade, id -1); "" for a
  // dealt puzzle.
  std::string givens{};
  // The eliminations its hints showed, as StoredKeys::savedGameHintKnown holds them; "" for none.
  std::string hintKnown{};
};

// One solved puzzle, all its stored fields.
struct TPassRecord {
  int nDif = 0;
  int nId = 0;
  std::string date;
  std::string hour;
  int nUsedTime = 0;
  std::string givens{};  // as TSavedGame::givens
};

// Multi-key operations; each runs in one batch of the settings store, so a kill in the middle leaves
// the old list or the new one.
class RecordLists {
 public:
  // The number of saved games that really exist: records numbered from 0 without a gap, each with
  // its level and id stored. A counter that says otherwise is rewritten to that number and logged;
  // the cost follows the records, not the counter.
  static int savedGameCount();
  // The number of solved records that really exist, as for savedGameCount.
  static int passCount();

  // The number of the first saved game of this level, id and givens ("" for a dealt puzzle), or -1.
  static int findSavedGame(int dif, int id, const std::string& givens = "");
  // Rewrites the saved game of the same level, id and givens in place, or adds it at the end; returns
  // its number.
  static int saveGame(const TSavedGame& game);
  // Saved game k (absent fields read as their defaults; a used time outside 0..kMaxUsedTime is read
  // as the nearer end of that range, with a log line).
  static TSavedGame readSavedGame(int k);
  // Removes saved game k: later records move down by one with all their fields; a k outside the list
  // only logs.
  static void removeSavedGame(int k);

  // Adds a solved record at the end; returns its number.
  static int addPassRecord(const TPassRecord& record);
  // Solved record k (absent fields read as their defaults).
  static TPassRecord readPassRecord(int k);
  // Removes solved record k: later records move down by one with all their fields; a k outside the
  // list only logs.
  static void removePassRecord(int k);

  // The id list text without id x: "-1" when x was the only element; unchanged when x is not in it.
  static std::string removeIdFromList(const std::string& list, int x);
};
