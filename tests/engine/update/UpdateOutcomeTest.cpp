// Each way an update can go wrong ends in the right events, with exactly one final event, and
// nothing a server sends lands outside the storage folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "UpdaterFixture.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;

struct OutcomeCase {
  const char* name;
  std::vector<std::string> serverOptions;  // {"none"}: no server at all
  std::function<void(UpdaterFixture&)> arrange;
  Code final;
  std::optional<Code> assetCode;           // the event the bad asset "bad" must get
  std::vector<std::string> mustNotExist;   // relative to the test's temporary root
};

const TestAsset kGood{"good", "good.txt", "fine"};

// A packaged 1.0.0 and a published 1.1.0 with the good asset and this bad one.
std::function<void(UpdaterFixture&)> publishWith(TestAsset bad) {
  return [bad](UpdaterFixture& f) {
    f.writeLocal("1.0.0", {});
    f.publish("1.1.0", {kGood, bad});
  };
}

std::string zipFor(const std::vector<std::pair<std::string, std::string>>& entries) {
  return zipOf(entries, "/tmp/asset-updater-scratch-" + std::to_string(::getpid()) + ".zip");
}

// Bytes that do not compress, so that an archive's data is as long as its entries.
std::string noise(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

const OutcomeCase kCases[] = {
    {"RemoteManifestThatIsNotJson", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "bad.txt", "x"})(f);
       writeFile(f.remote_ + "project.manifest", R"({"version": "1.1.0", "assets": [)");
     },
     Code::ManifestParseFailed, std::nullopt, {}},
    {"RemoteManifestWithAnUnhashedAsset", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "bad.txt", "x"})(f);
       writeFile(f.remote_ + "project.manifest",
                 R"({"version": "1.1.0", "assets": {"bad": {"path": "bad.txt", "size": 1}}})");
     },
     Code::ManifestParseFailed, std::nullopt, {}},
    {"VersionFileWithoutAVersion", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "bad.txt", "x"})(f);
       writeFile(f.remote_ + "version.manifest", R"({"name": "1.1.0"})");
     },
     Code::ManifestParseFailed, std::nullopt, {}},
    {"RemoteManifestMissingOnTheServer", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "bad.txt", "x"})(f);
       fs::remove(f.remote_ + "project.manifest");
     },
     Code::ManifestDownloadFailed, std::nullopt, {}},
    {"ServerDown", {"none"},
     [](UpdaterFixture& f) {
       f.useRefusedPort();
       f.writeLocal("1.0.0", {});
     },
     Code::ManifestDownloadFailed, std::nullopt, {}},
    {"UnknownHost", {"none"},
     [](UpdaterFixture& f) {
       f.base_ = "http://update-server.invalid/";
       f.writeLocal("1.0.0", {});
     },
     Code::ManifestDownloadFailed, std::nullopt, {}},
    {"EmptyVersionFileUrl", {"none"},
     [](UpdaterFixture& f) {
       writeFile(f.packaged_ + kLocalManifest, f.manifestJson("1.0.0", {}, /*withUrls=*/false).dump());
     },
     Code::ManifestDownloadFailed, std::nullopt, {}},
    {"HashMismatch", {}, publishWith({"bad", "bad.txt", "tampered", false, false, sha256Of("original")}),
     Code::UpdateFailed, Code::AssetError, {"writable/malvet/cache/bad.txt"}},
    {"Md5Mismatch", {}, publishWith({"bad", "bad.txt", "tampered", true, false, md5Of("original")}),
     Code::UpdateFailed, Code::AssetError, {"writable/malvet/cache/bad.txt"}},
    {"PathClimbingOut", {}, publishWith({"bad", "../escape.txt", "x"}), Code::UpdateFailed,
     Code::AssetError, {"writable/malvet/escape.txt"}},
    {"PathClimbingOutFromASubfolder", {}, publishWith({"bad", "img/../../../escape.txt", "x"}),
     Code::UpdateFailed, Code::AssetError, {"writable/escape.txt", "writable/malvet/cache/img"}},
    {"AbsolutePath", {},
     [](UpdaterFixture& f) { publishWith({"bad", f.root_ + "absolute.txt", "x"})(f); },
     Code::UpdateFailed, Code::AssetError, {"absolute.txt"}},
    {"SymbolicLinkOnTheWay", {},
     [](UpdaterFixture& f) {
       fs::create_directories(f.storage_);
       fs::create_directories(f.root_ + "outside");
       fs::create_directory_symlink(f.root_ + "outside", f.storage_ + "link");
       publishWith({"bad", "link/inner.txt", "x"})(f);
     },
     Code::UpdateFailed, Code::AssetError, {"outside/inner.txt"}},
    {"SymbolicLinkAtTheTarget", {},
     [](UpdaterFixture& f) {
       fs::create_directories(f.storage_);
       fs::create_directories(f.root_ + "outside");
       fs::create_symlink(f.root_ + "outside/target.txt", f.storage_ + "target.txt");
       publishWith({"bad", "target.txt", "x"})(f);
     },
     Code::UpdateFailed, Code::AssetError, {"outside/target.txt"}},
    // The server announces 100 MB and then stalls: refusing must not wait for the body.
    {"AnnouncedDownloadLargerThanItsSize", {"--stall", "/assets/bad.txt"},
     publishWith({"bad", "bad.txt", std::string(5000, 'x'), false, false, std::nullopt, 100}),
     Code::UpdateFailed, Code::AssetError, {"writable/malvet/cache/bad.txt"}},
    // The server sends without end: the transfer must stop once it passes the size.
    {"UnannouncedDownloadLargerThanItsSize", {"--endless", "/assets/bad.txt"},
     publishWith({"bad", "bad.txt", "ten bytes!"}), Code::UpdateFailed, Code::AssetError,
     {"writable/malvet/cache/bad.txt"}},
    {"PathOfTheSavedManifest", {}, publishWith({"bad", "project.manifest", "{}"}), Code::UpdateFailed,
     Code::AssetError, {"writable/malvet/cache/project.manifest"}},
    {"PathOfTheLocalManifest", {}, publishWith({"bad", kLocalManifest, "{}"}), Code::UpdateFailed,
     Code::AssetError, {"writable/malvet/cache/Manifests"}},
    {"BrokenArchive", {},
     publishWith({"bad", "packs/broken.zip", "PK\x03\x04 this is no archive", false, true}),
     Code::UpdateFailed, Code::DecompressError, {"writable/malvet/cache/packs"}},
    // The archive opens, but its second entry fails its check while being read: the first entry,
    // already unpacked under a temporary name, must not be left in place either.
    {"ArchiveWithACorruptEntry", {},
     [](UpdaterFixture& f) {
       std::string zip = zipFor({{"first.txt", noise(4000, 1)}, {"second.txt", noise(4000, 2)}});
       zip[zip.size() * 3 / 4] ^= 0x55;
       publishWith({"bad", "packs/corrupt.zip", zip, false, true})(f);
     },
     Code::UpdateFailed, Code::DecompressError,
     {"writable/malvet/cache/packs/first.txt", "writable/malvet/cache/packs/second.txt"}},
    {"ArchiveEntryClimbingOut", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "packs/evil.zip", zipFor({{"ok.txt", "fine"}, {"../../evil.txt", "bad"}}),
                    false, true})(f);
     },
     Code::UpdateFailed, Code::AssetError,
     {"writable/malvet/evil.txt", "writable/malvet/cache/packs", "writable/malvet/cache/ok.txt"}},
    {"ArchiveEntryThatIsAbsolute", {},
     [](UpdaterFixture& f) {
       publishWith({"bad", "evil.zip", zipFor({{f.root_ + "evil.txt", "bad"}}), false, true})(f);
     },
     Code::UpdateFailed, Code::AssetError, {"evil.txt"}},
};

class UpdateOutcomeTest : public UpdaterFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcomeTest, EndsWithOneFinalEventAndWritesNothingOutsideStorage) {
  const OutcomeCase& c = GetParam();
  if (c.serverOptions != std::vector<std::string>{"none"}) startServer(c.serverOptions);
  c.arrange(*this);
  auto start = std::chrono::steady_clock::now();
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  // No network means failing in seconds, not at some long default time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(offThread_);

  EXPECT_EQ(finalsOf(events_), std::vector<Code>{c.final});
  EXPECT_EQ(events_.back().code, c.final) << "an event came after the final one";
  if (c.assetCode) {
    EXPECT_EQ(idsOf(events_, *c.assetCode), std::vector<std::string>{"bad"});
    EXPECT_EQ(idsOf(events_, Code::AssetUpdated), std::vector<std::string>{"good"});
    // Nothing of a failed update is in the file search; the good asset waits, staged.
    EXPECT_EQ(eng::Files::shared().fullPath("good.txt"), "");
    EXPECT_EQ(stagedOf(storage_), (std::map<std::string, std::string>{{"good.txt", "fine"}}));
    for (const UpdateEvent& e : events_) {
      if (e.code == *c.assetCode) {
        EXPECT_FALSE(e.message.empty());
      }
    }
  } else {
    EXPECT_TRUE(idsOf(events_, Code::AssetUpdated).empty());
  }
  for (const std::string& rel : c.mustNotExist) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + rel))) << rel;
  }
  EXPECT_TRUE(leftovers(storage_).empty());
  EXPECT_FALSE(fs::exists(storage_ + "project.manifest") && c.final != Code::UpdateFinished);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateOutcomeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace updtest
