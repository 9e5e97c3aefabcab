// The headless engine set-up every test of the game and the engine starts from.
#include "support/EngineFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/HostMethods.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

// One renderer at a time: the engine holds it by plain pointer between SetUp and TearDown.
std::unique_ptr<eng::SdlRenderer>& fixtureRenderer() {
  // Lives outside the fixture object and is created on first use; TearDown empties it so that each
  // test gets a new renderer.
  static std::unique_ptr<eng::SdlRenderer> renderer;
  return renderer;
}

// Must match the factor 60 in step, which turns seconds into a number of these frames.
constexpr float kFrame = 1.0f / 60;

// Returns the new folder with a trailing slash, so file names can be appended directly, or an
// empty string on failure.
std::string makeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/sudoku-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null
  // character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return "";
  return std::string(buffer.data()) + "/";
}

// The game's fit: 640 wide on screens of 2:3 or taller, 960 high on wider ones up to square, never
// rounded; wider than tall, 720 high.
eng::Extent fittedDesign(float w, float h) {
  // A 1280 x 720 screen gives 720 * (1280 / 720) = 1280 wide and 720 high.
  if (w > h) return {720 * (w / h), 720};
  float heightAtWidth640 = (h * 640) / w;
  float widthAtHeight960 = (w * 960) / h;
  // A 768 x 1024 screen would be only 853.3 high at width 640, so it becomes 720 x 960. A 1080 x
  // 1920 screen reaches 1137.8 and keeps the width of 640.
  if (heightAtWidth640 < 960) return {widthAtHeight960, 960};
  return {640, heightAtWidth640};
}

}  // namespace

void EngineFixture::SetUp() {
  // Capture starts first, so that lines logged during the rest of the set-up can be checked too.
  eng::Log::startCapture();
  eng::Log::setQuiet(std::getenv("SUDOKU_TEST_LOG") == nullptr);

  dataDir_ = makeTempFolder();
  ASSERT_FALSE(dataDir_.empty()) << "no temporary folder";
  eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
  eng::Files::shared().setWritableFolder(dataDir_);
  ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir_ + "settings.sqlite"));

  auto& engine = eng::Engine::get();
  fixtureRenderer() = eng::SdlRenderer::createHeadless(pixelWidth_, pixelHeight_);
  ASSERT_TRUE(fixtureRenderer()) << "no headless renderer";
  engine.setRenderer(fixtureRenderer().get());
  auto w = static_cast<float>(pixelWidth_), h = static_cast<float>(pixelHeight_);
  engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {w, h}}, 1.0f));
  engine.setDesignResolution(fittedDesign(w, h), eng::FitPolicy::ShowAll);
  // Comes after the view and the design resolution are set, because the mapping is worked out from
  // them.
  fixtureRenderer()->setDesignToPixels(engine.designToPixels(), pixelWidth_, pixelHeight_);
  engine.setFrameInterval(kFrame);
  engine.startLoop();
  engine.runStage(eng::Stage::create());

  // The sound board is shared by all tests in the process, so whatever an earlier test left there
  // is reset.
  eng::SoundBoard::shared().setOutput(nullptr);
  eng::SoundBoard::shared().clearPlayed();
  eng::SoundBoard::shared().setVolume(1.0f);
}

void EngineFixture::TearDown() {
  auto& engine = eng::Engine::get();
  // The engine shuts down while its renderer still exists, then lets go of the pointer, and only
  // then is the renderer destroyed.
  engine.shutdown();
  engine.setRenderer(nullptr);
  engine.setView(nullptr);
  fixtureRenderer().reset();
  // A test's host provider dies with the test; a later lookup must not reach it.
  eng::HostMethods::setProvider(nullptr);
  eng::SettingsStore::shared().close();
  // GoogleTest runs TearDown even when SetUp failed, so the folder may never have been made. The
  // error code overload keeps a failed removal from throwing.
  if (!dataDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }
  eng::Log::stopCapture();
  eng::Log::setQuiet(false);
}

eng::Stage* EngineFixture::stage() const { return eng::Engine::get().runningStage(); }

void EngineFixture::step(float seconds) {
  // The small slack keeps 0.1 s at 6 frames although 0.1f * 60 is a hair above 6.
  int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-3f));
  // A duration of 0 still runs one frame. Parts of a frame round up: 0.02 s is 1.2 frames and runs
  // 2.
  if (frames < 1) frames = 1;
  for (int i = 0; i < frames; ++i) eng::Engine::get().frame(kFrame);
}

void EngineFixture::tap(eng::Point2 design) {
  auto& router = eng::InputRouter::shared();
  // Both touch events arrive before the frame runs, so no time passes between press and release.
  router.touchBegan(0, design);
  router.touchEnded(0, design);
  eng::Engine::get().frame(kFrame);
}

void EngineFixture::drag(eng::Point2 from, eng::Point2 to, int steps) {
  auto& router = eng::InputRouter::shared();
  if (steps < 1) steps = 1;
  router.touchBegan(0, from);
  for (int i = 1; i <= steps; ++i) {
    // t ends at exactly 1, so the last move lands on the target before the release: 4 steps give
    // 0.25, 0.5, 0.75 and 1. No frame runs between the moves.
    float t = static_cast<float>(i) / steps;
    router.touchMoved(0, from + (to - from) * t);
  }
  router.touchEnded(0, to);
  eng::Engine::get().frame(kFrame);
}

eng::Point2 EngineFixture::centreOf(const eng::Node* node) {
  // A null node gives a default point rather than a failure, so a test should check its lookup
  // first.
  if (!node) return {};
  eng::Rect world = node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
  return {world.midX(), world.midY()};
}

bool EngineFixture::logged(const std::string& line) { return eng::Log::sawLine(line); }

bool EngineFixture::logMentions(const std::string& text) {
  for (const std::string& line : eng::Log::captured()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}
