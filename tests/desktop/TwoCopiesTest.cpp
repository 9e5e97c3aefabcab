// Two copies of the game started together on one data folder: one runs, the other says so and
// leaves; neither fails, and the folder's store comes through whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/datamanager/SampleGames.h"
#include "datamanager/RecordLists.h"
#include "engine/CapturedLog.h"
#include "engine/core/Files.h"
#include "engine/core/SettingsStore.h"
#include "support/TempFolder.h"

// Starts real game processes in pairs on a shared data folder and judges them by exit code, stderr
// and what is left in the folder. runPairs drives it: prepare fills a folder, start launches both
// copies, exitCodeOf waits for each, and check looks at the folder afterwards. A copy counts as
// turned away when its stderr says "already running". The children inherit this process's
// environment through the variable declared here.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game started headless on data, ending after its first frame, its stderr going to err.
pid_t start(const std::string& data, const std::string& err) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string program = SUDOKU_GAME_PROGRAM;
  std::vector<std::string> args = {program, "--headless", "--language", "en", "--data-dir", data, "--exit-after-first-frame"};
  std::vector<char*> argv;
  // argv only points into the strings of args, so args must stay alive and unchanged until
  // posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, and pid is unspecified after a failure, so it is
  // set back to -1 for runPairs to recognise.
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A copy killed by a signal gives 128 plus its number, for example 139 for signal 11, so a crash
  // cannot pass for exit code 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TwoCopiesTest : public ::testing::Test {
 protected:
  // Runs pairs of copies, a few pairs at a time, each pair on its own folder made by prepare(i).
  // Returns how many pairs had one copy turned away.
  template <typename Prepare, typename Check>
  int runPairs(int pairs, Prepare prepare, Check check) {
    constexpr int kAtOnce = 6;
    int turnedAway = 0;
    // 100 pairs make 17 rounds, the last with pairs 96 to 99, and at most 12 copies run at once.
    for (int first = 0; first < pairs; first += kAtOnce) {
      struct Pair {
        std::string data;
        pid_t pids[2];
      };
      std::vector<Pair> running;
      for (int i = first; i < pairs && i < first + kAtOnce; ++i) {
        Pair pair{dir_ / ("pair-" + std::to_string(i) + "/"), {-1, -1}};
        prepare(pair.data);
        // The log goes beside the data folder: copy 1 of pair 7 writes "pair-7/../err-7-1", read
        // back below as "err-7-1". The path resolves only if prepare has made the folder.
        for (int c = 0; c < 2; ++c) pair.pids[c] = start(pair.data, pair.data + "../err-" + std::to_string(i) + "-" + std::to_string(c));
        running.push_back(pair);
      }
      for (std::size_t p = 0; p < running.size(); ++p) {
        const int i = first + static_cast<int>(p);
        int away = 0;
        for (int c = 0; c < 2; ++c) {
          SCOPED_TRACE("pair " + std::to_string(i) + ", copy " + std::to_string(c));
          EXPECT_GT(running[p].pids[c], 0);
          // waitpid with -1 waits for any child, so going on would reap a copy of another pair.
          if (running[p].pids[c] <= 0) continue;
          EXPECT_EQ(exitCodeOf(running[p].pids[c]), 0);
          const std::string err = readAll(dir_ / ("err-" + std::to_string(i) + "-" + std::to_string(c)));
          EXPECT_EQ(err.find("locked"), std::string::npos) << err;
          EXPECT_EQ(err.find("cannot"), std::string::npos) << err;
          if (err.find("already running") != std::string::npos) ++away;
        }
        // None turned away is fine as well: the first copy may have finished before the second
        // looked.
        EXPECT_LE(away, 1) << "pair " << i << ": one copy runs in any case";
        turnedAway += away;
        check(running[p].data);
      }
    }
    return turnedAway;
  }

  CapturedLog log_;
  TempFolder dir_;
};

TEST_F(TwoCopiesTest, OnAnEmptyFolderOneCopyRunsAndTheOtherLeavesQuietly) {
  const int away = runPairs(
      100, [](const std::string& data) { fs::create_directories(data); },
      [](const std::string& data) {
        EXPECT_TRUE(fs::exists(data + "settings.sqlite"));
        EXPECT_FALSE(fs::exists(data + "settings.sqlite.broken-1"));
      });
  EXPECT_GT(away, 0) << "started together, some pairs must have met";
}

TEST_F(TwoCopiesTest, OnAUsedFolderTheSavedGamesComeThroughWhole) {
  eng::SettingsStore& store = eng::SettingsStore::shared();
  const int away = runPairs(
      100,
      [&store](const std::string& data) {
        fs::create_directories(data);
        // An ASSERT in a lambda leaves only the lambda; runPairs still starts the two copies.
        ASSERT_TRUE(store.open(data + "settings.sqlite"));
        for (int g = 0; g < 3; ++g) RecordLists::saveGame(sampleGame(g));
        // Closed before the copies start, so this process does not hold the store while they
        // compete for it.
        store.close();
      },
      [&store](const std::string& data) {
        ASSERT_TRUE(store.open(data + "settings.sqlite"));
        ASSERT_EQ(RecordLists::savedGameCount(), 3);
        for (int g = 0; g < 3; ++g) EXPECT_TRUE(sameGame(RecordLists::readSavedGame(g), sampleGame(g)));
        store.close();
        EXPECT_FALSE(fs::exists(data + "settings.sqlite.broken-1"));
      });
  // Only the sum over all pairs is checked, since a single pair may miss each other.
  EXPECT_GT(away, 0);
}

}  // namespace
