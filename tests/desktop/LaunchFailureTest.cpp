// A data folder the game cannot use: the player is told which folder and why, before any window.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/datamanager/SampleGames.h"
#include "DesktopShell.h"
#include "LaunchNotice.h"
#include "ShellOptions.h"
#include "datamanager/RecordLists.h"
#include "engine/CapturedLog.h"
#include "engine/core/SettingsStore.h"
#include "host/tools.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts the game headless on data folders that are unusable, full or damaged, and checks the exit
// code together with the notices the player would see. The fixture replaces the way LaunchNotice
// shows a message with one that records it in shown_, launch() runs a whole DesktopShell, and the
// tests then read shown_. Small or read-only tmpfs mounts supply the disk failures when the
// process is root. An unusable folder ends the run with 1; a lack of room that still lets the game
// run ends it with 0 and a notice.
struct Shown {
  std::string title;
  std::string message;
};

// TearDown runs before the members are destroyed, so the mounts inside dir_ are detached before
// dir_ itself goes.
class LaunchFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchNotice::setShower([this](const std::string& title, const std::string& message) {
      shown_.push_back({title, message});
    });
  }
  void TearDown() override {
    // The recording function holds this fixture's pointer and must not outlive it.
    LaunchNotice::setShower({});
    // A launch may have left another language set for the whole process, and later tests would
    // inherit it.
    tools::setLanguage("zh");
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
    for (const std::string& at : mounts_) ::umount2(at.c_str(), MNT_DETACH);
  }

  // Runs the game headless on data (no script: it would run until it quits) and returns its exit code.
  int launch(const std::string& data, const std::string& language = "en") {
    ShellOptions options;
    options.headless = true;
    options.dataDir = data;
    options.language = language;
    options.exitAfterFirstFrame = true;
    DesktopShell shell(options, std::chrono::steady_clock::now());
    return shell.run();
  }

  // A tmpfs of size at path, mounted for the test; false without the right to mount (not root).
  bool mountSmall(const std::string& at, const char* options) {
    // The mount point has to exist first. It stays behind as a plain folder when the mount is
    // refused.
    fs::create_directories(at);
    if (::geteuid() != 0 || ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return false;
    mounts_.push_back(at);
    return true;
  }

  CapturedLog log_;
  TempFolder dir_;
  std::vector<Shown> shown_;
  std::vector<std::string> mounts_;
};

TEST_F(LaunchFailureTest, EachUnusableFolderIsNamedWithItsReasonAndTheGameExits) {
  struct Case {
    std::string what;
    std::string folder;
    std::string reason;
  };
  std::vector<Case> cases;
  const std::string file = dir_.write("a-file", "not a folder");
  cases.push_back({"a file where the folder should be", file, "it is a file, not a folder"});
  cases.push_back({"a folder under a file", file + "/data", "Not a directory"});
  const std::string readOnly = dir_ / "read-only";
  // Root is not held back by permission bits, so it gets a read-only mount; any other user gets a
  // folder without write permission. The expected reason differs accordingly.
  if (mountSmall(readOnly, "size=64k,ro")) {
    cases.push_back({"a read-only folder", readOnly, "Read-only file system"});
  } else {
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    cases.push_back({"a read-only folder", readOnly, "Permission denied"});
  }
  const std::string full = dir_ / "full";
  if (mountSmall(full, "size=64k")) {
    std::ofstream filler(full + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Flushing each block makes a full disk show up in the loop condition. 64k holds at most 16
    // blocks of 4096, so the loop ends soon.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    cases.push_back({"a full disk", full, "the disk is full"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_.clear();
    EXPECT_EQ(launch(c.folder), 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].title, "Sudoku");
    // The notice names the folder in normalized form with a slash at the end, even when the path
    // is really a file. lexically_normal works on the text alone, so the path need not exist.
    const std::string folder = fs::path(c.folder).lexically_normal().string() + "/";
    EXPECT_NE(shown_[0].message.find(folder), std::string::npos) << shown_[0].message;
    EXPECT_NE(shown_[0].message.find(c.reason), std::string::npos) << shown_[0].message;
  }
  ::chmod(readOnly.c_str(), 0755);
}

TEST_F(LaunchFailureTest, TheMessageIsInTheGamesLanguage) {
  const std::string file = dir_.write("a-file", "not a folder");
  EXPECT_EQ(launch(file, "zh"), 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, "数独");
  // Only the sentence around it is translated; the reason stays in English.
  EXPECT_EQ(shown_[0].message, "游戏无法在 " + file + "/ 保存数据：it is a file, not a folder。");
}

// 512k is enough to create the settings store but not to copy the puzzles, so this failure is told
// without ending the game.
TEST_F(LaunchFailureTest, RoomForTheStoreButNotForThePuzzlesIsToldAndTheGameRuns) {
  const std::string small = dir_ / "small";
  if (!mountSmall(small, "size=512k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  EXPECT_EQ(launch(small), 0);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].message, "The puzzles cannot be installed in " + small + "/: the disk is full.");
  EXPECT_TRUE(fs::exists(small + "/settings.sqlite"));
  EXPECT_FALSE(fs::exists(small + "/mvsd_data.db.part")) << "no half copy is left";
}

TEST_F(LaunchFailureTest, ADamagedStoreWithNoRoomToRescueItIsToldAndLeftAsItWas) {
  const std::string small = dir_ / "small";
  if (!mountSmall(small, "size=512k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string store = small + "/settings.sqlite";
  {
    eng::SettingsStore& settings = eng::SettingsStore::shared();
    ASSERT_TRUE(settings.open(store));
    // The batch ends with this block, before the store is closed and its file is read back as raw
    // bytes.
    eng::SettingsStore::Batch batch;
    for (int i = 0; i < 40; ++i) RecordLists::saveGame(sampleGame(i));
  }
  eng::SettingsStore::shared().close();
  std::string bytes = TempFolder::read(store);
  const std::size_t page = 4096;
  std::size_t leaf = 0;
  // Looks for a table leaf page of the SQLite file, from the middle down. Pages count from 1, and
  // page 1 is left out because it holds the file header. If n is 10, the page spans bytes 36864 up
  // to 40960.
  for (std::size_t n = bytes.size() / page / 2; n > 1 && leaf == 0; --n) {
    if (static_cast<unsigned char>(bytes[(n - 1) * page]) == 0x0D) leaf = n;
  }
  ASSERT_GT(leaf, 1u);
  // Blanks that one page and keeps the file's length, so the store still has its header but has
  // lost rows.
  std::fill(bytes.begin() + static_cast<long>((leaf - 1) * page), bytes.begin() + static_cast<long>(leaf * page), '\0');
  std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
  {
    // Filling comes after the damaged store is written back, which itself needs room. It stops
    // once no more than three blocks, 12288 bytes, are free.
    std::ofstream filler(small + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fs::space(small).available > 3 * block.size()) filler.write(block.data(), block.size()), filler.flush();
  }
  EXPECT_EQ(launch(small), 0);
  // Other notices may follow on so full a disk; only the first is compared.
  ASSERT_GE(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].message, "Your games in " + small + "/ can be played but not saved: the disk is full.");
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
  EXPECT_TRUE(TempFolder::read(store) == bytes) << "the damaged store is left as it was";
}

TEST_F(LaunchFailureTest, AUsableFolderShowsNothing) {
  EXPECT_EQ(launch(dir_ / "data"), 0);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
