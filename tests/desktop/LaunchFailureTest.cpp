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

#include "DesktopShell.h"
#include "LaunchNotice.h"
#include "ShellOptions.h"
#include "engine/CapturedLog.h"
#include "host/tools.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Shown {
  std::string title;
  std::string message;
};

class LaunchFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchNotice::setShower([this](const std::string& title, const std::string& message) {
      shown_.push_back({title, message});
    });
  }
  void TearDown() override {
    LaunchNotice::setShower({});
    tools::setLanguage("zh");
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
  EXPECT_EQ(shown_[0].message, "游戏无法在 " + file + "/ 保存数据：it is a file, not a folder。");
}

TEST_F(LaunchFailureTest, AUsableFolderShowsNothing) {
  EXPECT_EQ(launch(dir_ / "data"), 0);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
