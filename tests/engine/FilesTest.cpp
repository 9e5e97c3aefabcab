// Tests of the file search: search order, a folder put in front, absolute paths and reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "support/TempFolder.h"
#include "engine/core/Files.h"

namespace {

// Three resource folders: "x.txt" in all of them with different contents, "y.txt" only in the
// second, "sub/z.txt" only in the third.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("a/x.txt", "from a");
    folder_.write("b/x.txt", "from b");
    folder_.write("b/y.txt", "only in b");
    folder_.write("c/x.txt", "from c");
    folder_.write("c/sub/z.txt", "nested in c");
    // Given without the trailing separator, as a shell might pass a command-line folder.
    files_.setSearchPaths({folder_ / "a", folder_ / "b/"});
  }

  TempFolder folder_;
  CapturedLog log_;
  eng::Files files_;
};

TEST_F(FilesTest, EachSearchFolderEndsWithASeparator) {
  EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{folder_ / "a/", folder_ / "b/"}));
}

TEST_F(FilesTest, TheFirstFolderHoldingANameWins) {
  EXPECT_EQ(files_.fullPath("x.txt"), folder_ / "a/x.txt");
  EXPECT_EQ(files_.readText("x.txt"), "from a");
  EXPECT_EQ(files_.fullPath("y.txt"), folder_ / "b/y.txt");
  EXPECT_EQ(files_.readText("y.txt"), "only in b");
}

TEST_F(FilesTest, AFolderPutInFrontWinsAndIsNotListedTwice) {
  files_.addSearchPathFront(folder_ / "c");
  EXPECT_EQ(files_.readText("x.txt"), "from c");
  EXPECT_EQ(files_.readText("y.txt"), "only in b") << "names the front folder lacks still come from the others";
  files_.addSearchPathFront(folder_ / "b");
  EXPECT_EQ(files_.readText("x.txt"), "from b");
  EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{folder_ / "b/", folder_ / "c/", folder_ / "a/"}));
}

TEST_F(FilesTest, NamesResolveToTheirFullPathOrToNothing) {
  files_.addSearchPathFront(folder_ / "c");
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"sub/z.txt", folder_ / "c/sub/z.txt"},
      {folder_ / "b/y.txt", folder_ / "b/y.txt"},  // an absolute path stands for itself
      {folder_ / "a/y.txt", ""},                  // an absolute path that is not there is not searched
      {"missing.txt", ""},
      {"", ""},
      {"sub", folder_ / "c/sub"},  // folders resolve too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_.fullPath(c.name), c.expected) << "name \"" << c.name << "\"";
    EXPECT_EQ(files_.exists(c.name), !c.expected.empty()) << "name \"" << c.name << "\"";
  }
}

TEST_F(FilesTest, ReadAllGivesTheBytesExactly) {
  std::mt19937 random(11);
  std::string big(300000, '\0');  // several read chunks
  for (char& ch : big) ch = static_cast<char>(random());
  const std::string contents[] = {"", std::string("\0\xff\r\n\x1a", 5), big};
  for (const std::string& bytes : contents) {
    folder_.write("b/blob.bin", bytes);
    bool ok = false;
    std::vector<std::uint8_t> got = files_.readAll("blob.bin", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes) << bytes.size() << " bytes";
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FilesTest, AnUnreadableNameGivesNothingAndOneLogLine) {
  folder_.write("a/folder/inside.txt", "x");
  for (const char* name : {"missing.bin", "folder"}) {
    eng::Log::startCapture();
    bool ok = true;
    EXPECT_TRUE(files_.readAll(name, &ok).empty()) << name;
    EXPECT_FALSE(ok) << name;
    EXPECT_EQ(files_.readText(name), "") << name;
    EXPECT_EQ(log_.count(), 2u) << name << ": one line per failed read";
  }
}

TEST_F(FilesTest, TheWritableFolderIsCreatedAndEndsWithASeparator) {
  files_.setWritableFolder(folder_ / "data/deeper");
  EXPECT_EQ(files_.writableFolder(), folder_ / "data/deeper/");
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "data/deeper"));
  files_.setWritableFolder("");
  EXPECT_EQ(files_.writableFolder(), "");
}

}  // namespace
