// The first launch killed at random moments while it installs the puzzle database: the next launch
// still deals a puzzle.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "board/GameScene.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

constexpr int kTrials = 120;
constexpr int kAtOnce = 6;

// What a trial's supervisor reports in its exit status.
constexpr int kNoPuzzle = 1;        // the next launch dealt nothing
constexpr int kCutShort = 2;        // the kill left the install unfinished (no whole copy, or no flag)
constexpr int kPartLeft = 4;        // a temporary copy outlived the next launch
constexpr int kTrialBroken = 8;     // the trial itself could not run

void useFolder(const std::string& folder) {
  eng::Files::shared().setWritableFolder(folder);
  if (!eng::SettingsStore::shared().open(folder + "settings.sqlite")) _exit(kTrialBroken);
}

// In a child: the game's first launch in folder, announced on ready just before it starts.
[[noreturn]] void firstLaunch(const std::string& folder, int ready) {
  useFolder(folder);
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(kTrialBroken);
  AppDelegate app;
  app.launched();
  _exit(0);
}

// In a child: the next launch, then a new game of the level on a new board; exits 0 when the board
// was dealt a puzzle.
[[noreturn]] void nextLaunchDeals(const std::string& folder, int level) {
  useFolder(folder);
  AppDelegate app;
  app.launched();
  GameScene* board = GameScene::createLayer();
  if (board == nullptr) _exit(1);
  eng::Engine::get().runningStage()->addChild(board, 5);
  board->initNewGame(level);
  if (GameScene::getInstance() != board) _exit(1);
  int givens = 0;
  for (const auto& line : board->m_nGameNums) {
    for (int digit : line) givens += digit != 0 ? 1 : 0;
  }
  _exit(givens >= 17 ? 0 : 1);
}

pid_t spawn(const std::function<void()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(kTrialBroken);
  }
  return pid;
}

// In a child: one trial in its own folder. A first launch killed delayMicros after it starts, a
// look at what it left, then the next launch. Exits with the report bits above.
[[noreturn]] void trial(const std::string& folder, const std::string& shipped, int delayMicros, int level) {
  int ready[2];
  if (pipe(ready) != 0) _exit(kTrialBroken);
  const pid_t first = spawn([&] {
    close(ready[0]);
    firstLaunch(folder, ready[1]);
  });
  close(ready[1]);
  char byte = 0;
  if (first < 0 || read(ready[0], &byte, 1) != 1) _exit(kTrialBroken);
  usleep(static_cast<useconds_t>(delayMicros));
  kill(first, SIGKILL);
  int status = 0;
  if (waitpid(first, &status, 0) != first) _exit(kTrialBroken);

  int report = 0;
  useFolder(folder);
  const bool flagged = StoredKeys::databaseInstalled().read();
  eng::SettingsStore::shared().close();
  if (!flagged || TempFolder::read(folder + "mvsd_data.db") != shipped) report |= kCutShort;

  const pid_t next = spawn([&] { nextLaunchDeals(folder, level); });
  if (next < 0 || waitpid(next, &status, 0) != next) _exit(kTrialBroken);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report |= kNoPuzzle;
  if (std::filesystem::exists(folder + "mvsd_data.db.part")) report |= kPartLeft;
  _exit(report);
}

using InstallKillTest = EngineFixture;

TEST_F(InstallKillTest, AFirstLaunchKilledMidInstallLeavesTheNextLaunchAPuzzleToDeal) {
  const std::string shipped = TempFolder::read(SUDOKU_SOURCE_DIR "/Resources/mvsd_data.db");
  ASSERT_FALSE(shipped.empty());

  // The install's length on this machine (the longer of a cold and a warm copy), so the kills
  // fall inside it and after it.
  const std::string probe = dataDir() + "probe/";
  eng::Files::shared().setWritableFolder(probe);
  long long installMicros = 0;
  for (int copy = 0; copy < 2; ++copy) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(AppDelegate::copyData("mvsd_data.db"));
    const auto took = std::chrono::steady_clock::now() - start;
    installMicros = std::max<long long>(installMicros, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
  }
  eng::Files::shared().setWritableFolder(dataDir());
  // No connection may be carried across the forks.
  eng::SettingsStore::shared().close();

  // Spread evenly over the logarithm of the delay, from 1 us to ten installs: most kills land
  // inside the install however fast this machine is at the moment, the rest after it.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> logDelay(0.0, std::log(10.0 * static_cast<double>(installMicros) + 1000.0));
  std::vector<pid_t> running;
  int reports[16] = {};
  auto reap = [&] {
    int status = 0;
    const pid_t done = wait(&status);
    ASSERT_GT(done, 0);
    std::erase(running, done);
    ASSERT_TRUE(WIFEXITED(status));
    ++reports[WEXITSTATUS(status) & 15];
  };
  for (int t = 0; t < kTrials; ++t) {
    const std::string folder = dataDir() + "trial-" + std::to_string(t) + "/";
    std::filesystem::create_directories(folder);
    const int micros = static_cast<int>(std::exp(logDelay(random)));
    const pid_t pid = spawn([&] { trial(folder, shipped, micros, t % 5); });
    ASSERT_GT(pid, 0);
    running.push_back(pid);
    if (static_cast<int>(running.size()) >= kAtOnce) reap();
  }
  while (!running.empty()) reap();

  int noPuzzle = 0, cutShort = 0, partLeft = 0, broken = 0;
  for (int r = 0; r < 16; ++r) {
    if (r & kNoPuzzle) noPuzzle += reports[r];
    if (r & kCutShort) cutShort += reports[r];
    if (r & kPartLeft) partLeft += reports[r];
    if (r & kTrialBroken) broken += reports[r];
  }
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(noPuzzle, 0) << "of " << kTrials << " next launches";
  EXPECT_EQ(partLeft, 0);
  // The test means something only if many kills landed before the install was whole.
  EXPECT_GE(cutShort, kTrials / 5) << "install took " << installMicros << " us";
  EXPECT_LT(cutShort, kTrials) << "install took " << installMicros << " us";
  ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir() + "settings.sqlite"));
}

}  // namespace
