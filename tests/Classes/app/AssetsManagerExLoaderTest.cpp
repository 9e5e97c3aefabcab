// The resource update layer over the main menu: its progress text, the shared fail counter, and the
// menu released however the update ends, against the real asset updater and a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Classes/app/UpdateManifests.h"
#include "Classes/menus/LiveMenuFixture.h"
#include "app/AssetsManagerExLoader.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/TextNode.h"
#include "engine/update/AssetUpdater.h"
#include "engine/update/LoopbackServer.h"
#include "engine/update/ContentHash.h"

namespace {

using eng::UpdateEvent;
using eng::UpdateEventCode;

// Drives the real update layer inside a built main menu and checks what it shows, logs and leaves
// behind. Tests either hand events straight to onUpdateEvent while a real update hangs on a silent
// socket, or run frames against a loopback server until the button group is enabled again. Search
// paths, manifest and limits must be in place before the menu is built, because the update starts
// during that call. The fail count and the limits are static and outlive each layer, so the
// fixture checks the first at the start and puts back the second at the end.
class UpdateLayer : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    packaged_ = dataDir() + "packaged/";
    remote_ = dataDir() + "remote/";
    std::filesystem::create_directories(packaged_);
    std::filesystem::create_directories(remote_);
    // A count left over from an earlier test would make the fifth-failure checks trip too early,
    // so the test body does not run unless it starts at zero.
    ASSERT_EQ(AssetsManagerExLoader::failCount(), 0);
  }

  void TearDown() override {
    // Without this, a short deadline set by one test would also cut off the updates of the tests
    // after it.
    AssetsManagerExLoader::setUpdateLimits({});
    EngineFixture::TearDown();
  }

  // Packaged files of the test go in front of the game's own resources.
  void overridePackaged() { eng::Files::shared().setSearchPaths({packaged_, SUDOKU_SOURCE_DIR "/Resources/"}); }

  // Builds the main menu's stage; its update layer starts at once.
  void launchMenu() { eng::Engine::get().runStage(GameTypeSelect::createScene()); }

  static eng::ButtonGroup* buttons() {
    // The cast is unchecked: it relies on the menu having been launched and on tag 13 being its
    // button group.
    return static_cast<eng::ButtonGroup*>(GameTypeSelect::getInstance()->childByTag(13));
  }
  // Finds the layer by type among the menu's children, null when there is none. It still works
  // after the update has ended, since the layer stays attached and drops only its progress
  // children.
  static AssetsManagerExLoader* loader() {
    for (eng::Node* child : GameTypeSelect::getInstance()->children()) {
      if (auto* layer = dynamic_cast<AssetsManagerExLoader*>(child)) return layer;
    }
    return nullptr;
  }

  // Polls done before looking at the clock, so a condition that already holds passes without
  // running a frame. Each round sleeps 5 ms of real time, which lets sockets make progress, then
  // advances the engine by 1/60 s. The limit is in real seconds, not engine time.
  bool waitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      step(1.0f / 60);
    }
    return true;
  }

  // Counts whole lines that are equal to the text; a line that merely contains it does not count.
  static int timesLogged(const std::string& line) {
    const std::vector<std::string> lines = eng::Log::captured();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  // For lines whose tail varies, such as an error detail. rfind with position 0 can match only at
  // the start of the line.
  static int timesLoggedStartingWith(const std::string& prefix) {
    const std::vector<std::string> lines = eng::Log::captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  // Runs launch and then the frames until the menu is usable; the seconds that took, or a negative
  // number when the menu was still locked after ten.
  double secondsUntilTheMenuIsReleased(const std::function<void()>& launch) {
    // The clock starts before launch because the update begins inside it; starting later could
    // measure less than the deadline and break the lower-bound checks.
    const auto start = std::chrono::steady_clock::now();
    launch();
    if (!waitUntil([] { return buttons()->enabled(); }, 10)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // An update that has started and will not end by itself while the test runs.
  void launchWithStalledUpdate() {
    overridePackaged();
    // Both URLs point at the silent socket, so the very first request hangs and the layer stays in
    // progress while a test feeds it events of its own.
    writePackagedManifest(packaged_, silent_.url("version.manifest"), silent_.url("project.manifest"));
    launchMenu();
  }

  // Both folders end with a separator, as file names are appended to them directly.
  std::string packaged_;
  std::string remote_;
  SilentServer silent_;
};

TEST_F(UpdateLayer, TheShippedManifestReleasesTheMenuWithinTheFirstFrames) {
  // No search path is overridden here, so the manifest comes from the game's own resources.
  launchMenu();
  ASSERT_NE(loader(), nullptr);
  EXPECT_EQ(loader()->zOrder(), 2);
  EXPECT_FALSE(buttons()->enabled()) << "disabled until the update layer ends";
  ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); }, 5));
  EXPECT_TRUE(logged("Fail to download manifest file, update skipped."));
  EXPECT_EQ(loader()->m_pProgressLayer, nullptr);
  EXPECT_EQ(loader()->m_pProgressLabel, nullptr);
  EXPECT_EQ(loader()->children().size(), 0u) << "the progress layer is gone, the layer itself stays";
}

TEST_F(UpdateLayer, WithoutALocalManifestTheMenuIsReleasedWhileItIsBuilt) {
  // The only search path is an empty folder, so no manifest can be found. The checks follow
  // without a single frame being run, which shows that the release happens inside launchMenu
  // itself.
  eng::Files::shared().setSearchPaths({packaged_});
  launchMenu();
  EXPECT_TRUE(logged("Fail to update assets, step skipped."));
  EXPECT_TRUE(buttons()->enabled());
  EXPECT_EQ(loader()->m_pProgressLayer, nullptr);
}

TEST_F(UpdateLayer, TheProgressTextStartsAtZeroInBlackInTheLowerHalf) {
  launchWithStalledUpdate();
  EXPECT_FALSE(buttons()->enabled());
  eng::TextNode* label = loader()->m_pProgressLabel;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "0%");
  EXPECT_EQ(label->color(), (eng::Rgb{0, 0, 0}));
  EXPECT_EQ(label->fontSize(), 30);
  const eng::Extent size = eng::Engine::get().windowSize();
  EXPECT_EQ(label->position(), (eng::Point2{size.width * 0.5f, size.height * 0.25f}));
  EXPECT_EQ(label->parent(), loader()->m_pProgressLayer);
  EXPECT_TRUE(logged("Storage path for this test : " + dataDir() + "malvet/cache/"));
  // The updater's first report is the version file at 0.
  EXPECT_TRUE(waitUntil([&] { return label->text() != "0%"; }, 10));
  EXPECT_EQ(label->text(), "Version file: 0.00%");
  EXPECT_FALSE(buttons()->enabled());
}

// One progress report and what it must produce. The two reserved ids get a named text and no log
// line; other ids, the empty one included, get the loading text and a percent line.
struct ProgressCase {
  std::string assetId;
  float percent;
  std::string text;
  const char* logLine;  // null when none
};

TEST_F(UpdateLayer, ProgressShowsTwoDecimalsAndAPercentSign) {
  launchWithStalledUpdate();
  // 7.125 has an exact binary form, so two decimals is a true tie; it is expected to go to the
  // even digit, 7.12 and not 7.13.
  const ProgressCase cases[] = {
      {eng::AssetUpdater::kVersionFileId, 100.0f, "Version file: 100.00%", nullptr},
      {eng::AssetUpdater::kVersionFileId, 0.0f, "Version file: 0.00%", nullptr},
      {eng::AssetUpdater::kManifestId, 42.5f, "Manifest file: 42.50%", nullptr},
      {"forshutdown/background.png", 42.5f, "loading 42.50....%", "42.50 Percent"},
      {"", 7.125f, "loading 7.12....%", "7.12 Percent"},
  };
  for (const ProgressCase& c : cases) {
    // Capture restarts for each row so that the check for an empty log sees only what this one
    // event wrote.
    eng::Log::startCapture();
    loader()->onUpdateEvent({UpdateEventCode::Progress, c.assetId, "", c.percent});
    EXPECT_EQ(loader()->m_pProgressLabel->text(), c.text) << c.assetId;
    if (c.logLine) {
      EXPECT_TRUE(logged(c.logLine)) << c.assetId;
    } else {
      EXPECT_EQ(eng::Log::captured().size(), 0u) << c.assetId;
    }
  }
}

// An asset error or a failed unpacking is only logged: the layer keeps its label and goes on
// waiting for an event that closes the whole attempt.
TEST_F(UpdateLayer, EventsThatDoNotEndTheUpdateLeaveTheMenuDisabled) {
  launchWithStalledUpdate();
  loader()->onUpdateEvent({UpdateEventCode::NewVersionFound, "", "1.0.1", 0});
  loader()->onUpdateEvent({UpdateEventCode::AssetUpdated, "a", "", 0});
  loader()->onUpdateEvent({UpdateEventCode::AssetError, "a", "404", 0});
  loader()->onUpdateEvent({UpdateEventCode::DecompressError, "b", "bad zip", 0});
  EXPECT_TRUE(logged("Asset a : 404"));
  EXPECT_TRUE(logged("bad zip"));
  EXPECT_FALSE(buttons()->enabled());
  EXPECT_NE(loader()->m_pProgressLabel, nullptr);
}

// A final event and the line it must log. The message shows up only in the two "Update finished."
// lines; a failed manifest download and a failed parse share one text.
struct EndCase {
  UpdateEventCode code;
  std::string message;
  const char* logLine;
};

TEST_F(UpdateLayer, EveryFinalOutcomeReleasesTheMenu) {
  const EndCase cases[] = {
      {UpdateEventCode::NoLocalManifest, "", "No local manifest file found, skip assets update."},
      {UpdateEventCode::ManifestDownloadFailed, "", "Fail to download manifest file, update skipped."},
      {UpdateEventCode::ManifestParseFailed, "", "Fail to download manifest file, update skipped."},
      {UpdateEventCode::AlreadyUpToDate, "already up to date", "Update finished. already up to date"},
      {UpdateEventCode::UpdateFinished, "version 1.0.1", "Update finished. version 1.0.1"},
  };
  for (const EndCase& c : cases) {
    // Each row needs a new menu, because the layer of the row before has already ended. The
    // helpers look up the current menu on every call, so they follow the switch.
    launchWithStalledUpdate();
    ASSERT_FALSE(buttons()->enabled()) << c.logLine;
    loader()->onUpdateEvent({c.code, "", c.message, 0});
    EXPECT_TRUE(logged(c.logLine));
    EXPECT_TRUE(buttons()->enabled()) << c.logLine;
    EXPECT_EQ(loader()->m_pProgressLayer, nullptr) << c.logLine;
  }
}

TEST_F(UpdateLayer, TheFifthFailureInARowEndsTheUpdateAndResetsTheCounter) {
  launchWithStalledUpdate();
  const UpdateEvent failed{UpdateEventCode::UpdateFailed, "", "1 asset failed", 0};
  // Failures one to four raise the count to 1, 2, 3 and 4 and leave the menu locked. The fifth
  // reaches the maximum, logs it, sets the count back to 0 and releases the menu.
  for (int i = 1; i <= 4; ++i) {
    loader()->onUpdateEvent(failed);
    EXPECT_EQ(AssetsManagerExLoader::failCount(), i);
    EXPECT_FALSE(buttons()->enabled()) << "retried after failure " << i;
  }
  EXPECT_FALSE(logged("Reach maximum fail count, exit update process"));
  loader()->onUpdateEvent(failed);
  // The fifth failure is logged like the others before the update gives up, hence five lines and
  // not four.
  EXPECT_EQ(timesLogged("Update failed. 1 asset failed"), 5);
  EXPECT_TRUE(logged("Reach maximum fail count, exit update process"));
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 0);
  EXPECT_TRUE(buttons()->enabled());
}

TEST_F(UpdateLayer, FailuresCountAcrossLayers) {
  launchWithStalledUpdate();
  const UpdateEvent failed{UpdateEventCode::UpdateFailed, "", "", 0};
  // Three failures here and two on the second layer make five. The first of those two brings the
  // count to 4 and must leave the menu locked.
  for (int i = 0; i < 3; ++i) loader()->onUpdateEvent(failed);
  AssetsManagerExLoader* first = loader();
  first->onUpdateEvent({UpdateEventCode::UpdateFinished, "", "done", 0});
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 3) << "a success does not reset the count";

  launchWithStalledUpdate();
  loader()->onUpdateEvent(failed);
  EXPECT_FALSE(buttons()->enabled());
  loader()->onUpdateEvent(failed);
  EXPECT_TRUE(buttons()->enabled()) << "the fifth failure overall ends the second layer's update";
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 0);
}

TEST_F(UpdateLayer, ASecondEndOnlyTellsTheMenuAgainAndLateEventsChangeNothing) {
  launchWithStalledUpdate();
  loader()->onLoadEnd();
  ASSERT_TRUE(buttons()->enabled());
  // Disabled by hand so that the next check can pass only if the second onLoadEnd reaches the menu
  // again.
  buttons()->setEnabled(false);
  loader()->onLoadEnd();
  EXPECT_TRUE(buttons()->enabled());
  // The label is already gone by now; a late progress event must neither touch it nor build a new
  // one.
  loader()->onUpdateEvent({UpdateEventCode::Progress, "x", "", 50});
  EXPECT_EQ(loader()->m_pProgressLabel, nullptr);
  EXPECT_EQ(loader()->children().size(), 0u);
}

TEST_F(UpdateLayer, AServerThatNeverAnswersReleasesTheMenuAtTheDeadline) {
  // The first value is the deadline in seconds, matched by the lower bound below.
  AssetsManagerExLoader::setUpdateLimits({1.0, 1024, 60, 1 << 20});
  const double seconds = secondsUntilTheMenuIsReleased([this] { launchWithStalledUpdate(); });
  // Also catches a menu that stayed locked, since the helper then returns -1.
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(seconds, 4.0);
  EXPECT_TRUE(logged("Fail to download manifest file, update skipped."));
  EXPECT_EQ(loader()->m_pProgressLayer, nullptr);
}

TEST_F(UpdateLayer, LeavingTheStageReleasesTheUpdater) {
  launchWithStalledUpdate();
  // This reference keeps the layer alive once its parent lets go of it, so that its fields can
  // still be read.
  const eng::Ref<AssetsManagerExLoader> layer(loader());
  layer->removeFromParent(true);
  EXPECT_EQ(layer->m_pAssetsManager, nullptr);
  EXPECT_EQ(layer->m_pUpdateListener, nullptr);
}

// The remote side of an update on a plain python3 http.server: a version file naming 1.0.1 and a
// manifest with one asset, served or not.
class UpdateLayerWithServer : public UpdateLayer {
 protected:
  // A plain server, or the tests' scripted one with these failure options.
  void publish(bool serveAsset, const std::vector<std::string>& scriptedOptions = {}) {
    // The same string is hashed, measured and served, so the size and hash in the manifest match
    // the file.
    const std::string content = "new art";
    // The server has to start first: the manifests below contain its URLs, and so its port.
    if (scriptedOptions.empty()) {
      ASSERT_TRUE(server_.startPlain(remote_)) << "no loopback server";
    } else {
      ASSERT_TRUE(server_.startScripted(SUDOKU_SOURCE_DIR "/tests/engine/update/update_server.py", remote_,
                                        dataDir() + "requests.log", scriptedOptions))
          << "no loopback server";
    }
    std::ofstream(remote_ + "version.manifest") << R"({"version": "1.0.1"})";
    // Version 1.0.1 differs from the packaged 1.0.0, which makes it an update. The asset's path is
    // joined to packageUrl, so the server must offer it as assets/fresh/art.txt.
    std::ofstream(remote_ + "project.manifest")
        << R"({"version": "1.0.1", "remoteVersionUrl": ")" << server_.url("version.manifest")
        << R"(", "remoteManifestUrl": ")" << server_.url("project.manifest") << R"(", "packageUrl": ")"
        << server_.url("assets/") << R"(", "assets": {"art": {"path": "fresh/art.txt", "sha256": ")" << eng::ContentHash::of(content, eng::HashKind::Sha256)
        << R"(", "size": )" << content.size() << "}}}";
    // When skipped, the manifest still names the asset but the server has no such file, so each
    // download of it fails.
    if (serveAsset) {
      std::filesystem::create_directories(remote_ + "assets/fresh");
      std::ofstream(remote_ + "assets/fresh/art.txt") << content;
    }
    overridePackaged();
    writePackagedManifest(packaged_, server_.url("version.manifest"), server_.url("project.manifest"));
  }

  LoopbackServer server_;
};

TEST_F(UpdateLayerWithServer, AnAssetThatKeepsFailingIsRetriedFourTimesThenTheMenuIsReleased) {
  publish(false);
  launchMenu();
  ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); })) << "the menu was never released";
  EXPECT_EQ(timesLogged("Reach maximum fail count, exit update process"), 1);
  // Five failures are the first attempt plus four retries, each with one asset error of its own.
  EXPECT_EQ(timesLoggedStartingWith("Update failed. "), 5);
  EXPECT_EQ(timesLoggedStartingWith("Asset art : "), 5);
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 0);
}

TEST_F(UpdateLayerWithServer, AnAssetStillArrivingAtTheDeadlineReleasesTheMenuWithoutMoreRetries) {
  // Must come before the menu is launched, as the update starts there.
  AssetsManagerExLoader::setUpdateLimits({1.5, 1024, 60, 1 << 20});
  publish(true, {"--trickle", "/assets/fresh/art.txt=1"});
  const double seconds = secondsUntilTheMenuIsReleased([this] { launchMenu(); });
  EXPECT_GE(seconds, 1.5);
  EXPECT_LT(seconds, 4.5);
  // One failure is far below the maximum of five, so it is the deadline that ends the update here,
  // and this ending resets the count too.
  EXPECT_EQ(timesLoggedStartingWith("Update failed. "), 1);
  EXPECT_TRUE(logged("Update deadline passed, exit update process"));
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 0);
  // A partly received file must not appear under the asset's final name.
  EXPECT_FALSE(std::filesystem::exists(dataDir() + "malvet/cache/fresh/art.txt"));
}

TEST_F(UpdateLayerWithServer, AServerThatSaysLaterIsNotAskedAgainAndTheMenuIsReleased) {
  // 600 seconds is far beyond the 20 that waitUntil allows, so a layer that sat out the delay
  // would fail the test.
  publish(true, {"--retry-after", "/assets/fresh/art.txt=600"});
  launchMenu();
  ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); })) << "the menu was never released";
  EXPECT_EQ(timesLoggedStartingWith("Update failed. "), 1);
  EXPECT_TRUE(logged("Update server asked to wait, exit update process"));
  EXPECT_EQ(AssetsManagerExLoader::failCount(), 0);
  const auto asked = LoopbackServer::requests(dataDir() + "requests.log");
  // The server's own request log proves that no retry was sent, which the client's log lines alone
  // could not.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/assets/fresh/art.txt"), 1);
}

TEST_F(UpdateLayerWithServer, ASuccessfulUpdateStoresTheAssetAndReleasesTheMenu) {
  publish(true);
  launchMenu();
  ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); })) << "the menu was never released";
  EXPECT_TRUE(logged("Update finished. version 1.0.1"));
  EXPECT_TRUE(logged("100.00 Percent"));
  std::ifstream stored(dataDir() + "malvet/cache/fresh/art.txt");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string content((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "new art");
}

}  // namespace
