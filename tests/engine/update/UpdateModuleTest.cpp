// An update module that is missing or cannot be used ends the update as a check without a network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "UpdaterFixture.h"
#include "engine/update/HttpFetcher.h"
#include "engine/update/StorageFolder.h"
#include "engine/update/UpdateModule.h"
#include "engine/update/ZipUnpacker.h"

namespace {

using namespace updtest;

class UpdateModuleTest : public UpdaterFixture {
 public:
  // The module's path is shared by the whole process, so the usable one is put back for whichever
  // test runs next.
  void TearDown() override {
    eng::UpdateModule::setPath(SUDOKU_UPDATE_MODULE_BUILT);
    UpdaterFixture::TearDown();
  }

  // Log lines holding part.
  static long linesWith(const std::string& part) {
    const std::vector<std::string> lines = eng::Log::captured();
    // Counts lines and not occurrences: a line holding the part twice adds one. Only lines logged
    // since the capture last started are seen.
    return std::count_if(lines.begin(), lines.end(),
                         [&part](const std::string& line) { return line.find(part) != std::string::npos; });
  }
};

TEST_F(UpdateModuleTest, AModuleThatCannotBeUsedFailsTheCheckAsWithoutANetworkAndSaysWhyOnce) {
  struct Case {
    const char* name;
    // A function and not a plain string, because the temporary root is known only once the test
    // runs, and one case must first write its file there.
    std::function<std::string(const std::string& root)> module;  // the module's path
    const char* reason;                                            // part of the logged reason
  };
  // The cases fail at successive stages: the first two cannot be loaded at all and so share a
  // reason, the next loads but has no entry point, and the fourth has one but is refused for its
  // version. The last has an empty path, so there is nothing to load.
  const Case cases[] = {
      {"missing", [](const std::string& root) { return root + "no-such-module.so"; },
       "cannot load the update's libraries"},
      {"not a shared object",
       [](const std::string& root) {
         writeFile(root + "garbage.so", "these bytes are no ELF file");
         return root + "garbage.so";
       },
       "cannot load the update's libraries"},
      {"no entry point", [](const std::string&) { return std::string(SUDOKU_UPDATE_MODULE_WITHOUT_ENTRY); },
       "lack engUpdateLibraries"},
      {"of another version",
       [](const std::string&) { return std::string(SUDOKU_UPDATE_MODULE_OF_ANOTHER_VERSION); },
       "belong to another version of the program"},
      {"no place given", [](const std::string&) { return std::string(); },
       "no place was given for the update's libraries"},
  };
  startServer();
  writeLocal("1.0", {{"art", "art.txt", "old"}});
  publish("2.0", {{"art", "art.txt", "new"}});
  const std::string archive = root_ + "art.zip";
  // The archive is sound and is built before a case sets its path, so the BadArchive result below
  // comes from the module and not from the bytes.
  writeFile(archive, zipOf({{"art.txt", "new"}}, root_ + "scratch.zip"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::UpdateModule::setPath(c.module(root_));
    // Events pile up over all cases; this mark limits the checks below to the two updates of this
    // case.
    const std::size_t from = events_.size();
    // Twice: the second check fails the same way without trying the module again.
    for (int check = 0; check < 2; ++check) {
      makeUpdater()->update();
      ASSERT_TRUE(pumpUntilFinal());
    }
    const std::vector<UpdateEvent> events = since(from);
    EXPECT_EQ(finalsOf(events),
              (std::vector<UpdateEventCode>{UpdateEventCode::ManifestDownloadFailed,
                                            UpdateEventCode::ManifestDownloadFailed}));
    EXPECT_NE(events.back().message.find(c.reason), std::string::npos) << events.back().message;
    // Loading again at the second check would give 2 + 2 lines. The count is taken before the hash
    // and unpack calls below, so nothing they log can enter it.
    EXPECT_EQ(linesWith(c.reason), 1 + 2) << "the reason once when loading, then once a check";
    // The server is running and has a newer version to offer, so an empty list means that nothing
    // was asked of it.
    EXPECT_TRUE(requests().empty()) << "no request without the libraries";
    // Hashes and archives fail too, matching nothing and unpacking nothing.
    EXPECT_EQ(eng::ContentHash::of("new", eng::HashKind::Sha256), "");
    std::vector<std::string> files;
    std::string message;
    EXPECT_EQ(eng::ZipUnpacker::unpack(archive, eng::StorageFolder(root_ + "unpacked/"), "", &files, &message),
              eng::ZipUnpacker::Outcome::BadArchive);
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_TRUE(files.empty());
    // Restarting the capture drops this case's lines. The first two cases share a reason, so
    // without it the second would count 3 + 3 lines instead of 3.
    eng::Log::stopCapture();
    eng::Log::startCapture();
  }
  EXPECT_EQ(readFile(packaged_ + "art.txt"), "old");
  EXPECT_TRUE(treeOf(storage_).empty());
}

TEST(UpdateModulePlace, UntilAPlaceIsGivenTheModuleIsLookedForBesideWhatHoldsTheUpdater) {
  // The tests link the updater into their program, so the module is expected beside it.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  // Only the file name is taken from the build's path; the folder has to come from the running
  // program.
  const std::string built = SUDOKU_UPDATE_MODULE_BUILT;
  EXPECT_EQ(eng::UpdateModule::besideUpdater(),
            (program.parent_path() / std::filesystem::path(built).filename()).string());
}

TEST_F(UpdateModuleTest, TheSameModuleSetAgainAfterAFailureUpdates) {
  startServer();
  writeLocal("1.0", {{"art", "art.txt", "old"}});
  publish("2.0", {{"art", "art.txt", "new"}});
  // This failure is remembered, as the repeated checks of the test above show, so setting a path
  // must also forget it. Otherwise the second update would end in ManifestDownloadFailed again,
  // although the server and both manifests stay the same.
  eng::UpdateModule::setPath(root_ + "no-such-module.so");
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(events_.back().code, UpdateEventCode::ManifestDownloadFailed);
  eng::UpdateModule::setPath(SUDOKU_UPDATE_MODULE_BUILT);
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(events_.back().code, UpdateEventCode::UpdateFinished);
  // The new content goes to the storage folder, while the packaged copy is a separate file under
  // packaged_.
  EXPECT_EQ(readFile(storage_ + "art.txt"), "new");
}

}  // namespace
