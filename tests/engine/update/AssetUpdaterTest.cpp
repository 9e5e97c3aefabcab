// The asset updater against a real HTTP server on loopback: checks, downloads, retries, cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "UpdaterFixture.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;

// Drives the updater from start to finish against a local server and checks three records: the
// events it sent, the paths the server was asked for, and the files on disk. A typical test starts
// the server, writes the packaged version, publishes another, then calls update() and pumps until
// a final event arrives. New content is staged first and moves into the storage folder as a whole,
// so a failed try must leave the folder and the file search as they were. Tests that look at a
// retry or a second launch cut the growing event and request lists at a noted position or clear
// them.
class AssetUpdaterTest : public UpdaterFixture {
 protected:
  // Version 1.0.0 as packaged, and 1.1.0 on the server: "a" and "d" change, "b" stays, "c" is new.
  void publishSeveralChanges(const std::vector<std::string>& serverOptions = {}) {
    // The options pass straight to the server; callers use them to make one path fail a set number
    // of times.
    startServer(serverOptions);
    // Only "d" sets the md5 flag, here and in the published list, so a single update works through
    // both kinds of hash.
    writeLocal("1.0.0", {{"a", "a.txt", "old a"},
                         {"b", "b.txt", "same b"},
                         {"d", "data/d.bin", "old d", /*md5=*/true}});
    // "c" and "d" lie in subfolders the storage folder does not have yet, so bringing them in also
    // has to create img/deep/ and data/.
    publish("1.1.0", {{"a", "a.txt", "new a"},
                      {"b", "b.txt", "same b"},
                      {"c", "img/deep/c.txt", "brand new c"},
                      {"d", "data/d.bin", std::string(70000, 'd'), /*md5=*/true}});
  }
};

TEST_F(AssetUpdaterTest, MatchingVersionFileEndsAsAlreadyUpToDateWithoutFetchingTheManifest) {
  startServer();
  writeLocal("1.0.0", {{"a", "a.txt", "a"}});
  publish("1.0.0", {{"a", "a.txt", "a"}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::AlreadyUpToDate});
  // The line above shows there is a single final event; this one shows that nothing was sent after
  // it.
  EXPECT_EQ(events_.back().code, Code::AlreadyUpToDate);
  EXPECT_EQ(events_.back().message, "already up to date");
  // The last progress still belongs to the version file, so no manifest or asset progress followed
  // it. back() needs at least one progress event to exist.
  EXPECT_EQ(idsOf(events_, Code::Progress).back(), eng::AssetUpdater::kVersionFileId);
  // The whole request log is compared, so a fetch of the manifest or of an asset would add an
  // entry and fail here.
  EXPECT_EQ(requests(), std::vector<std::string>{"/version.manifest"});
  EXPECT_FALSE(offThread_);
}

TEST_F(AssetUpdaterTest, NewVersionFetchesOnlyChangedAssetsAndTheSearchFindsThemFirst) {
  publishSeveralChanges();
  makeUpdater();
  // The local manifest is read while the updater is made, before update() is called.
  ASSERT_TRUE(updater_->localManifestLoaded());
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_FALSE(offThread_) << "an event reached the listener off the test's thread";

  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  EXPECT_EQ(events_.back().code, Code::UpdateFinished);
  // "b" is absent because its content is the same on both sides; "c" counts as updated although
  // there was no earlier copy of it.
  EXPECT_EQ(idsOf(events_, Code::AssetUpdated), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(idsOf(events_, Code::AssetError).empty());
  EXPECT_EQ(idsOf(events_, Code::NewVersionFound).size(), 1u);

  // The version file's progress comes first, then the manifest's, then the assets' in rising order.
  std::vector<std::string> phases;
  // Starts below any real percentage, so the first asset progress passes the rising check, and a
  // run without asset progress fails the comparison with 100 further down.
  float lastAssetPercent = -1;
  for (const UpdateEvent& e : events_) {
    if (e.code != Code::Progress) continue;
    // The ids of the version file and the manifest begin with '@' and the asset ids here do not,
    // so all assets fold into one phase.
    std::string phase = e.assetId[0] == '@' ? e.assetId : "asset";
    // Repeats in a row collapse: version, version, manifest, a, d becomes three phases. A phase
    // that came back later would be added again and break the comparison below.
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    if (phase == "asset") {
      EXPECT_GE(e.percent, lastAssetPercent);
      lastAssetPercent = e.percent;
    }
  }
  EXPECT_EQ(phases, (std::vector<std::string>{eng::AssetUpdater::kVersionFileId,
                                              eng::AssetUpdater::kManifestId, "asset"}));
  EXPECT_FLOAT_EQ(lastAssetPercent, 100.0f);

  // a.txt and data/d.bin exist in the package too, so for them the path proves that the storage
  // folder is searched first.
  for (const char* name : {"a.txt", "img/deep/c.txt", "data/d.bin"}) {
    EXPECT_EQ(eng::Files::shared().fullPath(name), storage_ + name);
  }
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "new a");
  EXPECT_EQ(eng::Files::shared().readText("data/d.bin"), std::string(70000, 'd'));
  // An unchanged asset is not copied to the storage folder; the search still falls through to the
  // packaged file.
  EXPECT_EQ(eng::Files::shared().fullPath("b.txt"), packaged_ + "b.txt");
  for (const std::string& r : requests()) EXPECT_NE(r, "/assets/b.txt");
  EXPECT_TRUE(leftovers(storage_).empty());

  // The new manifest was kept, so the next launch is up to date.
  events_.clear();
  // A second updater over the same storage folder stands for the next launch. The events were
  // cleared first, or the UpdateFinished of the first run would be among the finals.
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::AlreadyUpToDate});
}

TEST_F(AssetUpdaterTest, AnAssetThatFailsOnceKeepsTheWholeUpdateOutOfSightUntilTheRetryBringsItAllIn) {
  // The "=1" makes the server fail the first request for this path and answer later ones, so the
  // first try fails and the retry succeeds.
  publishSeveralChanges({"--fail", "/assets/img/deep/c.txt=1"});
  const char* const names[] = {"a.txt", "b.txt", "img/deep/c.txt", "data/d.bin"};
  // Joins the path found and the text read for each name, so the comparison notices both a file
  // served from another folder and a file whose bytes changed in place.
  auto searchView = [&] {
    std::map<std::string, std::string> view;
    for (const char* name : names) {
      view[name] = eng::Files::shared().fullPath(name) + " = " + eng::Files::shared().readText(name);
    }
    return view;
  };
  makeUpdater();
  // Taken after makeUpdater(), because making an updater can itself clear files out of the storage
  // folder.
  const auto treeBefore = treeOf(storage_);
  const auto searchBefore = searchView();
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
  EXPECT_EQ(idsOf(events_, Code::AssetError), std::vector<std::string>{"c"});
  // AssetUpdated means that an asset was downloaded and staged, not that the game can see it: "a"
  // is reported here while the search below still reads "old a".
  EXPECT_EQ(idsOf(events_, Code::AssetUpdated), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(treeOf(storage_), treeBefore);
  EXPECT_EQ(searchView(), searchBefore);
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "old a");
  // The two assets that did arrive wait in the staging area, which treeOf() leaves out; the retry
  // builds on them.
  EXPECT_EQ(stagedOf(storage_), (std::map<std::string, std::string>{{"a.txt", "new a"},
                                                                   {"data/d.bin", std::string(70000, 'd')}}));

  // Both logs keep growing, so their sizes are noted to look at the retry alone.
  std::size_t before = requests().size();
  std::size_t from = events_.size();
  updater_->retryFailed();
  ASSERT_TRUE(pumpUntilFinal());
  auto retry = since(from);
  EXPECT_EQ(finalsOf(retry), std::vector<Code>{Code::UpdateFinished});
  EXPECT_EQ(retry.back().code, Code::UpdateFinished);
  // "a" and "d" were reported in the first try and are not reported again, although they become
  // visible only now.
  EXPECT_EQ(idsOf(retry, Code::AssetUpdated), std::vector<std::string>{"c"});
  auto all = requests();
  // The retry asks for the failed asset and nothing else: the version file, the manifest and the
  // staged assets are not fetched a second time.
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
            std::vector<std::string>{"/assets/img/deep/c.txt"});
  // Folders are listed with a trailing slash and an empty text. The stored manifest must match the
  // published one byte for byte, and b.txt must not appear.
  EXPECT_EQ(treeOf(storage_), (std::map<std::string, std::string>{
                                  {"a.txt", "new a"},
                                  {"data/", ""},
                                  {"data/d.bin", std::string(70000, 'd')},
                                  {"img/", ""},
                                  {"img/deep/", ""},
                                  {"img/deep/c.txt", "brand new c"},
                                  {"project.manifest", readFile(remote_ + "project.manifest")}}));
  EXPECT_EQ(eng::Files::shared().readText("b.txt"), "same b");
  EXPECT_FALSE(fs::exists(storage_ + eng::StagedFiles::kFolderName)) << "the staging area outlived its commit";
}

TEST_F(AssetUpdaterTest, AnAssetThatKeepsFailingEndsEveryTryWithUpdateFailedAndLeavesNothing) {
  // With "=-1" the path fails on each of the tries, unlike the count of 1 in the test before.
  publishSeveralChanges({"--fail", "/assets/img/deep/c.txt=-1"});
  makeUpdater()->update();
  // Try 0 is the update() above, tries 1 and 2 go through retryFailed(). Cutting the events at
  // each start keeps one try's failure from passing for the next one's.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::size_t from = events_.size();
    if (attempt > 0) updater_->retryFailed();
    ASSERT_TRUE(pumpUntilFinal()) << "try " << attempt;
    auto tried = since(from);
    EXPECT_EQ(finalsOf(tried), std::vector<Code>{Code::UpdateFailed}) << "try " << attempt;
    EXPECT_EQ(tried.back().code, Code::UpdateFailed);
    EXPECT_EQ(idsOf(tried, Code::AssetError), std::vector<std::string>{"c"});
    EXPECT_FALSE(fs::exists(storage_ + "img/deep/c.txt"));
    // A stored manifest would make the next launch believe it already had 1.1.0, so it must not be
    // there after a failure.
    EXPECT_FALSE(fs::exists(storage_ + "project.manifest"));
    EXPECT_TRUE(leftovers(storage_).empty());
  }
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "old a");
  EXPECT_EQ(eng::Files::shared().fullPath("img/deep/c.txt"), "");
}

TEST_F(AssetUpdaterTest, AFileAlreadyDownloadedWithTheNewContentIsNotFetchedAgain) {
  publishSeveralChanges();
  // No manifest in the storage folder mentions this file, so its content has to be compared with
  // the published hash. It matches, which spares "c" both the request and the AssetUpdated event.
  writeFile(storage_ + "img/deep/c.txt", "brand new c");
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  EXPECT_EQ(idsOf(events_, Code::AssetUpdated), (std::vector<std::string>{"a", "d"}));
  for (const std::string& r : requests()) EXPECT_NE(r, "/assets/img/deep/c.txt");
}

TEST_F(AssetUpdaterTest, APackagedReleaseNewerThanTheDownloadsClearsThemAway) {
  startServer();
  // Version 1.1.0 was downloaded earlier; the app has since been updated to 2.0.0.
  writeFile(storage_ + "project.manifest", manifestJson("1.1.0", {{"a", "a.txt", "downloaded a"}}).dump());
  writeFile(storage_ + "a.txt", "downloaded a");
  writeLocal("2.0.0", {{"a", "a.txt", "packaged a"}});
  // The server offers the packaged version, so no download could overwrite the old a.txt; reading
  // "packaged a" can only come from clearing the storage folder.
  publish("2.0.0", {{"a", "a.txt", "packaged a"}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::AlreadyUpToDate});
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "packaged a");
  EXPECT_FALSE(fs::exists(storage_ + "project.manifest"));
}

TEST_F(AssetUpdaterTest, AMissingLocalManifestIsReportedOnceWithoutTouchingTheNetwork) {
  // Neither a packaged manifest nor a server is set up, so the single event expected below also
  // rules out any progress event.
  makeUpdater();
  EXPECT_FALSE(updater_->localManifestLoaded());
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal());
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].code, Code::NoLocalManifest);
}

TEST_F(AssetUpdaterTest, TheShippedManifestEndsAtOnceWithAManifestDownloadFailure) {
  // Points the search at the Resources folder of the source tree instead of the fixture's package.
  // That manifest loads, so the failure comes from the step after it.
  eng::Files::shared().setSearchPaths({std::string(SUDOKU_SOURCE_DIR) + "/Resources/"});
  makeUpdater();
  ASSERT_TRUE(updater_->localManifestLoaded());
  auto start = std::chrono::steady_clock::now();
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal(5));
  // At once means without touching the network, far below any transfer time-out (even on a loaded
  // machine under the sanitizers).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::ManifestDownloadFailed});
}

TEST_F(AssetUpdaterTest, ACompressedAssetIsUnpackedIntoTheFolderOfItsPath) {
  startServer();
  writeLocal("1.0.0", {});
  std::string zip = zipOf({{"pack/one.txt", "first"}, {"pack/deep/two.txt", "second"}},
                          root_ + "scratch.zip");
  // Entries are unpacked relative to the folder of the archive's own path: pack/one.txt inside
  // packs/art.zip becomes packs/pack/one.txt.
  publish("2.0.0", {{"art", "packs/art.zip", zip, false, /*compressed=*/true}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  // The archive is reported once under its asset id, not once for each file unpacked from it.
  EXPECT_EQ(idsOf(events_, Code::AssetUpdated), std::vector<std::string>{"art"});
  EXPECT_EQ(eng::Files::shared().fullPath("packs/pack/one.txt"), storage_ + "packs/pack/one.txt");
  EXPECT_EQ(eng::Files::shared().readText("packs/pack/one.txt"), "first");
  EXPECT_EQ(eng::Files::shared().readText("packs/pack/deep/two.txt"), "second");
  EXPECT_TRUE(leftovers(storage_).empty()) << "the archive itself stays behind";
}

struct RefusedArchiveCase {
  // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
  bool earlierDownload;  // the storage folder already holds a downloaded z.txt
  // Runs once the storage folder and any earlier z.txt exist, but before the tree is recorded, so
  // what it adds must survive too. Null when a case needs no preparation.
  std::function<void(const std::string& storage, const std::string& outside)> arrange;
};

// Each archive starts with a harmless z.txt ahead of the entry that cannot be placed. If entries
// went into the storage folder one by one, "new z" would already be there when the refusal came.
const RefusedArchiveCase kRefusedArchives[] = {
    {"AFileThenAFolderOfTheSameName", {{"z.txt", "new z"}, {"a", "file a"}, {"a/b", "b"}}, false,
     nullptr},
    {"AFileThenAFolderOfTheSameNameOverAnEarlierDownload",
     {{"z.txt", "new z"}, {"a", "file a"}, {"a/b", "b"}}, true, nullptr},
    {"AFolderThenAFileOfTheSameName", {{"z.txt", "new z"}, {"a/b", "b"}, {"a", "file a"}}, true,
     nullptr},
    {"AFileWhereTheStorageHasAFolder", {{"z.txt", "new z"}, {"a", "file a"}}, true,
     [](const std::string& storage, const std::string&) { writeFile(storage + "a/keep.txt", "keep"); }},
    {"AFolderWhereTheStorageHasAFile", {{"z.txt", "new z"}, {"a/b", "b"}}, true,
     [](const std::string& storage, const std::string&) { writeFile(storage + "a", "kept a"); }},
    {"AFileBehindALinkInTheStorage", {{"z.txt", "new z"}, {"link/b", "b"}}, true,
     [](const std::string& storage, const std::string& outside) {
       fs::create_directories(outside);
       // Unpacking link/b through this link would create outside/b, beyond the storage folder.
       fs::create_directory_symlink(outside, storage + "link");
     }},
};

class RefusedArchiveTest : public UpdaterFixture, public ::testing::WithParamInterface<RefusedArchiveCase> {};

// "z" is the same in both versions, so "pack" is the only asset to bring in and only its archive
// could alter z.txt.
TEST_P(RefusedArchiveTest, LeavesNothingOfItselfAndTheSearchFindsWhatItFoundBefore) {
  const RefusedArchiveCase& c = GetParam();
  startServer();
  writeLocal("1.0.0", {{"z", "z.txt", "packaged z"}});
  fs::create_directories(storage_);
  if (c.earlierDownload) writeFile(storage_ + "z.txt", "earlier z");
  if (c.arrange) c.arrange(storage_, root_ + "outside/");
  const auto before = treeOf(storage_);
  publish("1.1.0", {{"z", "z.txt", "packaged z"},
                    {"pack", "pack.zip", zipOf(c.entries, root_ + "scratch.zip"), false, /*compressed=*/true}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());

  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
  EXPECT_EQ(idsOf(events_, Code::AssetError), std::vector<std::string>{"pack"});
  EXPECT_EQ(treeOf(storage_), before);
  EXPECT_EQ(eng::Files::shared().readText("z.txt"), c.earlierDownload ? "earlier z" : "packaged z");
  EXPECT_EQ(eng::Files::shared().fullPath("a/b"), "");
  // Catches a write through the link. The cases without a link never create this folder, and its
  // tree is then empty as well.
  EXPECT_TRUE(treeOf(root_ + "outside/").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedArchiveTest, ::testing::ValuesIn(kRefusedArchives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetUpdaterTest, AnArchiveReplacesEarlierDownloadsAndKeepsNoCopyOfThem) {
  startServer();
  writeLocal("1.0.0", {});
  writeFile(storage_ + "z.txt", "earlier z");
  writeFile(storage_ + "a/b", "earlier b");
  publish("1.1.0", {{"pack", "pack.zip", zipOf({{"z.txt", "new z"}, {"a/b", "new b"}, {"c/d", "new d"}},
                                               root_ + "scratch.zip"),
                     false, /*compressed=*/true}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  auto tree = treeOf(storage_);
  // The stored manifest is dropped so the exact comparison covers the unpacked files alone; a
  // backup of "earlier z" or "earlier b" left behind would show up as an extra entry.
  tree.erase("project.manifest");
  EXPECT_EQ(tree, (std::map<std::string, std::string>{
                      {"z.txt", "new z"}, {"a/", ""}, {"a/b", "new b"}, {"c/", ""}, {"c/d", "new d"}}));
}

TEST_F(AssetUpdaterTest, WhatAnInterruptedUpdateLeftIsClearedWhenTheNextUpdaterIsMade) {
  useRefusedPort();
  writeLocal("1.0.0", {});
  // The two names with ".part-" in them are leftovers, one a file and one a folder with an entry
  // inside; both must go, while the finished img/a.png and its folder stay.
  writeFile(storage_ + "img/.a.png.part-99-0", "half a download");
  writeFile(storage_ + ".staged.part-99-1/0", "a staged archive entry");
  writeFile(storage_ + "img/a.png", "a finished download");
  // update() is never called here, so the clearing has to happen while the updater is made.
  makeUpdater();
  EXPECT_EQ(treeOf(storage_),
            (std::map<std::string, std::string>{{"img/", ""}, {"img/a.png", "a finished download"}}));
}

TEST_F(AssetUpdaterTest, ReleasingTheUpdaterMidTransferCancelsItQuicklyAndSendsNothingMore) {
  startServer({"--stall", "/assets/big.bin"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"big", "big.bin", std::string(1000, 'b'), false, false, std::nullopt,
                     std::uint64_t(100000000)}});
  makeUpdater()->update();
  // Waits for the server's own log to show the request, so the release below hits a transfer under
  // way and not one still to be started.
  auto requested = [this] {
    auto seen = requests();
    return std::find(seen.begin(), seen.end(), "/assets/big.bin") != seen.end();
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline && !requested()) pumpFor(0.01);
  ASSERT_TRUE(requested());
  // Lets events already on their way arrive before they are counted, or they would look like
  // events sent after the release.
  pumpFor(0.1);
  std::size_t before = events_.size();

  auto start = std::chrono::steady_clock::now();
  updater_.reset();
  // Gives up references the pool may still hold, so that the updater's end falls inside the
  // measured time.
  eng::ReleasePool::shared().drain();
  // Cancelled, not left to run to the transfer's own time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  pumpFor(0.3);
  EXPECT_EQ(events_.size(), before);
  // A cancelled update ends silently: the listener gets neither a failure nor a finish.
  EXPECT_TRUE(finalsOf(events_).empty());
  EXPECT_TRUE(leftovers(storage_).empty());
  EXPECT_FALSE(fs::exists(storage_ + "big.bin"));
}

}  // namespace
}  // namespace updtest
