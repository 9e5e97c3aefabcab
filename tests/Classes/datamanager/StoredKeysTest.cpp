// Every stored key keeps its exact text, and each typed key reads and writes the store under it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datamanager/StoredKeys.h"
#include "engine/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace {

// Holding the name as a function puts off the call into StoredKeys until the test runs, so
// building the global table calls none of it. The accessor text serves as the label of a failure.
struct KeyCase {
  const char* accessor;
  std::function<std::string()> name;
  const char* expected;
};

// Saved data of players depends on these texts; a change would lose their games.
const KeyCase kKeys[] = {
    {"savedGameCount", [] { return StoredKeys::savedGameCount().name; }, "SD_malvet_game_count"},
    {"savedGameDif", [] { return StoredKeys::savedGameDif(0).name; }, "0_SD_malvet_game_dif"},
    {"savedGameId", [] { return StoredKeys::savedGameId(12).name; }, "12_SD_malvet_game_id"},
    {"savedGameDate", [] { return StoredKeys::savedGameDate(3).name; }, "3_SD_malvet_save_time"},
    {"savedGameHour", [] { return StoredKeys::savedGameHour(3).name; }, "3_SD_malvet_save_hour"},
    {"savedGameUsedTime", [] { return StoredKeys::savedGameUsedTime(4).name; }, "4_SD_malvet_used_time"},
    {"savedGameProgress", [] { return StoredKeys::savedGameProgress(5).name; }, "5_SD_malvet_write_count"},
    {"savedGameRow", [] { return StoredKeys::savedGameRow(10, 8).name; }, "10_SD_malvet_write_row_8"},
    {"savedGameHintKnown", [] { return StoredKeys::savedGameHintKnown(6).name; }, "6_SD_malvet_hint_known"},
    {"passCount", [] { return StoredKeys::passCount().name; }, "SD_malvet_pass_count"},
    {"passDif", [] { return StoredKeys::passDif(1).name; }, "1_SD_malvet_pass_dif"},
    {"passId", [] { return StoredKeys::passId(1).name; }, "1_SD_malvet_pass_id"},
    {"passDate", [] { return StoredKeys::passDate(2).name; }, "2_SD_malvet_pass_time"},
    {"passHour", [] { return StoredKeys::passHour(2).name; }, "2_SD_malvet_pass_hour"},
    {"passUsedTime", [] { return StoredKeys::passUsedTime(7).name; }, "7_SD_malvet_use_for_pass_time"},
    {"poolName 0", [] { return StoredKeys::poolName(0); }, "SD_Game_Easy"},
    {"poolName 1", [] { return StoredKeys::poolName(1); }, "SD_Game_Normal"},
    {"poolName 2", [] { return StoredKeys::poolName(2); }, "SD_Game_Hard"},
    {"poolName 3", [] { return StoredKeys::poolName(3); }, "SD_Game_Expert"},
    {"poolName 4", [] { return StoredKeys::poolName(4); }, "SD_Game_Crazy"},
    {"pool", [] { return StoredKeys::pool(2).name; }, "SD_Game_Hard"},
    {"unsolved", [] { return StoredKeys::unsolved(0).name; }, "SD_Game_Easy_no_pass"},
    {"poolPassCount", [] { return StoredKeys::poolPassCount(4).name; }, "SD_Game_Crazy_pass_count"},
    {"poolPassPercent", [] { return StoredKeys::poolPassPercent(1).name; }, "SD_Game_Normal_pass_int_percent"},
    {"poolMade", [] { return StoredKeys::poolMade(3).name; }, "mv_sd_dif3_creae"},
    {"poolRowCount", [] { return StoredKeys::poolRowCount(4).name; }, "mv_sd_dif4_count"},
    {"keptGame", [] { return StoredKeys::keptGame().name; }, "SD_kept_game"},
    {"keptGameDif", [] { return StoredKeys::keptGameDif().name; }, "SD_kept_game_dif"},
    {"keptGameId", [] { return StoredKeys::keptGameId().name; }, "SD_kept_game_id"},
    {"keptGameGivens", [] { return StoredKeys::keptGameGivens().name; }, "SD_kept_game_givens"},
    {"keptGameUsedTime", [] { return StoredKeys::keptGameUsedTime().name; }, "SD_kept_game_used_time"},
    {"keptGameRow", [] { return StoredKeys::keptGameRow(8).name; }, "SD_kept_game_row_8"},
    {"keptGameMarks", [] { return StoredKeys::keptGameMarks().name; }, "SD_kept_game_marks"},
    {"keptGameSteps", [] { return StoredKeys::keptGameSteps().name; }, "SD_kept_game_steps"},
    {"keptGameStepIndex", [] { return StoredKeys::keptGameStepIndex().name; }, "SD_kept_game_step_index"},
    {"keptGameHintKnown", [] { return StoredKeys::keptGameHintKnown().name; }, "SD_kept_game_hint_known"},
    {"effectVolume", [] { return StoredKeys::effectVolume().name; }, "mv_sd_effect_hwn"},
    {"isNews", [] { return StoredKeys::isNews().name; }, "IsNews"},
    {"databaseInstalled", [] { return StoredKeys::databaseInstalled().name; }, "v01"},
    {"rated", [] { return StoredKeys::rated().name; }, "mv_kbt_rate"},
    {"dialogId", [] { return StoredKeys::dialogId().name; }, "witchMessage"},
};

// Numbers go into a key without padding: savedGameRow(10, 8) has to give the game number in front
// and the line number at the end, "10_SD_malvet_write_row_8". EXPECT_EQ lets the loop go on after
// a mismatch, so one run names every text that changed, by its accessor.
TEST(StoredKeys, EveryKeyHasItsExactText) {
  for (const KeyCase& c : kKeys) EXPECT_EQ(c.name(), c.expected) << c.accessor;
}

using StoredKeysStore = EngineFixture;

// Relies on the fixture's store holding none of these keys yet. A missing key reads as the zero of
// its type, so read() can't tell "never written" from a stored 0, false or empty text; that takes
// the store's contains().
TEST_F(StoredKeysStore, AbsentKeysReadTheirDefaults) {
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);
  EXPECT_EQ(StoredKeys::pool(0).read(), "");
  EXPECT_FALSE(StoredKeys::databaseInstalled().read());
  EXPECT_EQ(StoredKeys::effectVolume().read(), 0.0f);
}

// Writes go through the typed keys and reads through literal texts. A key that wrote and read
// under the same wrong text would pass a plain round trip, but not this.
TEST_F(StoredKeysStore, TypedKeysWriteTheStoreUnderTheirText) {
  auto& store = eng::SettingsStore::shared();
  StoredKeys::dialogId().write(6);
  StoredKeys::unsolved(3).write("3,9");
  StoredKeys::rated().write(true);
  StoredKeys::effectVolume().write(0.6f);
  EXPECT_EQ(store.getInt("witchMessage"), 6);
  EXPECT_EQ(store.getString("SD_Game_Expert_no_pass"), "3,9");
  EXPECT_TRUE(store.getBool("mv_kbt_rate"));
  // EXPECT_EQ compares floats exactly, so 0.6f must come back from the store without any rounding.
  EXPECT_EQ(store.getFloat("mv_sd_effect_hwn"), 0.6f);

  // Checked with contains(), since a key that was merely reset to zero or to an empty text would
  // read the same as one that is gone.
  StoredKeys::dialogId().erase();
  StoredKeys::unsolved(3).erase();
  EXPECT_FALSE(store.contains("witchMessage"));
  EXPECT_FALSE(store.contains("SD_Game_Expert_no_pass"));
}

// A text longer than any its format makes (a damaged or edited store) would cost every list that
// shows it; the longest the format allows still reads.
// What hints can have shown at most: every candidate of every cell, "111,112,…,999".
std::string everyCandidate() {
  std::string text;
  for (int n = 111; n <= 999; ++n) {
    // Drops numbers with a zero in the ones or tens place, such as 120 and 205; the hundreds are
    // never zero from 111 on. That leaves 9 * 9 * 9 = 729 numbers, which with 728 commas make 2915
    // characters.
    if (n % 10 != 0 && n / 10 % 10 != 0) text += (text.empty() ? "" : ",") + std::to_string(n);
  }
  return text;
}

// The limit is tested on both sides: a text of exactly the longest length reads back whole, and
// one byte more reads as empty.
TEST_F(StoredKeysStore, TextsLongerThanTheirFormatAllowsReadAsEmpty) {
  const struct {
    const char* what;
    StringKey key;
    std::string longest;
  } cases[] = {
      {"save date", StoredKeys::savedGameDate(0), "-2147483648/-2147483648/-2147483648"},
      {"save time of day", StoredKeys::savedGameHour(0), "-2147483648:-2147483648"},
      {"a saved line", StoredKeys::savedGameRow(0, 4), "-1,-1,-1,-1,-1,-1,-1,-1,-1"},
      {"solve date", StoredKeys::passDate(2), "-2147483648/-2147483648/-2147483648"},
      {"solve time of day", StoredKeys::passHour(2), "-2147483648:-2147483648"},
      {"an own puzzle's givens", StoredKeys::savedGameGivens(1), std::string(81, '.')},
      {"a solved own puzzle's givens", StoredKeys::passGivens(1), std::string(81, '9')},
      {"what a saved game's hints showed", StoredKeys::savedGameHintKnown(3), everyCandidate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.key.write(c.longest);
    EXPECT_EQ(c.key.read(), c.longest);
    // If write() ignored the long text, the longest one would still be stored and the next read
    // would return it, so the empty result also shows that the old value is gone.
    c.key.write(c.longest + "9");
    EXPECT_EQ(c.key.read(), "");
    c.key.write(std::string(1 << 20, '7'));
    EXPECT_EQ(c.key.read(), "");
    // 1 << 20 is the 1048576 in the message. The message starts with the key's name, and the names
    // in the table all differ, so a line logged for one case can't satisfy another.
    EXPECT_TRUE(EngineFixture::logMentions(c.key.name + " holds 1048576 bytes, more than its format allows"));
  }
  // Id lists grow with the puzzles; they have no such bound.
  const std::string ids(1 << 20, '1');
  // The same megabyte that empties the bounded keys must come back whole here; a limit applied to
  // every string key would cut off a long id list.
  StoredKeys::pool(1).write(ids);
  EXPECT_EQ(StoredKeys::pool(1).read(), ids);
}

}  // namespace
