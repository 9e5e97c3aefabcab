// The multi-key operations on the saved-games list, the solved list and the id lists.
#include "datamanager/RecordLists.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

// Stores text under key, or removes the key for an empty text.
void writeOrErase(const StringKey& key, const std::string& text) {
  if (text.empty()) {
    key.erase();
  } else {
    key.write(text);
  }
}

void writeSavedGame(int k, const TSavedGame& game) {
  StoredKeys::savedGameDif(k).write(game.nDif);
  StoredKeys::savedGameId(k).write(game.nId);
  StoredKeys::savedGameDate(k).write(game.date);
  StoredKeys::savedGameHour(k).write(game.hour);
  StoredKeys::savedGameUsedTime(k).write(game.nUsedTime);
  StoredKeys::savedGameProgress(k).write(game.nProgress);
  for (int line = 0; line < 9; ++line) StoredKeys::savedGameRow(k, line).write(game.rows[line]);
  // A dealt puzzle's record keeps the fields it always had: no givens key at all; nor a hint key
  // when its hints showed nothing.
  writeOrErase(StoredKeys::savedGameGivens(k), game.givens);
  writeOrErase(StoredKeys::savedGameHintKnown(k), game.hintKnown);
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
  StoredKeys::savedGameHintKnown(k).erase();
}

void writePassRecord(int k, const TPassRecord& record) {
  StoredKeys::passDif(k).write(record.nDif);
  StoredKeys::passId(k).write(record.nId);
  StoredKeys::passDate(k).write(record.date);
  StoredKeys::passHour(k).write(record.hour);
  StoredKeys::passUsedTime(k).write(record.nUsedTime);
  writeOrErase(StoredKeys::passGivens(k), record.givens);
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

// What makes a record of a list whole: the fields every record has, and the givens that a puzzle of
// the player's own (id -1) has besides.
struct RecordShape {
  std::vector<std::string> (*fields)(int k);
  StringKey (*givens)(int k);
  IntKey (*id)(int k);
};

std::vector<std::string> savedGameFields(int k) {
  std::vector<std::string> names = {
      StoredKeys::savedGameDif(k).name,      StoredKeys::savedGameId(k).name,
      StoredKeys::savedGameDate(k).name,     StoredKeys::savedGameHour(k).name,
      StoredKeys::savedGameUsedTime(k).name, StoredKeys::savedGameProgress(k).name};
  for (int line = 0; line < 9; ++line) names.push_back(StoredKeys::savedGameRow(k, line).name);
  return names;
}

std::vector<std::string> passFields(int k) {
  return {StoredKeys::passDif(k).name, StoredKeys::passId(k).name, StoredKeys::passDate(k).name,
          StoredKeys::passHour(k).name, StoredKeys::passUsedTime(k).name};
}

const RecordShape kSavedGameShape{savedGameFields, &StoredKeys::savedGameGivens, &StoredKeys::savedGameId};
const RecordShape kPassShape{passFields, &StoredKeys::passGivens, &StoredKeys::passId};

// The record numbers k, in order, for which one of the keys is a field of record k.
std::vector<int> numbersHeld(const std::vector<std::string>& keys, const RecordShape& shape) {
  std::map<int, std::vector<const std::string*>> byNumber;
  for (const std::string& key : keys) {
    std::size_t digits = 0;
    while (digits < key.size() && digits < 10 && key[digits] >= '0' && key[digits] <= '9') ++digits;
    if (digits == 0 || digits == 10) continue;
    const long long k = std::stoll(key.substr(0, digits));
    if (k <= INT32_MAX) byNumber[static_cast<int>(k)].push_back(&key);
  }
  std::vector<int> numbers;
  for (const auto& [k, held] : byNumber) {
    std::vector<std::string> names = shape.fields(k);
    names.push_back(shape.givens(k).name);
    for (const std::string* key : held) {
      if (std::find(names.begin(), names.end(), *key) == names.end()) continue;
      numbers.push_back(k);
      break;
    }
  }
  return numbers;
}

// The fields record k lacks to be whole, joined by ", "; "" when it is whole.
std::string missingFields(const RecordShape& shape, int k) {
  eng::SettingsStore& store = eng::SettingsStore::shared();
  std::string missing;
  for (const std::string& name : shape.fields(k)) {
    if (!store.contains(name)) missing += (missing.empty() ? "" : ", ") + name;
  }
  const std::string givens = shape.givens(k).name;
  if (missing.empty() && shape.id(k).read() == -1 && !store.contains(givens)) missing = givens;
  return missing;
}

// Moves the whole records of a list down to 0, 1, 2 … in their old order with the list's own
// operations, drops the records that lost a field, and writes the counter.
template <typename Read, typename Write>
void renumber(const std::vector<std::string>& keys, const RecordShape& shape, Read read, Write write,
              void (*erase)(int), const IntKey& counter, const char* list) {
  int next = 0;
  for (const int k : numbersHeld(keys, shape)) {
    const std::string missing = missingFields(shape, k);
    if (!missing.empty()) {
      eng::log("%s: record %d came out of the salvage without %s; dropped", list, k, missing.c_str());
      erase(k);
      continue;
    }
    // Every number below next holds a record kept, every other one below k is empty by now.
    if (k != next) {
      write(next, read(k));
      erase(k);
    }
    ++next;
  }
  counter.write(next);
  eng::log("%s: %d whole records after the salvage, numbered from 0", list, next);
}

// After a salvage a list can have gaps (lost records) and records that lost some of their fields;
// counted from 0 up to the first gap it would hide every record after one that was lost.
void tidyAfterSalvage() {
  eng::SettingsStore& store = eng::SettingsStore::shared();
  if (!store.salvaged()) return;
  eng::SettingsStore::Batch batch;
  const std::vector<std::string> keys = store.keys();
  renumber(keys, kSavedGameShape, RecordLists::readSavedGame, writeSavedGame, eraseSavedGame,
           StoredKeys::savedGameCount(), "saved games");
  renumber(keys, kPassShape, RecordLists::readPassRecord, writePassRecord, erasePassRecord, StoredKeys::passCount(),
           "solved puzzles");
  store.clearSalvaged();
}

// The records of a list that exist from number 0 without a gap; a counter that disagrees (too large
// from a damaged or edited store, too small after a recovery lost it) is written back.
int existingRecords(const IntKey& counter, IntKey (*dif)(int), IntKey (*id)(int), const char* list) {
  tidyAfterSalvage();
  eng::SettingsStore& store = eng::SettingsStore::shared();
  // In runs of a few thousand records: a list of ten thousand is counted in a few queries, and a
  // counter of millions over a few records costs one.
  constexpr int kRun = 2048;
  int n = 0;
  std::vector<std::string> keys;
  for (;;) {
    keys.clear();
    const int end = n > INT32_MAX - kRun ? INT32_MAX : n + kRun;
    for (int k = n; k < end; ++k) {
      keys.push_back(dif(k).name);
      keys.push_back(id(k).name);
    }
    const std::size_t present = store.presentRun(keys);
    n += static_cast<int>(present / 2);
    if (present < keys.size() || end == INT32_MAX) break;
  }
  const int stored = counter.read();
  // A store served read-only (no room to rescue it) keeps its counter as it is.
  if (stored != n && !store.readOnly()) {
    eng::log("%s: the counter %s says %d records but %d exist from number 0; it now says %d", list,
             counter.name.c_str(), stored, n, n);
    counter.write(n);
  }
  return n;
}

// What a list's walk found, kept until a key it depends on changes: the count, and for the saved
// games the records of each level and puzzle id, in order (a player's own puzzles share their id,
// and their givens, read when a record is looked for, tell them apart). A Save then costs the same
// with ten saved games or ten thousand.
struct ListIndex {
  bool valid = false;
  int count = 0;
  std::map<std::pair<int, int>, std::vector<int>> records;
  // records is filled in.
  bool mapped = false;
};

ListIndex g_saved;
ListIndex g_passes;

// Watches the store from the first use on: a change to a key the walks read (by anyone, this file
// included, or a store opened, closed or recovered) makes the next use walk again.
void watchStore() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  eng::SettingsStore::shared().setChangeWatcher([](const std::string& key) {
    if (key.empty() || StoredKeys::indexesSavedGames(key)) g_saved.valid = false;
    if (key.empty() || StoredKeys::indexesPasses(key)) g_passes.valid = false;
  });
}

ListIndex& savedIndex() {
  watchStore();
  if (g_saved.valid) return g_saved;
  g_saved.count = existingRecords(StoredKeys::savedGameCount(), &StoredKeys::savedGameDif, &StoredKeys::savedGameId,
                                 "saved games");
  g_saved.mapped = false;
  g_saved.valid = true;
  return g_saved;
}

// The saved games' index with the place of each puzzle, which only a Save or a search needs.
ListIndex& mappedSavedIndex() {
  ListIndex& index = savedIndex();
  if (index.mapped) return index;
  const int n = index.count;
  std::map<std::pair<int, int>, std::vector<int>> records;
  constexpr int kRun = 2048;
  std::vector<std::string> keys;
  for (int from = 0; from < n; from += kRun) {
    keys.clear();
    const int end = std::min(n, from + kRun);
    for (int k = from; k < end; ++k) {
      keys.push_back(StoredKeys::savedGameDif(k).name);
      keys.push_back(StoredKeys::savedGameId(k).name);
    }
    const std::vector<std::int32_t> values = eng::SettingsStore::shared().getInts(keys);
    for (int k = from; k < end; ++k) {
      const std::size_t at = static_cast<std::size_t>(k - from) * 2;
      records[{values[at], values[at + 1]}].push_back(k);
    }
  }
  index.records = std::move(records);
  // The reads above changed nothing, so the count still holds.
  index.mapped = true;
  index.valid = true;
  return index;
}

ListIndex& passIndex() {
  watchStore();
  if (g_passes.valid) return g_passes;
  g_passes.count = existingRecords(StoredKeys::passCount(), &StoredKeys::passDif, &StoredKeys::passId, "solved puzzles");
  g_passes.valid = true;
  return g_passes;
}

}  // namespace

int RecordLists::savedGameCount() { return savedIndex().count; }

int RecordLists::passCount() { return passIndex().count; }

namespace {

// The first saved game of this level, id and givens among those the index knows, or -1.
int findAmong(const ListIndex& index, int dif, int id, const std::string& givens) {
  auto it = index.records.find({dif, id});
  if (it == index.records.end()) return -1;
  for (int k : it->second) {
    if (StoredKeys::savedGameGivens(k).read() == givens) return k;
  }
  return -1;
}

}  // namespace

int RecordLists::findSavedGame(int dif, int id, const std::string& givens) {
  return findAmong(mappedSavedIndex(), dif, id, givens);
}

int RecordLists::saveGame(const TSavedGame& game) {
  eng::SettingsStore::Batch batch;
  ListIndex& index = mappedSavedIndex();
  const std::uint64_t failedBefore = eng::SettingsStore::shared().failedWrites();
  const int n = index.count;
  const int found = findAmong(index, game.nDif, game.nId, game.givens);
  const int k = found >= 0 ? found : n;
  writeSavedGame(k, game);
  // The counter goes last, so even outside a batch a half-written record is never counted.
  if (found < 0) {
    StoredKeys::savedGameCount().write(n + 1);
    index.records[{game.nDif, game.nId}].push_back(k);
    index.count = n + 1;
  }
  // Its own writes (which the watcher saw) are known: the list stays indexed, if they were kept.
  index.valid = eng::SettingsStore::shared().failedWrites() == failedBefore;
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
  game.hintKnown = StoredKeys::savedGameHintKnown(k).read();
  return game;
}

void RecordLists::removeSavedGame(int k) {
  eng::SettingsStore::Batch batch;
  const int n = savedGameCount();
  if (k < 0 || k >= n) {
    eng::log("removeSavedGame: no saved game %d of %d", k, n);
    return;
  }
  ListIndex& index = g_saved;
  const std::uint64_t failedBefore = eng::SettingsStore::shared().failedWrites();
  const std::pair<int, int> removed{StoredKeys::savedGameDif(k).read(), StoredKeys::savedGameId(k).read()};
  for (int i = k; i < n - 1; ++i) writeSavedGame(i, readSavedGame(i + 1));
  eraseSavedGame(n - 1);
  StoredKeys::savedGameCount().write(n - 1);
  // The later records moved down by one; the index follows, if every write was kept.
  if (eng::SettingsStore::shared().failedWrites() != failedBefore) return;
  index.count = n - 1;
  index.valid = true;
  if (!index.mapped) return;
  if (auto it = index.records.find(removed); it != index.records.end()) {
    std::erase(it->second, k);
    if (it->second.empty()) index.records.erase(it);
  }
  for (auto& [puzzle, list] : index.records) {
    for (int& at : list) {
      if (at > k) --at;
    }
  }
}

int RecordLists::addPassRecord(const TPassRecord& record) {
  eng::SettingsStore::Batch batch;
  const int n = passCount();
  const std::uint64_t failedBefore = eng::SettingsStore::shared().failedWrites();
  writePassRecord(n, record);
  StoredKeys::passCount().write(n + 1);
  if (eng::SettingsStore::shared().failedWrites() == failedBefore) {
    g_passes.count = n + 1;
    g_passes.valid = true;
  }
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
  const std::uint64_t failedBefore = eng::SettingsStore::shared().failedWrites();
  for (int i = k; i < n - 1; ++i) writePassRecord(i, readPassRecord(i + 1));
  erasePassRecord(n - 1);
  StoredKeys::passCount().write(n - 1);
  if (eng::SettingsStore::shared().failedWrites() == failedBefore) {
    g_passes.count = n - 1;
    g_passes.valid = true;
  }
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
