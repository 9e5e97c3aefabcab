// Deleting saved games from the list while the process is killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Button.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/SettingsStore.h"
#include "menus/GameLoadNoEnd.h"
#include "Classes/datamanager/SavedGameKeys.h"
#include "support/EngineFixture.h"

namespace {

constexpr int kRecords = 200;

// Record i as first stored: every field is derived from its id, so a record that is half moved or
// mixed from two slots shows.
TSavedGame originalRecord(int i) {
  TSavedGame g;
  g.nDif = i % 5;
  g.nId = i;
  g.date = "2024/" + std::to_string(i % 12 + 1) + "/" + std::to_string(i % 28 + 1);
  g.hour = std::to_string(i % 24) + ":" + std::to_string(i % 60);
  g.nUsedTime = 37 * i;
  g.nProgress = i % 101;
  for (int j = 0; j < 9; ++j) g.rows[j] = std::to_string(i) + "," + std::to_string(j);
  return g;
}

// In the child: opens the list on the store and deletes random rows through its delete buttons until
// none is left; tells the parent through ready once the list is built (1 when it was) and again (2)
// once the first deletion is complete. Never returns.
[[noreturn]] void deleteUntilKilled(const std::string& storePath, int ready) {
  if (!eng::SettingsStore::shared().open(storePath)) _exit(4);
  GameLoadNoEnd* list = GameLoadNoEnd::createLayer();
  const char byte = list != nullptr ? 1 : 0;
  if (write(ready, &byte, 1) != 1 || list == nullptr) _exit(3);
  srand48(getpid());
  bool first = true;
  while (list->m_nRecordCount > 0) {
    const int k = static_cast<int>(static_cast<unsigned long>(lrand48()) % list->m_nRecordCount);
    // The player scrolls the row into view before deleting it (rows far out of view are not built).
    const float rowY = RecordListLayer::kRowHeight * static_cast<float>(k + list->m_nDeletedRows);
    list->m_pScrollView->setContentOffsetY(RecordListLayer::kWindowHeight / 2 - rowY - 40);
    eng::Node* row = list->m_pRowLayer->childByTag(k);
    if (row == nullptr || row->position().y != rowY) _exit(4);
    auto* button = dynamic_cast<eng::Button*>(row->childByTag(5)->childByTag(4));
    if (button == nullptr) _exit(5);
    button->activate();
    const char deleting = 2;
    if (first && write(ready, &deleting, 1) != 1) _exit(6);
    first = false;
  }
  _exit(0);
}

class DeletionKillTest : public EngineFixture {
 protected:
  // The store holds a dense saved-games list of originals in their order; returns its count.
  int checkDense(int previousCount) {
    auto& store = eng::SettingsStore::shared();
    const int count = StoredKeys::savedGameCount().read();
    EXPECT_GE(count, 0);
    EXPECT_LE(count, previousCount);
    int lastId = -1;
    for (int k = 0; k < count; ++k) {
      for (const std::string& name : savedGameKeyNames(k)) EXPECT_TRUE(store.contains(name)) << name << " of " << count;
      const TSavedGame got = RecordLists::readSavedGame(k);
      EXPECT_GT(got.nId, lastId) << "record " << k << " out of order";
      lastId = got.nId;
      const TSavedGame want = originalRecord(got.nId);
      EXPECT_EQ(got.nDif, want.nDif) << "record " << k;
      EXPECT_EQ(got.date, want.date) << "record " << k;
      EXPECT_EQ(got.hour, want.hour) << "record " << k;
      EXPECT_EQ(got.nUsedTime, want.nUsedTime) << "record " << k;
      EXPECT_EQ(got.nProgress, want.nProgress) << "record " << k;
      for (int j = 0; j < 9; ++j) EXPECT_EQ(got.rows[j], want.rows[j]) << "record " << k << " line " << j;
    }
    for (int k = count; k < kRecords; ++k) {
      for (const std::string& name : savedGameKeyNames(k)) EXPECT_FALSE(store.contains(name)) << name << " beyond " << count;
    }
    return count;
  }
};

TEST_F(DeletionKillTest, KillingTheProcessMidDeletionLeavesADenseListOfWholeRecords) {
  ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("gameBtn/gameBtn0.plist"));
  ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("gameDecorate/gameDecorate0.plist"));
  const std::string path = dataDir() + "kill.sqlite";
  ASSERT_TRUE(eng::SettingsStore::shared().open(path));
  {
    eng::SettingsStore::Batch batch;
    for (int i = 0; i < kRecords; ++i) RecordLists::saveGame(originalRecord(i));
  }
  ASSERT_EQ(StoredKeys::savedGameCount().read(), kRecords);
  // The child opens its own connection; none may be carried across the fork.
  eng::SettingsStore::shared().close();

  std::mt19937 random(12345);
  int count = kRecords;
  int killed = 0;
  for (int round = 0; round < 40 && count > 0; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      deleteUntilKilled(path, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    // The kill's moment counts from the first deletion done, not from the list's building: on a
    // loaded machine the child may not get to delete anything within a fixed time after that.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 2);
    usleep(std::uniform_int_distribution<int>(0, 20000)(random));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ++killed;
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_TRUE(eng::SettingsStore::shared().open(path));
    count = checkDense(count);
    eng::SettingsStore::shared().close();
    if (HasFailure()) break;
  }
  EXPECT_GT(killed, 5) << "the children were hardly ever killed mid-run";
  EXPECT_LT(count, kRecords);
}

}  // namespace
