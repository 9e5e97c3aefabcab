// The one definition of every key the game keeps in the settings store, with its type and default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A stored int; reads 0 when absent.
struct IntKey {
  std::string name;
  // The stored value, or 0 when absent.
  std::int32_t read() const;
  // Stores the value; durable when it returns.
  void write(std::int32_t value) const;
  // Removes the key; nothing happens when it is absent.
  void erase() const;
};

// A stored text; reads "" when absent.
struct StringKey {
  std::string name;
  // The longest text the key's format allows; a longer stored text is damage and reads as "".
  std::size_t maxLength = SIZE_MAX;
  // The stored text, or "" when absent or longer than maxLength (logged).
  std::string read() const;
  // Stores the text; durable when it returns.
  void write(const std::string& value) const;
  // Removes the key; nothing happens when it is absent.
  void erase() const;
};

// A stored bool; reads false when absent.
struct BoolKey {
  std::string name;
  // The stored flag, or false when absent.
  bool read() const;
  // Stores the flag; durable when it returns.
  void write(bool value) const;
  // Removes the key; nothing happens when it is absent.
  void erase() const;
};

// A stored float; reads 0.0 when absent.
struct FloatKey {
  std::string name;
  // The stored number, or 0.0 when absent.
  float read() const;
  // Stores the number exactly; durable when it returns.
  void write(float value) const;
  // Removes the key; nothing happens when it is absent.
  void erase() const;
};

// Every key of the game. Record keys take the record number k (0 .. count - 1); level keys the level
// 0 (Easy) .. 4 (Crazy). Nothing else in the game formats a key.
class StoredKeys {
 public:
  // --- saved unfinished games ---
  static IntKey savedGameCount();            // "SD_malvet_game_count"
  static IntKey savedGameDif(int k);         // "%d_SD_malvet_game_dif"
  static IntKey savedGameId(int k);          // "%d_SD_malvet_game_id"
  static StringKey savedGameDate(int k);     // "%d_SD_malvet_save_time", "year/month/day"
  static StringKey savedGameHour(int k);     // "%d_SD_malvet_save_hour", "hour:minute"
  static IntKey savedGameUsedTime(int k);    // "%d_SD_malvet_used_time", seconds
  static IntKey savedGameProgress(int k);    // "%d_SD_malvet_write_count", percent
  static StringKey savedGameRow(int k, int line);  // "%d_SD_malvet_write_row_%d", nine numbers
  // "%d_SD_malvet_game_givens": a puzzle of the player's own, its givens as one line of 81 ('.' a
  // blank); "" (absent) for a dealt puzzle, which level and id name.
  static StringKey savedGameGivens(int k);
  // "%d_SD_malvet_hint_known": the eliminations the game's hints showed, comma-separated numbers
  // row * 100 + column * 10 + digit (from 1); "" (none) for a game saved before hints kept them.
  static StringKey savedGameHintKnown(int k);

  // --- solved puzzles ---
  static IntKey passCount();                 // "SD_malvet_pass_count"
  static IntKey passDif(int k);              // "%d_SD_malvet_pass_dif"
  static IntKey passId(int k);               // "%d_SD_malvet_pass_id"
  static StringKey passDate(int k);          // "%d_SD_malvet_pass_time"
  static StringKey passHour(int k);          // "%d_SD_malvet_pass_hour"
  static IntKey passUsedTime(int k);         // "%d_SD_malvet_use_for_pass_time"
  static StringKey passGivens(int k);        // "%d_SD_malvet_pass_givens", as savedGameGivens

  // True for the keys that say which saved games exist and which puzzle each is: the counter and
  // the level and id of any record number.
  static bool indexesSavedGames(const std::string& name);
  // The same for the solved records.
  static bool indexesPasses(const std::string& name);

  // --- per-level pools ---
  // The level's pool key name ("SD_Game_Easy" … "SD_Game_Crazy"); a level outside 0..4 logs and gets
  // a name no real level uses.
  static std::string poolName(int level);
  static StringKey pool(int level);          // POOL: ids not yet dealt, or "-1"
  static StringKey unsolved(int level);      // POOL "_no_pass": ids not yet solved, or "-1"
  static IntKey poolPassCount(int level);    // POOL "_pass_count"
  static IntKey poolPassPercent(int level);  // POOL "_pass_int_percent", thousandths
  static BoolKey poolMade(int level);        // "mv_sd_dif%d_creae"
  static IntKey poolRowCount(int level);     // "mv_sd_dif%d_count"

  // --- the game in progress, one slot (not a record list) ---
  static BoolKey keptGame();                 // "SD_kept_game", true while the slot holds a game
  static IntKey keptGameDif();               // "SD_kept_game_dif"
  static IntKey keptGameId();                // "SD_kept_game_id"
  static StringKey keptGameGivens();         // "SD_kept_game_givens", own puzzle's givens, else ""
  static IntKey keptGameUsedTime();          // "SD_kept_game_used_time", seconds
  static StringKey keptGameRow(int line);    // "SD_kept_game_row_%d", nine numbers as a saved row
  static StringKey keptGameMarks();          // "SD_kept_game_marks", 81 mark sets, cell x * 9 + y
  static StringKey keptGameSteps();          // "SD_kept_game_steps", "x,y,old,new,write;..." oldest first
  static IntKey keptGameStepIndex();         // "SD_kept_game_step_index", steps applied
  static StringKey keptGameHintKnown();      // "SD_kept_game_hint_known", as savedGameHintKnown

  // --- settings and flags ---
  static FloatKey effectVolume();            // "mv_sd_effect_hwn"
  static BoolKey isNews();                   // "IsNews"
  static BoolKey databaseInstalled();        // "v01"
  static BoolKey rated();                    // "mv_kbt_rate"
  static IntKey dialogId();                  // "witchMessage"
};
