// A settings store of saved games with damaged pages: what can be read comes back, and the store
// goes on keeping what is saved after.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "Classes/datamanager/SampleGames.h"
#include "Classes/datamanager/SavedGameKeys.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

constexpr int kGames = 40;

TSavedGame game(int i) { return sampleGame(i); }

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::uint64_t varint(const std::string& page, std::size_t& at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    const auto byte = static_cast<unsigned char>(page[at++]);
    if (i == 8) return (v << 8) | byte;
    v = (v << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) break;
  }
  return v;
}

std::size_t twoBytes(const std::string& page, std::size_t at) {
  return (static_cast<unsigned char>(page[at]) << 8) | static_cast<unsigned char>(page[at + 1]);
}

// The file's page layout: 0x0D marks a leaf of a table, whose cells are the rows.
constexpr unsigned char kTableLeaf = 0x0D;
constexpr unsigned char kIndexLeaf = 0x0A;

// The keys (first column) of the rows stored on a table leaf page.
std::vector<std::string> rowKeysOn(const std::string& page) {
  std::vector<std::string> keys;
  if (static_cast<unsigned char>(page[0]) != kTableLeaf) return keys;
  const std::size_t cells = twoBytes(page, 3);
  for (std::size_t i = 0; i < cells; ++i) {
    std::size_t at = twoBytes(page, 8 + 2 * i);
    varint(page, at);  // payload size
    varint(page, at);  // rowid
    const std::size_t header = at;
    const std::uint64_t headerSize = varint(page, at);
    const std::uint64_t keyType = varint(page, at);
    keys.push_back(page.substr(header + headerSize, (keyType - 13) / 2));
  }
  return keys;
}


struct DamageCase {
  const char* what;
  // Where the overwritten pages lie, as shares of the file (page 1, the header, is never hit).
  std::vector<double> at;
  // Damage done under an open store, found by the next read instead of by the check on open.
  bool whileOpen;
};

using StoreRecoveryTest = EngineFixture;

TEST_F(StoreRecoveryTest, GamesOnIntactPagesComeBackAndLaterSavesLast) {
  const DamageCase cases[] = {
      {"a page in the middle, found on open", {0.5}, false},
      {"two pages apart, found on open", {0.3, 0.7}, false},
      {"two neighbouring pages, found on open", {0.45, 0.5}, false},
      {"a page in the middle, found by a later read", {0.5}, true},
  };
  eng::SettingsStore& store = eng::SettingsStore::shared();
  int caseNumber = 0;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dataDir() + "store-" + std::to_string(++caseNumber) + ".sqlite";
    ASSERT_TRUE(store.open(path));
    {
      eng::SettingsStore::Batch batch;
      for (int i = 0; i < kGames; ++i) RecordLists::saveGame(game(i));
      StoredKeys::databaseInstalled().write(true);
    }
    // Closing folds the write-ahead log into the file, so every row is on its pages.
    store.close();
    const std::string original = TempFolder::read(path);
    const std::size_t pageSize = (static_cast<unsigned char>(original[16]) << 8) | static_cast<unsigned char>(original[17]);
    const std::size_t pages = original.size() / pageSize;
    ASSERT_GE(pages, 8u);

    std::string damaged = original;
    std::vector<std::string> lostKeys;
    std::mt19937 random(caseNumber);
    for (double share : c.at) {
      const std::size_t page = std::max<std::size_t>(1, static_cast<std::size_t>(share * static_cast<double>(pages)));
      const std::string before = original.substr(page * pageSize, pageSize);
      const auto kind = static_cast<unsigned char>(before[0]);
      ASSERT_TRUE(kind == kTableLeaf || kind == kIndexLeaf) << "page " << page << " is no leaf";
      for (std::string& key : rowKeysOn(before)) lostKeys.push_back(std::move(key));
      for (std::size_t i = page * pageSize; i < (page + 1) * pageSize; ++i) damaged[i] = static_cast<char>(random());
    }
    std::vector<int> intact;
    for (int i = 0; i < kGames; ++i) {
      bool hit = false;
      for (const std::string& key : savedGameKeyNames(i)) hit = hit || std::count(lostKeys.begin(), lostKeys.end(), key) > 0;
      if (!hit) intact.push_back(i);
    }
    ASSERT_LT(intact.size(), static_cast<std::size_t>(kGames)) << "the damage must hit some game";
    ASSERT_GT(intact.size(), 0u);

    eng::Log::startCapture();
    if (c.whileOpen) {
      ASSERT_TRUE(store.open(path));
      EXPECT_FALSE(EngineFixture::logMentions("is damaged"));
      writeFile(path, damaged);
      // Another writer makes the store read its pages from the file again, as after a restart.
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(other, "INSERT INTO settings VALUES('~other', 'int', 1)", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(other);
      for (int i = 0; i < kGames; ++i) RecordLists::readSavedGame(i);
    } else {
      writeFile(path, damaged);
      ASSERT_TRUE(store.open(path));
    }
    EXPECT_TRUE(EngineFixture::logMentions(path + " is damaged; moved it aside to " + path + ".broken-1"));
    EXPECT_TRUE(EngineFixture::logMentions("SettingsStore: recovered "));
    EXPECT_TRUE(EngineFixture::logMentions("SettingsStore: not recovered: "));
    // Under an open store another writer has touched the damaged file since; it is kept all the same.
    if (c.whileOpen) {
      EXPECT_TRUE(std::filesystem::exists(path + ".broken-1"));
    } else {
      EXPECT_TRUE(TempFolder::read(path + ".broken-1") == damaged) << "the damaged file is kept as it was";
    }

    // The whole games, and only they, are listed from number 0 in their old order: a game lost in
    // the middle hides none after it, and one that kept its level but lost its lines is not listed.
    ASSERT_EQ(RecordLists::savedGameCount(), static_cast<int>(intact.size()));
    EXPECT_EQ(StoredKeys::savedGameCount().read(), static_cast<int>(intact.size()));
    for (std::size_t n = 0; n < intact.size(); ++n) {
      for (const std::string& key : savedGameKeyNames(static_cast<int>(n))) EXPECT_TRUE(store.contains(key)) << key;
      EXPECT_TRUE(sameGame(RecordLists::readSavedGame(static_cast<int>(n)), game(intact[n]))) << "game " << intact[n];
    }
    for (const std::string& key : savedGameKeyNames(static_cast<int>(intact.size()))) EXPECT_FALSE(store.contains(key)) << key;
    EXPECT_TRUE(StoredKeys::databaseInstalled().read() || std::count(lostKeys.begin(), lostKeys.end(), "v01") > 0);

    TSavedGame later = game(1000);
    TSavedGame another = game(1001);
    RecordLists::saveGame(later);
    RecordLists::saveGame(another);
    store.close();
    eng::Log::startCapture();
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(EngineFixture::logMentions("is damaged")) << "the new store is sound";
    for (const TSavedGame& saved : {later, another}) {
      const int k = RecordLists::findSavedGame(saved.nDif, saved.nId);
      ASSERT_GE(k, 0) << "a game saved after the recovery is kept";
      EXPECT_TRUE(sameGame(RecordLists::readSavedGame(k), saved));
    }
    EXPECT_FALSE(store.salvaged()) << "the lists were tidied once";
    for (std::size_t n = 0; n < intact.size(); ++n) {
      EXPECT_TRUE(sameGame(RecordLists::readSavedGame(static_cast<int>(n)), game(intact[n]))) << "game " << intact[n];
    }
    store.close();
  }
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

}  // namespace
