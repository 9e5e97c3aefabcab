// Which server-named paths the storage folder takes, and that it never follows a link out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/update/StorageFolder.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* path;
  bool safe;
};

// Dots matter only when they fill a whole path part: "..a/b..c" and ".hidden" pass, while "..",
// "img/.." and "./a" fail. An empty part fails too, as in "img//a" or after the slash of "img/". A
// backslash is refused even though it is an ordinary character in a POSIX file name.
const PathCase kPaths[] = {
    {"a.png", true},          {"img/deep/a.png", true},  {"..a/b..c", true},  {".hidden", true},
    {"", false},              {"/etc/passwd", false},    {"..", false},       {"../a", false},
    {"img/../a", false},      {"img/..", false},         {"./a", false},      {"img/./a", false},
    {"img//a", false},        {"img/", false},           {"img\\..\\a", false},
};

TEST(StorageFolderTest, OnlyPlainRelativePathsAreSafe) {
  for (const PathCase& c : kPaths) EXPECT_EQ(eng::StorageFolder::isSafeRelative(c.path), c.safe) << c.path;
  // The explicit length keeps all seven bytes; without it the string would end at the zero byte
  // and be tested as plain "a".
  EXPECT_FALSE(eng::StorageFolder::isSafeRelative(std::string("a\0/../b", 7)));
}

class StorageFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/storage-folder-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    root_ += "/";
    fs::create_directories(root_ + "store/real");
    fs::create_directories(root_ + "outside");
    // The link's target lies beside the store but still under root_, so a write that escapes
    // through it can be seen and is removed in TearDown.
    fs::create_directory_symlink(root_ + "outside", root_ + "store/link");
    std::ofstream(root_ + "store/file.txt") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(StorageFolderFiles, PrepareMakesFoldersInsideAndRefusesLinksAndFilesOnTheWay) {
  eng::StorageFolder store(root_ + "store");
  std::string error;
  EXPECT_EQ(store.prepare("new/deeper/a.txt", &error), root_ + "store/new/deeper/a.txt") << error;
  EXPECT_TRUE(fs::is_directory(root_ + "store/new/deeper"));
  EXPECT_EQ(store.prepare("real/a.txt", &error), root_ + "store/real/a.txt");

  for (const char* refused : {"link/a.txt", "link/new/a.txt", "link", "file.txt/a.txt", "real", "../a"}) {
    // Cleared on each round, so a message left by an earlier refusal cannot satisfy the check.
    error.clear();
    EXPECT_EQ(store.prepare(refused, &error), "") << refused;
    EXPECT_FALSE(error.empty()) << refused;
  }
  // Following the link for "link/new/a.txt" would have made this folder.
  EXPECT_FALSE(fs::exists(root_ + "outside/new"));
}

TEST_F(StorageFolderFiles, LocateFindsOnlyRegularFilesReachedWithoutLinks) {
  eng::StorageFolder store(root_ + "store");
  // The file really exists behind the link, so an empty result for it comes from the link and not
  // from a missing file.
  std::ofstream(root_ + "outside/there.txt") << "y";
  EXPECT_EQ(store.locate("file.txt"), root_ + "store/file.txt");
  EXPECT_EQ(store.locate("link/there.txt"), "");
  EXPECT_EQ(store.locate("missing/a.txt"), "");
  EXPECT_EQ(store.locate("real"), "");
  EXPECT_FALSE(fs::exists(root_ + "store/missing")) << "locate must not make folders";
}

TEST_F(StorageFolderFiles, CommitReplacesTheTargetAndTemporaryNamesAreRecognised) {
  std::string target = root_ + "store/file.txt";
  std::string temp = eng::StorageFolder::temporaryFor(target);
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(target).parent_path());
  EXPECT_TRUE(eng::StorageFolder::isTemporaryName(fs::path(temp).filename().string()));
  EXPECT_FALSE(eng::StorageFolder::isTemporaryName("file.txt"));
  // Two calls for one target must differ, so the name cannot be derived from the target alone.
  EXPECT_NE(eng::StorageFolder::temporaryFor(target), temp);
  std::ofstream(temp) << "new";
  std::string error;
  ASSERT_TRUE(eng::StorageFolder::commit(temp, target, &error)) << error;
  std::ifstream in(target);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
