// An update's own files damaged on the disk: each is logged and discarded at the next start, the
// storage folder keeps the version it had, and nothing outside it is touched.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/CapturedLog.h"
#include "engine/update/Manifest.h"
#include "engine/update/StagedFiles.h"
#include "engine/update/StorageFolder.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;


// Plants broken bookkeeping in a staging area and then runs the recovery that a start of the game
// performs. The first half damages the commit journal: recover() must log it, drop the whole
// staging area and act on none of its moves. The second half damages the record kept beside one
// staged file: openFor() on the same version must drop that record and its file, while an intact
// record survives. Both halves share a storage folder with two old files and one file just outside
// it, and expectOldVersionKept() checks all three.
struct DamagedJournal {
  const char* what;
  std::string bytes;
};

// GoogleTest finds this by the argument's type and prints the short description in place of the
// raw journal bytes.
void PrintTo(const DamagedJournal& journal, std::ostream* out) { *out << journal.what; }

// A journal field is "<length>:<bytes>\n"; each of these is no journal a commit writes.
const DamagedJournal kJournals[] = {
    {"a length larger than the file", "1:E\n9999999999999:x\n"},
    {"a length past the end", "1:M\n50:a\n"},
    {"cut short in a move", "1:M\n8:.staged/\n"},
    {"no end of the plan", "1:D\n1:n\n"},
    {"empty", ""},
    {"not a field at all", "\x89PNG\r\n\x1a\n"},
    {"a move from outside the storage folder", "1:M\n14:../outside.txt\n5:a.txt\n0:\n1:E\n"},
    {"a move to an absolute path", "1:M\n9:.update-s\n11:/etc/passwd\n0:\n1:E\n"},
    {"an earlier file kept outside", "1:M\n5:b.txt\n5:a.txt\n14:../outside.txt\n1:E\n"},
    {"a folder above the storage folder", "1:D\n2:..\n1:E\n"},
    {"a completion before the plan's end", "1:C\n1:E\n"},
};

class DamagedUpdateFiles : public ::testing::TestWithParam<DamagedJournal> {
 protected:
  void SetUp() override {
    // Keeps the trailing slash, since the paths below are made by plain joining: root_ + "a.txt".
    root_ = dir_ / "storage/";
    fs::create_directories(root_);
    dir_.write("storage/a.txt", "the old a");
    dir_.write("storage/b.txt", "the old b");
    // Lies beside the storage folder, so a journal path of "../outside.txt" leads exactly to it.
    dir_.write("outside.txt", "not the game's");
  }
  std::string area() const { return root_ + eng::StagedFiles::kFolderName + "/"; }

  void expectOldVersionKept() {
    EXPECT_EQ(TempFolder::read(root_ + "a.txt"), "the old a");
    EXPECT_EQ(TempFolder::read(root_ + "b.txt"), "the old b");
    EXPECT_EQ(TempFolder::read(dir_ / "outside.txt"), "not the game's");
  }

  CapturedLog log_;
  TempFolder dir_;
  std::string root_;
};

TEST_P(DamagedUpdateFiles, AJournalThatDoesNotReadIsDiscardedWithTheStagingArea) {
  const DamagedJournal& journal = GetParam();
  dir_.write(std::string("storage/") + eng::StagedFiles::kFolderName + "/journal", journal.bytes);
  // A staged file next to the journal shows that the discard takes the whole area and not the
  // journal alone.
  dir_.write(std::string("storage/") + eng::StagedFiles::kFolderName + "/0", "a staged file");
  eng::StorageFolder storage(root_);
  eng::StagedFiles staged(storage);
  staged.recover();
  // Checks only the common start of the message, because the reason that follows differs from one
  // journal to another.
  EXPECT_TRUE(log_.mentions("the commit journal is discarded, with the staging area")) << journal.what;
  EXPECT_FALSE(fs::exists(area())) << journal.what;
  expectOldVersionKept();
}

INSTANTIATE_TEST_SUITE_P(Journals, DamagedUpdateFiles, ::testing::ValuesIn(kJournals), [](const auto& info) {
  // "a length past the end" -> ALengthPastTheEnd
  std::string name;
  bool upper = true;
  for (const char* c = info.param.what; *c; ++c) {
    // Test names may hold only letters and digits here, so other characters are dropped and the
    // next letter is raised. The cast matters because isalnum() is undefined for negative char
    // values.
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return name;
});

TEST_F(DamagedUpdateFiles, AJournalPathThroughALinkOutOfTheStorageFolderIsDiscarded) {
  // The path "out/outside.txt" holds no ".." and is not absolute, so its text looks harmless; only
  // following the link shows that it leaves the storage folder. Its length, 15, is right as well,
  // so the journal reads without error and is refused for where it leads.
  fs::create_directory_symlink(dir_.path(), root_ + "out");
  // Undone, this would bring "out/outside.txt" back as the staged file "gone", into the storage folder.
  dir_.write(std::string("storage/") + eng::StagedFiles::kFolderName + "/journal",
             "1:M\n4:gone\n15:out/outside.txt\n0:\n1:E\n");
  eng::StorageFolder storage(root_);
  eng::StagedFiles staged(storage);
  staged.recover();
  // The longer text proves the cause: a journal dropped as unreadable would log the same start but
  // another reason.
  EXPECT_TRUE(log_.mentions("the commit journal is discarded, with the staging area: a path it names leads outside"));
  EXPECT_FALSE(fs::exists(root_ + "gone"));
  expectOldVersionKept();
}

using DamagedStagedRecord = DamagedUpdateFiles;

TEST_F(DamagedStagedRecord, EveryFieldOfTheWrongTypeOrAnUnsafeFileDiscardsTheRecord) {
  eng::Manifest remote;
  std::string why;
  ASSERT_TRUE(remote.parse(R"({"version": "2", "packageUrl": "http://h/", "remoteManifestUrl": "http://h/m",
                               "assets": {"a": {"path": "a.txt", "sha256": "0000000000000000000000000000000000000000000000000000000000000000", "size": 1}}})", &why)) << why;
  // Agrees with the manifest above in id, path and hash. The damaged records below keep to this
  // pattern and spoil one thing each, apart from the last two, which are no object or no JSON at
  // all.
  const std::string good = R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "md5": false, "compressed": false, "files": ["a.txt"]})";
  const struct {
    const char* what;
    std::string record;
  } records[] = {
      {"a path that is a number", R"({"id": "a", "path": 5, "hash": "0000000000000000000000000000000000000000000000000000000000000000", "files": ["a.txt"]})"},
      {"a hash that is a list", R"({"id": "a", "path": "a.txt", "hash": [], "files": ["a.txt"]})"},
      {"an md5 flag that is a text", R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "md5": "no", "files": ["a.txt"]})"},
      {"a compressed flag that is a number", R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "compressed": 1, "files": ["a.txt"]})"},
      {"an id that is a number", R"({"id": 1, "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "files": ["a.txt"]})"},
      {"files that are no list", R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "files": "a.txt"})"},
      {"a file that is a number", R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "files": [7]})"},
      {"a file above the storage folder", R"({"id": "a", "path": "a.txt", "hash": "0000000000000000000000000000000000000000000000000000000000000000", "files": ["../outside.txt"]})"},
      {"no object", R"([1, 2])"},
      {"no JSON", "{\"id\": \"a\", \"pa"},
  };
  const std::string remoteText = R"({"version": "2"})";
  // Stages a record (and its file) as an earlier try of the same version left them, then opens the
  // staging area for that version again.
  auto stagedAfter = [&](const std::string& record) {
    // Starts from an empty area, so nothing the previous record left can decide this one.
    fs::remove_all(area());
    eng::StorageFolder storage(root_);
    std::string error;
    {
      // The inner block ends this object before the files are planted, as if the earlier run were
      // over. Its openFor() sets the area up for the version, so that the later openFor() finds a
      // match.
      eng::StagedFiles earlier(storage);
      EXPECT_TRUE(earlier.openFor(remote, remoteText, &error)) << error;
    }
    // The staged file and its record share the number 0. The file holds one byte, the size the
    // manifest gives for "a".
    dir_.write(std::string("storage/") + eng::StagedFiles::kFolderName + "/0", "a");
    dir_.write(std::string("storage/") + eng::StagedFiles::kFolderName + "/0.json", record);
    eng::StagedFiles staged(storage);
    // There is no journal in the area, so recover() must leave the staged files for openFor() to
    // judge.
    staged.recover();
    EXPECT_TRUE(staged.openFor(remote, remoteText, &error)) << error;
    return staged.has("a");
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(stagedAfter(r.record));
    EXPECT_FALSE(fs::exists(area() + "0.json"));
    // The staged file has to go with its record, since without one nothing says which asset it
    // belongs to.
    EXPECT_FALSE(fs::exists(area() + "0"));
    expectOldVersionKept();
  }
  // The same record undamaged is kept: the checks refuse only damage.
  EXPECT_TRUE(stagedAfter(good));
}

}  // namespace
