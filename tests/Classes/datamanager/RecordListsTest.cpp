// Saved games and solved records as numbered key lists, and removing ids from id-list texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace {

// Derives the fields from seed, so games with different seeds can be told apart field by field.
// Seed 5 gives date 2024/5/5, hour 5:7, used time 105, progress 5, lines ending in 5 and hint
// memory "126". The line endings repeat after ten seeds and the hint digit after nine, so keep
// seeds small. givens is not set here; tests of own puzzles fill it in themselves.
TSavedGame savedGame(int dif, int id, int seed) {
  TSavedGame game;
  game.nDif = dif;
  game.nId = id;
  game.date = "2024/5/" + std::to_string(seed);
  game.hour = std::to_string(seed) + ":7";
  game.nUsedTime = 100 + seed;
  game.nProgress = seed;
  for (int line = 0; line < 9; ++line) game.rows[line] = "-1,0,0,0,0,0,0,0," + std::to_string(seed % 10);
  game.hintKnown = "12" + std::to_string(seed % 9 + 1);
  return game;
}

// Uses EXPECT rather than ASSERT, so one run reports each field that differs. givens is not
// compared: a test that depends on it has to check it separately.
void expectSame(const TSavedGame& a, const TSavedGame& b) {
  EXPECT_EQ(a.nDif, b.nDif);
  EXPECT_EQ(a.nId, b.nId);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.hour, b.hour);
  EXPECT_EQ(a.nUsedTime, b.nUsedTime);
  EXPECT_EQ(a.nProgress, b.nProgress);
  for (int line = 0; line < 9; ++line) EXPECT_EQ(a.rows[line], b.rows[line]) << "line " << line;
  EXPECT_EQ(a.hintKnown, b.hintKnown);
}

// True when no field key of saved game k is in the store.
bool noSavedGameKeys(int k) {
  // Asks for the keys themselves instead of reading the record, because a missing text such as the
  // hint memory reads back as "" and would look the same as a stored empty one.
  auto& store = eng::SettingsStore::shared();
  bool none = !store.contains(StoredKeys::savedGameDif(k).name) && !store.contains(StoredKeys::savedGameId(k).name) &&
              !store.contains(StoredKeys::savedGameDate(k).name) && !store.contains(StoredKeys::savedGameHour(k).name) &&
              !store.contains(StoredKeys::savedGameUsedTime(k).name) &&
              !store.contains(StoredKeys::savedGameProgress(k).name);
  for (int line = 0; line < 9; ++line) none = none && !store.contains(StoredKeys::savedGameRow(k, line).name);
  return none && !store.contains(StoredKeys::savedGameGivens(k).name) &&
         !store.contains(StoredKeys::savedGameHintKnown(k).name);
}

using RecordListStore = EngineFixture;

// A saved game is identified by level and id together. The third save matches record 0 and
// rewrites it, so the count stays at 2 and the level 2 game with the same id keeps its place at 1.
TEST_F(RecordListStore, SavingTheSamePuzzleTwiceRewritesItsRecord) {
  RecordLists::saveGame(savedGame(1, 40, 1));
  RecordLists::saveGame(savedGame(2, 40, 2));  // same id, other level: a record of its own
  const TSavedGame second = savedGame(1, 40, 3);
  EXPECT_EQ(RecordLists::saveGame(second), 0);
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 2);
  expectSame(RecordLists::readSavedGame(0), second);
  EXPECT_EQ(RecordLists::findSavedGame(2, 40), 1);
}

const std::string kOwnA = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// Differs from kOwnA in the first cell only, 1 instead of 5, so the two are told apart only if
// that cell is part of the comparison.
const std::string kOwnB = "1" + kOwnA.substr(1);

TEST_F(RecordListStore, ARecordOfAnEarlierVersionReadsAsADealtPuzzleAndStaysWithoutGivens) {
  // Written field by field as earlier versions did: no givens key.
  auto& store = eng::SettingsStore::shared();
  // The key names are spelled out instead of taken from StoredKeys, so renaming a key there fails
  // this test rather than silently orphaning games already on players' devices.
  store.setInt("SD_malvet_game_count", 1);
  store.setInt("0_SD_malvet_game_dif", 3);
  store.setInt("0_SD_malvet_game_id", 12);
  store.setString("0_SD_malvet_save_time", "2023/1/2");
  store.setString("0_SD_malvet_save_hour", "9:5");
  store.setInt("0_SD_malvet_used_time", 61);
  for (int line = 0; line < 9; ++line) store.setString("0_SD_malvet_write_row_" + std::to_string(line), "0,0,0,0,0,0,0,0,0");
  store.setInt("SD_malvet_pass_count", 1);
  store.setInt("0_SD_malvet_pass_dif", 2);
  store.setInt("0_SD_malvet_pass_id", 8);

  const TSavedGame game = RecordLists::readSavedGame(0);
  EXPECT_EQ(game.givens, "");
  EXPECT_EQ(game.nDif, 3);
  EXPECT_EQ(game.nId, 12);
  EXPECT_EQ(game.nUsedTime, 61);
  // Called without givens, the lookup has to match a record that has no givens key; otherwise old
  // games could no longer be found by level and id.
  EXPECT_EQ(RecordLists::findSavedGame(3, 12), 0);
  EXPECT_EQ(RecordLists::readPassRecord(0).givens, "");
  // Saving it again keeps it as it was: the same record, still without a givens key.
  EXPECT_EQ(RecordLists::saveGame(game), 0);
  EXPECT_FALSE(store.contains("0_SD_malvet_game_givens"));
  // Solved records are appended, so the copy of record 0 lands at 1, and it is under that number
  // that no givens key may appear.
  EXPECT_EQ(RecordLists::addPassRecord(RecordLists::readPassRecord(0)), 1);
  EXPECT_FALSE(store.contains("1_SD_malvet_pass_givens"));
}

// Both games have level 0 and id -1, which leaves the givens as the only difference. Saving b must
// append at 1 instead of overwriting a, and saving a again must return to 0.
TEST_F(RecordListStore, OwnPuzzlesOfOneGradeAreToldApartByTheirGivens) {
  TSavedGame a = savedGame(0, -1, 1);
  a.givens = kOwnA;
  TSavedGame b = savedGame(0, -1, 2);
  b.givens = kOwnB;
  EXPECT_EQ(RecordLists::saveGame(a), 0);
  EXPECT_EQ(RecordLists::saveGame(b), 1);
  EXPECT_EQ(RecordLists::saveGame(a), 0) << "the same givens rewrite their record";
  EXPECT_EQ(RecordLists::findSavedGame(0, -1, kOwnB), 1);
  // The two -1 values mean different things: the argument is the id shared by own puzzles, the
  // result means not found. Without givens the lookup must not settle for one of the own puzzles.
  EXPECT_EQ(RecordLists::findSavedGame(0, -1), -1) << "no dealt puzzle has id -1";
  EXPECT_EQ(eng::SettingsStore::shared().getString("1_SD_malvet_game_givens"), kOwnB);
  // Removing the first moves the second down with its givens, and leaves no key behind.
  RecordLists::removeSavedGame(0);
  EXPECT_EQ(RecordLists::readSavedGame(0).givens, kOwnB);
  EXPECT_TRUE(noSavedGameKeys(1));

  TPassRecord solved;
  solved.givens = kOwnA;
  RecordLists::addPassRecord(solved);
  // This second record has no givens. When it moves down to 0, the givens key of the removed
  // record must be erased too, or the moved record would take over kOwnA.
  RecordLists::addPassRecord(TPassRecord{});
  RecordLists::removePassRecord(0);
  EXPECT_EQ(RecordLists::readPassRecord(0).givens, "");
  EXPECT_FALSE(eng::SettingsStore::shared().contains("0_SD_malvet_pass_givens"));
}

TEST_F(RecordListStore, KeysChangedBehindTheListsAreSeenByTheNextSaveAndCount) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything. Returning void also
    // lets a lambda use ASSERT_TRUE, which leaves only the lambda when it fails.
    void (*change)();
    int savedCount;   // saved games counted after the change
    int foundAt;      // where a Save of level 3, id 12 then goes
    int passCount;
  };
  // The expected numbers follow from the record keys, not from the stored counter. With record 1's
  // id lost, counting stops at 1 although the counter says 3, and the next save goes to 1. With
  // the counter lowered to 1, all three records still count and the save is appended at 3.
  const Case cases[] = {
      {"a saved game's id key lost", [] { StoredKeys::savedGameId(1).erase(); }, 1, 1, 2},
      {"a saved game turned into level 3, id 12", [] {
         // Record 2 was saved as level 1, id 22. Both keys change because the pair identifies the
         // puzzle; the later save must then rewrite record 2 instead of appending at 3.
         StoredKeys::savedGameDif(2).write(3);
         StoredKeys::savedGameId(2).write(12);
       }, 3, 2, 2},
      {"the saved-games counter lowered", [] { StoredKeys::savedGameCount().write(1); }, 3, 3, 2},
      {"a solved record's level lost", [] { StoredKeys::passDif(0).erase(); }, 3, 3, 0},
      {"a store opened anew", [] { ASSERT_TRUE(eng::SettingsStore::shared().open(eng::SettingsStore::shared().path())); }, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own store file, index-0 to index-4 by its position in the array, so the
    // damage done by one case cannot reach the next.
    ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir() + "index-" + std::to_string(&c - cases) + ".sqlite"));
    for (int i = 0; i < 3; ++i) RecordLists::saveGame(savedGame(1, 20 + i, i));
    for (int i = 0; i < 2; ++i) RecordLists::addPassRecord(TPassRecord{1, 30 + i, "2024/5/1", "1:1", 60, ""});
    // The lists are counted before the change, so a stale count would show.
    ASSERT_EQ(RecordLists::savedGameCount(), 3);
    ASSERT_EQ(RecordLists::passCount(), 2);
    c.change();
    EXPECT_EQ(RecordLists::savedGameCount(), c.savedCount);
    EXPECT_EQ(RecordLists::passCount(), c.passCount);
    // The save comes last because it may append a record, which would change the count checked
    // above.
    EXPECT_EQ(RecordLists::saveGame(savedGame(3, 12, 9)), c.foundAt);
  }
}

// Ids 20 to 23 start at 0 to 3. Removing record 1 shifts 22 to 1 and 23 to 2, so a lookup still
// using the old positions would return 2 and 3.
TEST_F(RecordListStore, AfterARemovalEachPuzzleIsFoundWhereItsRecordMovedTo) {
  for (int i = 0; i < 4; ++i) RecordLists::saveGame(savedGame(1, 20 + i, i));
  RecordLists::removeSavedGame(1);
  EXPECT_EQ(RecordLists::findSavedGame(1, 20), 0);
  EXPECT_EQ(RecordLists::findSavedGame(1, 21), -1);
  EXPECT_EQ(RecordLists::findSavedGame(1, 22), 1);
  EXPECT_EQ(RecordLists::findSavedGame(1, 23), 2);
  EXPECT_EQ(RecordLists::savedGameCount(), 3);
  EXPECT_EQ(RecordLists::saveGame(savedGame(1, 21, 9)), 3) << "a removed puzzle saved again goes at the end";
  EXPECT_EQ(RecordLists::saveGame(savedGame(1, 23, 9)), 2) << "a moved puzzle is rewritten where it is now";
}

// Reads the raw keys instead of going through readSavedGame, so a format changed in both writing
// and reading is still caught. The values come from seed 5: 105 is 100 + 5, and the last hint
// digit is 5 % 9 + 1 = 6.
TEST_F(RecordListStore, SavedGameFieldsUseTheStoredFormats) {
  RecordLists::saveGame(savedGame(4, 7, 5));
  auto& store = eng::SettingsStore::shared();
  EXPECT_EQ(store.getInt("SD_malvet_game_count"), 1);
  EXPECT_EQ(store.getInt("0_SD_malvet_game_dif"), 4);
  EXPECT_EQ(store.getInt("0_SD_malvet_game_id"), 7);
  EXPECT_EQ(store.getString("0_SD_malvet_save_time"), "2024/5/5");
  EXPECT_EQ(store.getString("0_SD_malvet_save_hour"), "5:7");
  EXPECT_EQ(store.getInt("0_SD_malvet_used_time"), 105);
  EXPECT_EQ(store.getInt("0_SD_malvet_write_count"), 5);
  EXPECT_EQ(store.getString("0_SD_malvet_write_row_8"), "-1,0,0,0,0,0,0,0,5");
  EXPECT_EQ(store.getString("0_SD_malvet_hint_known"), "126");
}

TEST_F(RecordListStore, AGameSavedWithoutHintMemoryReadsAsNoneAndStoresNoKeyForIt) {
  // What an earlier version wrote: every field but the hint memory.
  RecordLists::saveGame(savedGame(1, 8, 2));
  eng::SettingsStore::shared().remove(StoredKeys::savedGameHintKnown(0).name);
  EXPECT_EQ(RecordLists::readSavedGame(0).hintKnown, "");
  // Saved again with its memory given up, the old memory goes with it.
  RecordLists::saveGame(savedGame(1, 9, 3));
  // Proves the key was there first; otherwise the final check would also pass if the hint memory
  // had never been stored. Id 9 is a second puzzle, hence record 1.
  ASSERT_TRUE(eng::SettingsStore::shared().contains("1_SD_malvet_hint_known"));
  TSavedGame forgot = savedGame(1, 9, 3);
  forgot.hintKnown.clear();
  RecordLists::saveGame(forgot);
  EXPECT_FALSE(eng::SettingsStore::shared().contains("1_SD_malvet_hint_known"));
}

// With a single record nothing moves down, so this checks the erasing on its own.
TEST_F(RecordListStore, RemovingTheOnlySavedGameLeavesNoKeys) {
  RecordLists::saveGame(savedGame(0, 3, 1));
  RecordLists::removeSavedGame(0);
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);
  EXPECT_TRUE(noSavedGameKeys(0));
}

// Level, id and seed differ in each game, so a field left behind in the move shows up. The vacated
// place 2 must be empty as well, since counting goes by the record keys and could pick up
// leftovers.
TEST_F(RecordListStore, RemovingSavedGameZeroOfThreeMovesTheOthersDownWithAllFields) {
  for (int i = 0; i < 3; ++i) RecordLists::saveGame(savedGame(i, 10 + i, i + 1));
  RecordLists::removeSavedGame(0);
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 2);
  expectSame(RecordLists::readSavedGame(0), savedGame(1, 11, 2));
  expectSame(RecordLists::readSavedGame(1), savedGame(2, 12, 3));
  EXPECT_TRUE(noSavedGameKeys(2));
}

// Covers one past the end and -1, the value findSavedGame returns when it finds nothing.
TEST_F(RecordListStore, RemovingASavedGameThatIsNotThereChangesNothing) {
  RecordLists::saveGame(savedGame(0, 3, 1));
  RecordLists::removeSavedGame(1);
  RecordLists::removeSavedGame(-1);
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 1);
  expectSame(RecordLists::readSavedGame(0), savedGame(0, 3, 1));
}

// Unlike saveGame, addPassRecord does not look for a matching puzzle: an identical record is
// appended and its new number returned.
TEST_F(RecordListStore, SolvingTheSamePuzzleTwiceGivesTwoRecords) {
  const TPassRecord record{2, 9, "2024/1/2", "13:5", 321};
  EXPECT_EQ(RecordLists::addPassRecord(record), 0);
  EXPECT_EQ(RecordLists::addPassRecord(record), 1);
  EXPECT_EQ(StoredKeys::passCount().read(), 2);
  auto& store = eng::SettingsStore::shared();
  EXPECT_EQ(store.getInt("1_SD_malvet_pass_dif"), 2);
  EXPECT_EQ(store.getInt("1_SD_malvet_pass_id"), 9);
  EXPECT_EQ(store.getString("1_SD_malvet_pass_time"), "2024/1/2");
  EXPECT_EQ(store.getString("1_SD_malvet_pass_hour"), "13:5");
  EXPECT_EQ(store.getInt("1_SD_malvet_use_for_pass_time"), 321);
}

TEST_F(RecordListStore, RemovingSolvedRecordZeroOfThreeMovesTheOthersDown) {
  for (int i = 0; i < 3; ++i) {
    RecordLists::addPassRecord({i, 20 + i, "2024/2/" + std::to_string(i), std::to_string(i) + ":0", 60 * i});
  }
  RecordLists::removePassRecord(0);
  EXPECT_EQ(StoredKeys::passCount().read(), 2);
  // Record k now holds what was saved as k + 1. For k = 0 that is level 1, id 21, date 2024/2/1,
  // hour 1:0 and 60 used.
  for (int k = 0; k < 2; ++k) {
    const TPassRecord r = RecordLists::readPassRecord(k);
    EXPECT_EQ(r.nDif, k + 1);
    EXPECT_EQ(r.nId, 21 + k);
    EXPECT_EQ(r.date, "2024/2/" + std::to_string(k + 1));
    EXPECT_EQ(r.hour, std::to_string(k + 1) + ":0");
    EXPECT_EQ(r.nUsedTime, 60 * (k + 1));
  }
  auto& store = eng::SettingsStore::shared();
  for (const std::string& name : {StoredKeys::passDif(2).name, StoredKeys::passId(2).name, StoredKeys::passDate(2).name,
                                  StoredKeys::passHour(2).name, StoredKeys::passUsedTime(2).name}) {
    EXPECT_FALSE(store.contains(name)) << name;
  }
}

TEST_F(RecordListStore, RemovingTheOnlySolvedRecordLeavesTheCounterAtZero) {
  RecordLists::addPassRecord({0, 1, "2024/1/1", "1:1", 5});
  RecordLists::removePassRecord(0);
  EXPECT_EQ(StoredKeys::passCount().read(), 0);
  EXPECT_FALSE(eng::SettingsStore::shared().contains("0_SD_malvet_pass_id"));
}

struct RemovalCase {
  std::string list;
  int id;
  std::string expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RemovalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.id << " from \"" << c.list << '"'; }

// Built on TestWithParam instead of EngineFixture because these cases only pass a text in and
// compare the text that comes out; no store is needed.
class IdListRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(IdListRemoval, CutsTheIdOutOfTheText) {
  const RemovalCase& c = GetParam();
  EXPECT_EQ(RecordLists::removeIdFromList(c.list, c.id), c.expected) << "removing " << c.id << " from " << c.list;
}

// Ids are matched as whole entries: taking 1 from "2,11,111,1,5" leaves 11 and 111 alone. One
// comma goes with the id, so neither end keeps a stray one. An absent id leaves the text
// unchanged, and removing the last id gives "-1" instead of an empty text. A "-1" already in front
// stays there while other ids remain.
INSTANTIATE_TEST_SUITE_P(Lists, IdListRemoval,
                         ::testing::Values(RemovalCase{"5", 5, "-1"},            // only id: used up
                                           RemovalCase{"3,7,9", 3, "7,9"},       // first
                                           RemovalCase{"3,7,9", 7, "3,9"},       // middle
                                           RemovalCase{"3,7,9", 9, "3,7"},       // last
                                           RemovalCase{"4,8,15", 8, "4,15"},     //
                                           RemovalCase{"3,7,9", 4, "3,7,9"},     // absent
                                           RemovalCase{"5", 6, "5"},             // absent, one id
                                           RemovalCase{"11,1,21", 1, "11,21"},   // prefix and suffix traps
                                           RemovalCase{"11,21,1", 1, "11,21"},   //
                                           RemovalCase{"1,11,21", 1, "11,21"},   //
                                           RemovalCase{"11,21", 1, "11,21"},     // only look-alikes
                                           RemovalCase{"2,11,111,1,5", 1, "2,11,111,5"},
                                           RemovalCase{"0,10,100", 0, "10,100"},
                                           RemovalCase{"-1,100,101", 100, "-1,101"}));  // extended used-up pool

}  // namespace
