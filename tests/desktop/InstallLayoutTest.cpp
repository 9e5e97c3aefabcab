// Finding the installed resources and update module from the program's own location.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "InstallLayout.h"
#include "support/TempFolder.h"

namespace {

TEST(InstallLayoutTest, ResourcesAreFoundBesideTheProgramsFolderOnlyWhenInstalled) {
  TempFolder prefix;
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "source/build");
  std::filesystem::create_directories(prefix / "games");
  std::filesystem::create_directories(prefix / "share/lumen-sudoku");
  struct Case {
    std::string program;
    std::string expected;
  };
  const Case cases[] = {
      {prefix / "bin/lumen-sudoku", prefix / "share/lumen-sudoku/"},
      // The Debian package's place for a game.
      {prefix / "games/lumen-sudoku", prefix / "share/lumen-sudoku/"},
      // A build folder has no share/lumen-sudoku beside it: the caller falls back to the source tree.
      {prefix / "source/build/lumen-sudoku", ""},
      {prefix / "lumen-sudoku", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallLayout::resourcesBeside(c.program), c.expected) << c.program;
  }
}

TEST(InstallLayoutTest, TheUpdateModuleIsTheInstalledOneOnlyBesideAnInstalledProgram) {
  TempFolder prefix;
  std::filesystem::create_directories(prefix / "share/lumen-sudoku");
  std::filesystem::create_directories(prefix / "source/build");
  struct Case {
    std::string program;
    std::string expected;
  };
  const Case cases[] = {
      {prefix / "bin/lumen-sudoku", prefix / "lib/lumen-sudoku/modules/update-libraries.so"},
      {prefix / "games/lumen-sudoku", prefix / "lib/lumen-sudoku/modules/update-libraries.so"},
      // The build puts the module beside the program.
      {prefix / "source/build/lumen-sudoku", prefix / "source/build/update-libraries.so"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallLayout::updateModuleBeside(c.program), c.expected) << c.program;
  }
}

TEST(InstallLayoutTest, ProgramPathIsTheRunningTestBinary) {
  std::string self = InstallLayout::programPath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(std::filesystem::path(self).is_absolute());
  EXPECT_EQ(std::filesystem::path(self).filename(), "sudoku_tests");
}

}  // namespace
