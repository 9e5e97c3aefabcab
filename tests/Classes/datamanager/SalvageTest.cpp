// Rescuing the saved games of a damaged store: whatever page is hit, however the rescue is cut
// short, and when the disk has no room for it.
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/datamanager/SampleGames.h"
#include "Classes/datamanager/SavedGameKeys.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

TSavedGame game(int i) { return sampleGame(i); }

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}


// The games as the list shows them, in order.
std::vector<TSavedGame> listed() {
  std::vector<TSavedGame> games;
  const int n = RecordLists::savedGameCount();
  for (int k = 0; k < n; ++k) games.push_back(RecordLists::readSavedGame(k));
  return games;
}

class SalvageTest : public EngineFixture {
 protected:
  // A closed store at path with games 0 .. count - 1 saved, every row folded into the file.
  void makeStore(const std::string& path, int count) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    ASSERT_TRUE(store.open(path));
    {
      eng::SettingsStore::Batch batch;
      for (int i = 0; i < count; ++i) RecordLists::saveGame(game(i));
    }
    store.close();
    bytes_ = TempFolder::read(path);
    pageSize_ = (static_cast<unsigned char>(bytes_[16]) << 8) | static_cast<unsigned char>(bytes_[17]);
    ASSERT_GT(pageSize_, 0u);
  }

  // The root page numbers of the settings table and of its key index.
  void rootPages(const std::string& path, int& table, int& index) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (name == "settings") table = sqlite3_column_int(s, 1);
      if (name == "sqlite_autoindex_settings_1") index = sqlite3_column_int(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
  }

  // The number of a table leaf page (type 0x0D) about the middle of the file.
  std::size_t middleTableLeaf() const {
    const std::size_t pages = bytes_.size() / pageSize_;
    for (std::size_t n = pages / 2; n < pages; ++n) {
      if (static_cast<unsigned char>(bytes_[(n - 1) * pageSize_]) == 0x0D) return n;
    }
    return 0;
  }

  // The store's bytes with page n (1-based) zeroed.
  std::string zeroed(std::size_t n) const {
    std::string damaged = bytes_;
    std::fill(damaged.begin() + static_cast<long>((n - 1) * pageSize_),
              damaged.begin() + static_cast<long>(n * pageSize_), '\0');
    return damaged;
  }

  std::string bytes_;
  std::size_t pageSize_ = 0;
};

// SQLite cannot reach a leaf whose tree above it is damaged; the rescue reads the leaves themselves.
TEST_F(SalvageTest, EveryGameOnAnIntactLeafComesBackWhicheverPageAboveItIsDamaged) {
  constexpr int kCount = 40;
  const std::string path = dataDir() + "games.sqlite";
  makeStore(path, kCount);
  int table = 0, index = 0;
  rootPages(path, table, index);
  ASSERT_GT(table, 1);
  ASSERT_GT(index, 1);
  ASSERT_NE(static_cast<unsigned char>(bytes_[(table - 1) * pageSize_]), 0x0D) << "the table must have a tree above its leaves";
  const struct {
    const char* what;
    std::size_t page;
  } cases[] = {{"the first page: header and schema", 1},
               {"the root of the settings table", static_cast<std::size_t>(table)},
               {"the root of the key index", static_cast<std::size_t>(index)}};
  eng::SettingsStore& store = eng::SettingsStore::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dataDir() + "case");
    std::filesystem::create_directories(dataDir() + "case");
    const std::string damagedPath = dataDir() + "case/games.sqlite";
    const std::string damaged = zeroed(c.page);
    writeFile(damagedPath, damaged);
    eng::Log::startCapture();
    ASSERT_TRUE(store.open(damagedPath));
    EXPECT_TRUE(EngineFixture::logMentions(damagedPath + " is damaged"));
    EXPECT_TRUE(TempFolder::read(damagedPath + ".broken-1") == damaged) << "the damaged file is kept as it was";
    const std::vector<TSavedGame> games = listed();
    ASSERT_EQ(games.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_TRUE(sameGame(games[i], game(i))) << "game " << i;
    store.close();
  }
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

TEST_F(SalvageTest, KilledAtAnyMomentTheRescueListsAsManyGamesAsAnUninterruptedOne) {
  constexpr int kCount = 150;
  const std::string path = dataDir() + "games.sqlite";
  makeStore(path, kCount);
  const std::size_t leaf = middleTableLeaf();
  ASSERT_GT(leaf, 1u);
  const std::string damaged = zeroed(leaf);

  // The rescue left to finish, timed, gives the games every cut-short one must end with.
  eng::SettingsStore& store = eng::SettingsStore::shared();
  // The rescues run in memory where the system has it: a kill keeps the page cache either way, and
  // the flushes of the rescue then cost nothing while other tests keep the disk busy.
  std::string base = dataDir();
  std::string shm = "/dev/shm/sudoku-salvage-XXXXXX";
  const bool inMemory = std::filesystem::is_directory("/dev/shm") && ::mkdtemp(shm.data()) != nullptr;
  if (inMemory) base = shm + "/";
  struct RemovedAtTheEnd {
    std::string folder;
    ~RemovedAtTheEnd() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  } inMemoryFolder{inMemory ? shm : ""};
  const std::string reference = base + "reference/games.sqlite";
  std::filesystem::create_directories(base + "reference");
  writeFile(reference, damaged);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(store.open(reference));
  RecordLists::savedGameCount();
  const auto took = std::chrono::steady_clock::now() - began;
  const std::vector<TSavedGame> expected = listed();
  store.close();
  ASSERT_GT(expected.size(), static_cast<std::size_t>(kCount) * 9 / 10);
  ASSERT_LT(expected.size(), static_cast<std::size_t>(kCount)) << "the zeroed page must hold games";
  // Kills spread over the whole rescue, from the damage being found to the lists being tidied.
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count() + 100;

  std::mt19937 random(18);
  int killed = 0, rounds = 0;
  const std::string run = base + "run/games.sqlite";
  while (killed < 50 && rounds < 300) {
    ++rounds;
    std::filesystem::remove_all(base + "run");
    std::filesystem::create_directories(base + "run");
    writeFile(run, damaged);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::Log::setQuiet(true);
      const bool opened = eng::SettingsStore::shared().open(run);
      if (opened) RecordLists::savedGameCount();
      ::_exit(opened ? 0 : 3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed;
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

    ASSERT_TRUE(store.open(run)) << "round " << rounds;
    const std::vector<TSavedGame> games = listed();
    ASSERT_EQ(games.size(), expected.size()) << "round " << rounds;
    for (std::size_t k = 0; k < games.size(); ++k) ASSERT_TRUE(sameGame(games[k], expected[k])) << "round " << rounds << " game " << k;
    store.close();
    EXPECT_FALSE(std::filesystem::exists(run + ".salvage-part")) << "round " << rounds;
    EXPECT_FALSE(std::filesystem::exists(run + ".salvaged")) << "round " << rounds;
  }
  EXPECT_GE(killed, 50) << "the kills must fall inside the rescue";
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

// The states a kill can leave between writing the rescued store and putting it in place.
TEST_F(SalvageTest, ARescueCutShortIsFinishedOrStartedAgainAtTheNextOpen) {
  constexpr int kCount = 30;
  const std::string path = dataDir() + "games.sqlite";
  makeStore(path, kCount);
  const std::string damaged = zeroed(middleTableLeaf());
  eng::SettingsStore& store = eng::SettingsStore::shared();
  // The rescued store a finished salvage writes, to lay out by hand.
  const std::string whole = dataDir() + "whole/games.sqlite";
  std::filesystem::create_directories(dataDir() + "whole");
  writeFile(whole, damaged);
  ASSERT_TRUE(store.open(whole));
  const std::vector<TSavedGame> expected = listed();
  store.close();

  const struct {
    const char* what;
    bool damagedInPlace;  // else it is moved aside already, as broken-1
    bool part;            // a half-written rescue lies beside it
    bool rescued;         // the whole rescue lies beside it
    bool strayLog;        // the damaged file's log is left behind under the store's name
  } cases[] = {
      {"killed while writing the rescue", true, true, false, false},
      {"killed after the rescue was flushed", true, false, true, false},
      {"killed after the damaged file moved, before its log", false, false, true, true},
      {"killed after the damaged file and its log moved", false, false, true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dataDir() + "case-" + std::to_string(++n) + "/";
    std::filesystem::create_directories(folder);
    const std::string at = folder + "games.sqlite";
    writeFile(c.damagedInPlace ? at : at + ".broken-1", damaged);
    if (c.part) writeFile(at + ".salvage-part", "half a file");
    if (c.rescued) std::filesystem::copy_file(whole, at + ".salvaged");
    if (c.strayLog) writeFile(at + "-wal", "the damaged file's log");
    ASSERT_TRUE(store.open(at));
    const std::vector<TSavedGame> games = listed();
    ASSERT_EQ(games.size(), expected.size());
    for (std::size_t k = 0; k < games.size(); ++k) EXPECT_TRUE(sameGame(games[k], expected[k])) << "game " << k;
    EXPECT_TRUE(TempFolder::read(at + ".broken-1") == damaged);
    EXPECT_FALSE(std::filesystem::exists(at + ".broken-2")) << "the damaged file is kept once";
    if (c.strayLog) {
      EXPECT_EQ(TempFolder::read(at + ".broken-1-wal"), "the damaged file's log");
    }
    EXPECT_FALSE(std::filesystem::exists(at + ".salvage-part"));
    EXPECT_FALSE(std::filesystem::exists(at + ".salvaged"));
    store.close();
  }
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

TEST_F(SalvageTest, RecordsThatLostAFieldAreDroppedAndTheRestNumberedFromZero) {
  const std::string path = dataDir() + "games.sqlite";
  eng::SettingsStore& store = eng::SettingsStore::shared();
  ASSERT_TRUE(store.open(path));
  for (int i = 0; i < 6; ++i) RecordLists::saveGame(game(i));
  // Two puzzles of the player's own (id -1, their givens kept with them).
  TSavedGame own[2] = {game(6), game(7)};
  for (int n = 0; n < 2; ++n) {
    own[n].nId = -1;
    own[n].givens = std::string(80, '.') + std::to_string(n + 1);
    RecordLists::saveGame(own[n]);
  }
  for (int i = 0; i < 3; ++i) RecordLists::addPassRecord(TPassRecord{i, 10 + i, "2025/2/2", "3:4", 50 + i, ""});
  // What a salvage can leave: game 1 gone, game 3 without its lines, the second own puzzle without
  // its givens, solved record 0 without its time.
  for (const std::string& key : savedGameKeyNames(1)) store.remove(key);
  store.remove(StoredKeys::savedGameRow(3, 4).name);
  store.remove(StoredKeys::savedGameGivens(7).name);
  store.remove(StoredKeys::passUsedTime(0).name);
  store.remove(StoredKeys::savedGameCount().name);
  store.close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE salvaged(at)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  eng::Log::startCapture();
  ASSERT_TRUE(store.open(path));
  ASSERT_TRUE(store.salvaged());
  const std::vector<TSavedGame> games = listed();
  ASSERT_EQ(games.size(), 5u);
  const int kept[] = {0, 2, 4, 5};
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(sameGame(games[k], game(kept[k]))) << "game " << kept[k];
  EXPECT_TRUE(sameGame(games[4], own[0]));
  EXPECT_EQ(games[4].givens, own[0].givens) << "an own puzzle moves with its givens";
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 5);
  for (int k = 5; k < 8; ++k) {
    for (const std::string& key : savedGameKeyNames(k)) EXPECT_FALSE(store.contains(key)) << key;
    EXPECT_FALSE(store.contains(StoredKeys::savedGameGivens(k).name));
  }
  EXPECT_TRUE(EngineFixture::logMentions("saved games: record 3 came out of the salvage without 3_SD_malvet_write_row_4; dropped"));
  EXPECT_TRUE(EngineFixture::logMentions("saved games: record 7 came out of the salvage without 7_SD_malvet_game_givens; dropped"));
  ASSERT_EQ(RecordLists::passCount(), 2);
  EXPECT_EQ(RecordLists::readPassRecord(0).nId, 11);
  EXPECT_EQ(RecordLists::readPassRecord(1).nId, 12);
  EXPECT_TRUE(EngineFixture::logMentions("solved puzzles: record 0 came out of the salvage without"));
  EXPECT_FALSE(store.salvaged());
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_FALSE(store.salvaged()) << "the lists are tidied once";
  store.close();
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

// A real small disk: a tmpfs of a few hundred KiB, mounted for the test (which needs root).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at, const char* size) : at_(at) {
    std::filesystem::create_directories(at_);
    const std::string options = std::string("size=") + size;
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills the disk up to room bytes short of full.
  void fillLeaving(std::size_t room) {
    std::ofstream filler(at_ + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (std::filesystem::space(at_).available > room + block.size()) filler.write(block.data(), block.size()), filler.flush();
  }
  void freeUp() { std::filesystem::remove(at_ + "/filler"); }

 private:
  std::string at_;
  bool mounted_ = false;
};

TEST_F(SalvageTest, WithNoRoomForTheRescueTheGamesAreShownReadOnlyAndRescuedOnceThereIsRoom) {
  constexpr int kCount = 40;
  makeStore(dataDir() + "games.sqlite", kCount);
  const std::string damaged = zeroed(middleTableLeaf());
  SmallDisk disk(dataDir() + "disk", "512k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string path = dataDir() + "disk/settings.sqlite";
  writeFile(path, damaged);
  disk.fillLeaving(40 * 1024);

  eng::SettingsStore& store = eng::SettingsStore::shared();
  eng::Log::startCapture();
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(store.readOnly());
  EXPECT_TRUE(EngineFixture::logMentions("served read-only"));
  EXPECT_TRUE(TempFolder::read(path) == damaged) << "the damaged store stays in use as it was";
  EXPECT_FALSE(std::filesystem::exists(path + ".salvage-part"));
  int shown = 0;
  for (int i = 0; i < kCount; ++i) shown += RecordLists::findSavedGame(game(i).nDif, game(i).nId) >= 0;
  EXPECT_GT(shown, 0) << "the games that can be read are shown";
  const std::uint64_t failedBefore = store.failedWrites();
  RecordLists::saveGame(game(500));
  EXPECT_GT(store.failedWrites(), failedBefore);
  EXPECT_EQ(store.lastFailure(), "the disk is full");
  store.close();

  disk.freeUp();
  ASSERT_TRUE(store.open(path));
  EXPECT_FALSE(store.readOnly());
  const std::vector<TSavedGame> games = listed();
  EXPECT_GE(games.size(), static_cast<std::size_t>(shown));
  EXPECT_TRUE(TempFolder::read(path + ".broken-1") == damaged);
  store.close();
  ASSERT_TRUE(store.open(dataDir() + "settings.sqlite"));
}

}  // namespace
