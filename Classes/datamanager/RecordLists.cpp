// The multi-key operations on the saved-games list, the solved list and the id lists.
#include "datamanager/RecordLists.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

void writeSavedGame(int k, const TSavedGame& game) {
  StoredKeys::savedGameDif(k).write(game.nDif);
  StoredKeys::savedGameId(k).write(game.nId);
  StoredKeys::savedGameDate(k).write(game.date);
  StoredKeys::savedGameHour(k).write(game.hour);
  StoredKeys::savedGameUsedTime(k).write(game.nUsedTime);
  StoredKeys::savedGameProgress(k).write(game.nProgress);
  for (int line = 0; line < 9; ++line) StoredKeys::savedGameRow(k, line).write(game.rows[line]);
  // A dealt puzzle's record keeps the fields it always had: no givens key at all.
  if (game.givens.empty()) {
    StoredKeys::savedGameGivens(k).erase();
  } else {
    StoredKeys::savedGameGivens(k).write(game.givens);
  }
}

void eraseSavedGame(int k) {
  StoredKeys::savedGameDif(k).erase();
  StoredKeys::savedGameId(k).erase();
  StoredKeys::savedGameDate(k).erase();
  StoredKeys::savedGameHour(k).erase();
  StoredKeys::savedGameUsedTime(k).erase();
  StoredKeys::savedGameProgress(k).erase();
  for (int line = 0; line < 9; ++line) StoredKeys::savedGameRow(k, line).erase();
  StoredKeys::savedGameGivens(k).erase();
}

void writePassRecord(int k, const TPassRecord& record) {
  StoredKeys::passDif(k).write(record.nDif);
  StoredKeys::passId(k).write(record.nId);
  StoredKeys::passDate(k).write(record.date);
  StoredKeys::passHour(k).write(record.hour);
  StoredKeys::passUsedTime(k).write(record.nUsedTime);
  if (record.givens.empty()) {
    StoredKeys::passGivens(k).erase();
  } else {
    StoredKeys::passGivens(k).write(record.givens);
  }
}

void erasePassRecord(int k) {
  StoredKeys::passDif(k).erase();
  StoredKeys::passId(k).erase();
  StoredKeys::passDate(k).erase();
  StoredKeys::passHour(k).erase();
  StoredKeys::passUsedTime(k).erase();
  StoredKeys::passGivens(k).erase();
}

// The fields of an id list text with the offsets where each starts, so removals cut the text itself
// and the remaining ids keep their order and spelling.
struct Field {
  std::size_t begin;
  std::size_t end;
};

std::vector<Field> fieldsOf(const std::string& list) {
  std::vector<Field> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = list.find(',', begin);
    if (comma == std::string::npos) {
      fields.push_back({begin, list.size()});
      return fields;
    }
    fields.push_back({begin, comma});
    begin = comma + 1;
  }
}

// The records of a list that exist from number 0 without a gap; a counter that disagrees (too large
// from a damaged or edited store, too small after a recovery lost it) is written back.
int existingRecords(const IntKey& counter, IntKey (*dif)(int), IntKey (*id)(int), const char* list) {
  eng::SettingsStore& store = eng::SettingsStore::shared();
  int n = 0;
  while (n < INT32_MAX && store.contains(dif(n).name) && store.contains(id(n).name)) ++n;
  const int stored = counter.read();
  if (stored != n) {
    eng::log("%s: the counter %s says %d records but %d exist from number 0; it now says %d", list,
             counter.name.c_str(), stored, n, n);
    counter.write(n);
  }
  return n;
}

}  // namespace

int RecordLists::savedGameCount() {
  return existingRecords(StoredKeys::savedGameCount(), &StoredKeys::savedGameDif, &StoredKeys::savedGameId,
                         "saved games");
}

int RecordLists::passCount() {
  return existingRecords(StoredKeys::passCount(), &StoredKeys::passDif, &StoredKeys::passId, "solved puzzles");
}

namespace {

int findAmong(int n, int dif, int id, const std::string& givens) {
  for (int k = 0; k < n; ++k) {
    if (StoredKeys::savedGameDif(k).read() == dif && StoredKeys::savedGameId(k).read() == id &&
        StoredKeys::savedGameGivens(k).read() == givens)
      return k;
  }
  return -1;
}

}  // namespace

int RecordLists::findSavedGame(int dif, int id, const std::string& givens) {
  return findAmong(savedGameCount(), dif, id, givens);
}

int RecordLists::saveGame(const TSavedGame& game) {
  eng::SettingsStore::Batch batch;
  const int n = savedGameCount();
  const int found = findAmong(n, game.nDif, game.nId, game.givens);
  const int k = found >= 0 ? found : n;
  writeSavedGame(k, game);
  // The counter goes last, so even outside a batch a half-written record is never counted.
  if (found < 0) StoredKeys::savedGameCount().write(n + 1);
  return k;
}

TSavedGame RecordLists::readSavedGame(int k) {
  TSavedGame game;
  game.nDif = StoredKeys::savedGameDif(k).read();
  game.nId = StoredKeys::savedGameId(k).read();
  game.date = StoredKeys::savedGameDate(k).read();
  game.hour = StoredKeys::savedGameHour(k).read();
  const int usedTime = StoredKeys::savedGameUsedTime(k).read();
  // The board's clock counts on from this; a stored value outside 0..100 hours is no real game's
  // and would run the clock backwards or past the end of an int.
  game.nUsedTime = std::clamp(usedTime, 0, kMaxUsedTime);
  if (game.nUsedTime != usedTime) {
    eng::log("readSavedGame: saved game %d has a used time of %d s; read as %d s", k, usedTime, game.nUsedTime);
  }
  game.nProgress = StoredKeys::savedGameProgress(k).read();
  for (int line = 0; line < 9; ++line) game.rows[line] = StoredKeys::savedGameRow(k, line).read();
  game.givens = StoredKeys::savedGameGivens(k).read();
  return game;
}

void RecordLists::removeSavedGame(int k) {
  eng::SettingsStore::Batch batch;
  const int n = savedGameCount();
  if (k < 0 || k >= n) {
    eng::log("removeSavedGame: no saved game %d of %d", k, n);
    return;
  }
  for (int i = k; i < n - 1; ++i) writeSavedGame(i, readSavedGame(i + 1));
  eraseSavedGame(n - 1);
  StoredKeys::savedGameCount().write(n - 1);
}

int RecordLists::addPassRecord(const TPassRecord& record) {
  eng::SettingsStore::Batch batch;
  const int n = passCount();
  writePassRecord(n, record);
  StoredKeys::passCount().write(n + 1);
  return n;
}

TPassRecord RecordLists::readPassRecord(int k) {
  TPassRecord record;
  record.nDif = StoredKeys::passDif(k).read();
  record.nId = StoredKeys::passId(k).read();
  record.date = StoredKeys::passDate(k).read();
  record.hour = StoredKeys::passHour(k).read();
  record.nUsedTime = StoredKeys::passUsedTime(k).read();
  record.givens = StoredKeys::passGivens(k).read();
  return record;
}

void RecordLists::removePassRecord(int k) {
  eng::SettingsStore::Batch batch;
  const int n = passCount();
  if (k < 0 || k >= n) {
    eng::log("removePassRecord: no solved record %d of %d", k, n);
    return;
  }
  for (int i = k; i < n - 1; ++i) writePassRecord(i, readPassRecord(i + 1));
  erasePassRecord(n - 1);
  StoredKeys::passCount().write(n - 1);
}

std::string RecordLists::removeIdFromList(const std::string& list, int x) {
  const std::vector<int> ids = split(list, ",");
  if (ids.size() == 1) return ids[0] == x ? "-1" : list;
  const std::vector<Field> fields = fieldsOf(list);
  if (ids.front() == x) return list.substr(fields[1].begin);
  if (ids.back() == x) return list.substr(0, fields[fields.size() - 2].end);
  // Matching the id with a comma on both sides keeps 1 from matching inside 11 or 21.
  const std::string needle = "," + std::to_string(x) + ",";
  const std::size_t at = list.find(needle);
  if (at == std::string::npos) return list;
  return list.substr(0, at) + list.substr(at + needle.size() - 1);
}
