// The house banner sits in its own band below the design area and never covers what the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "BannerStrip.h"
#include "DesktopHost.h"
#include "DesktopShell.h"
#include "ModalOverlay.h"
#include "app/AppDelegate.h"
#include "app/ScreenFit.h"
#include "engine/core/Button.h"
#include "engine/core/Engine.h"
#include "engine/core/TextNode.h"
#include "host/tools.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "support/EngineFixture.h"

namespace {

struct GameSize {
  int w, h;
};

void PrintTo(const GameSize& size, std::ostream* out) { *out << size.w << "x" << size.h; }

// The game launched as a window runs it, with the host installed.
class WindowFixture : public EngineFixture {
 protected:
  void TearDown() override {
    host_.reset();
    EngineFixture::TearDown();
  }

  // Sets the engine up as a window would be for a game of w x h pixels, launches the game and
  // shows the banner; returns the banner.
  eng::Node* launchInWindow(int w, int h, bool withBand) {
    auto& engine = eng::Engine::get();
    if (withBand) DesktopShell::growByBannerBand(w, h);
    windowW_ = w;
    windowH_ = h;
    engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {float(w), float(h)}}, 1.0f));
    engine.setBottomReserve(withBand ? DesktopShell::bannerBand() : 0);
    AppDelegate app;
    app.launched();
    step(0.1f);
    host_ = std::make_unique<DesktopHost>();
    host_->install();
    host_->showBannerAd();
    step(0.1f);
    return engine.runningStage()->childByTag(DesktopHost::kBannerZ);
  }

  static eng::Rect inPixels(eng::Rect design) { return eng::Engine::get().designToPixels().applyRect(design); }
  static eng::Rect worldRect(const eng::Node* node) {
    return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
  }

  std::unique_ptr<DesktopHost> host_;
  int windowW_ = 0;
  int windowH_ = 0;
};

class BannerBand : public WindowFixture, public ::testing::WithParamInterface<GameSize> {};

TEST_P(BannerBand, WindowShowsTheBannerInItsBandOutsideTheWholeDesignArea) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, true);
  ASSERT_NE(banner, nullptr);
  const eng::Rect area = inPixels({{0, 0}, eng::Engine::get().windowSize()});
  const eng::Rect strip = inPixels(worldRect(banner));
  // The game keeps the pixels it would have without a banner (within the half pixel a window of
  // whole pixels may take from the band), at the top left of the window.
  EXPECT_NEAR(area.size.width, size.w, 0.5);
  EXPECT_NEAR(area.size.height, size.h, 0.5);
  EXPECT_NEAR(area.maxY(), windowH_, 0.05);
  EXPECT_NEAR(area.minX(), 0, 0.05);
  if (size.w > size.h) {
    // Beside a wide game the band is on the right, where it takes nothing from the grid's height:
    // the banner fills it, as high as the game, touching it only at the edge.
    EXPECT_EQ(eng::Engine::get().reserveSide(), eng::ReserveSide::Right);
    EXPECT_GE(strip.minX(), area.maxX() - 0.01) << "the banner overlaps the design area";
    EXPECT_NEAR(strip.maxX(), windowW_, 0.05);
    EXPECT_NEAR(strip.minY(), area.minY(), 0.05);
    EXPECT_NEAR(strip.size.height, area.size.height, 0.05);
    return;
  }
  // The banner fills the band under it: inside the window, as wide as the game, touching it only
  // at the edge.
  EXPECT_LE(strip.maxY(), area.minY() + 0.01) << "the banner overlaps the design area";
  EXPECT_NEAR(strip.minY(), 0, 0.05);
  EXPECT_NEAR(strip.minX(), area.minX(), 0.05);
  EXPECT_NEAR(strip.size.width, area.size.width, 0.05);
}

TEST_P(BannerBand, HeadlessPictureIsTheDesignAreaAndTheBannerStaysOffIt) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, false);
  ASSERT_NE(banner, nullptr);
  const eng::Rect area = inPixels({{0, 0}, eng::Engine::get().windowSize()});
  EXPECT_NEAR(area.minY(), 0, 0.05);
  EXPECT_NEAR(area.size.height, size.h, 0.05);
  EXPECT_LE(inPixels(worldRect(banner)).maxY(), 0.01) << "the banner shows in a headless picture";
}

TEST_P(BannerBand, ResizedWindowFitsTheGameAgainWithTheBannerOutsideIt) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, true);
  ASSERT_NE(banner, nullptr);
  // Other shapes of window, as a player's resizes give, one wider than tall and one taller: the
  // game fits each again and the banner keeps to its band.
  auto& engine = eng::Engine::get();
  const float h = float(size.h);
  for (float w : {h * 1.2f, h * 0.6f}) {
    engine.view()->setFrameSize({w, h});
    AppDelegate::screenChanged();
    static_cast<BannerStrip*>(banner)->layout();
    const eng::Rect area = inPixels({{0, 0}, engine.windowSize()});
    const eng::Rect strip = inPixels(worldRect(banner));
    EXPECT_FALSE(strip.minX() < area.maxX() - 0.01 && area.minX() < strip.maxX() - 0.01 &&
                 strip.minY() < area.maxY() - 0.01 && area.minY() < strip.maxY() - 0.01)
        << "the banner overlaps the design area at " << w << " x " << h;
    for (const eng::Rect& r : {area, strip}) {
      EXPECT_GE(r.minX(), -0.05);
      EXPECT_GE(r.minY(), -0.05);
      EXPECT_LE(r.maxX(), w + 0.05);
      EXPECT_LE(r.maxY(), h + 0.05);
    }
    // Together they fill the window along one axis at least: no letterbox on both.
    const eng::Rect both{{std::min(area.minX(), strip.minX()), std::min(area.minY(), strip.minY())},
                         {std::max(area.maxX(), strip.maxX()) - std::min(area.minX(), strip.minX()),
                          std::max(area.maxY(), strip.maxY()) - std::min(area.minY(), strip.minY())}};
    EXPECT_TRUE(std::abs(both.size.width - w) < 0.1 || std::abs(both.size.height - h) < 0.1) << w << " x " << h;
  }
}

TEST_P(BannerBand, AModalShadeCoversTheWholeGameAndLeavesTheBannersBandAsItWas) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, true);
  ASSERT_NE(banner, nullptr);
  // The quit question, over an interstitial: each covers all of the game, in a window of any shape,
  // and none of the banner's band, which a phone's host draws apart from the game.
  host_->showInterstitial();
  host_->exitGame();
  step(0.1f);
  for (int z : {DesktopHost::kInterstitialZ, DesktopHost::kDialogZ}) {
    eng::Node* overlay = eng::Engine::get().runningStage()->childByTag(z);
    ASSERT_NE(overlay, nullptr) << z;
    const eng::Node* shade = nullptr;
    for (eng::Node* child : overlay->children()) {
      if (child->zOrder() < 0) shade = child;
    }
    ASSERT_NE(shade, nullptr) << z;
    const eng::Rect r = inPixels(worldRect(shade));
    const eng::Rect area = inPixels({{0, 0}, eng::Engine::get().windowSize()});
    EXPECT_NEAR(r.minX(), area.minX(), 0.05) << z;
    EXPECT_NEAR(r.minY(), area.minY(), 0.05) << z;
    EXPECT_NEAR(r.maxX(), area.maxX(), 0.05) << z;
    EXPECT_NEAR(r.maxY(), area.maxY(), 0.05) << z;
    const eng::Rect strip = inPixels(worldRect(banner));
    EXPECT_FALSE(strip.minX() < r.maxX() - 0.01 && r.minX() < strip.maxX() - 0.01 && strip.minY() < r.maxY() - 0.01 &&
                 r.minY() < strip.maxY() - 0.01)
        << z << ": the shade dims the banner";
  }
}

class SideBanner : public BannerBand {};

TEST_P(SideBanner, ShowsEveryLineWholeAndLegibleInTheNarrowBand) {
  const GameSize size = GetParam();
  for (const char* language : {"zh", "en"}) {
    tools::setLanguage(language);
    struct BackToChinese {
      ~BackToChinese() { tools::setLanguage("zh"); }
    } restore;
    eng::Node* banner = launchInWindow(size.w, size.h, true);
    ASSERT_NE(banner, nullptr);
    const eng::Rect strip = worldRect(banner);
    const float margin = BannerStrip::kSideMargin * banner->worldTransform().sx - 0.01f;
    const float pixelsPerUnit = eng::Engine::get().designToPixels().sx;
    int lines = 0;
    for (eng::Node* child : banner->children()) {
      auto* text = dynamic_cast<eng::TextNode*>(child);
      if (text == nullptr) continue;
      const eng::Rect r = worldRect(text);
      EXPECT_GE(r.minX(), strip.minX() + margin) << language << ": \"" << text->text() << "\" reaches the left edge";
      EXPECT_LE(r.maxX(), strip.maxX() - margin) << language << ": \"" << text->text() << "\" reaches the right edge";
      EXPECT_GE(r.minY(), strip.minY()) << language;
      EXPECT_LE(r.maxY(), strip.maxY()) << language;
      // Type a reader can take in at arm's length: 14 pixels at least.
      EXPECT_GE(text->fontSize() * text->worldTransform().sy * pixelsPerUnit, 14) << language << ": \"" << text->text() << "\"";
      lines += static_cast<int>(std::count(text->text().begin(), text->text().end(), '\n')) + 1;
    }
    EXPECT_GE(lines, 3) << language << ": the name and the words";
    host_.reset();
    eng::Engine::get().shutdown();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerBand,
                         ::testing::Values(GameSize{640, 960},     // the headless default, 2:3
                                           GameSize{540, 960},     // 9:16
                                           GameSize{720, 1280},    // 9:16, larger
                                           GameSize{1280, 720}),   // landscape
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

INSTANTIATE_TEST_SUITE_P(WideSizes, SideBanner,
                         ::testing::Values(GameSize{1280, 720}, GameSize{1280, 800}, GameSize{1024, 768}, GameSize{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// An overlay the host shows, and how the host opens it.
struct OverlayCase {
  const char* name;
  int z;
  bool modal;
  std::function<void(DesktopHost&)> open;
};

void PrintTo(const OverlayCase& c, std::ostream* out) { *out << c.name; }

class OverlayInAResizedWindow : public WindowFixture, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayInAResizedWindow, IsFittedAgainCentredAtTheScreensScaleAndStillAnswers) {
  const OverlayCase overlayCase = GetParam();
  ASSERT_NE(launchInWindow(640, 960, true), nullptr);
  overlayCase.open(*host_);
  step(0.1f);
  eng::Stage* stage = eng::Engine::get().runningStage();
  eng::Node* overlay = stage->childByTag(overlayCase.z);
  ASSERT_NE(overlay, nullptr);
  auto& engine = eng::Engine::get();
  // A laptop's window, a wide monitor's, and back to a tall one, the overlay open all along.
  for (eng::Extent frame : {eng::Extent{1363, 800}, eng::Extent{2033, 1080}, eng::Extent{540, 1040}}) {
    engine.view()->setFrameSize(frame);
    AppDelegate::screenChanged();
    DesktopHost::fitOverlays(stage);
    step(0.02f);
    ASSERT_EQ(stage->childByTag(overlayCase.z), overlay) << frame.width;
    const eng::Extent win = engine.windowSize();
    const float scale = ScreenFit::columnScale();
    EXPECT_NEAR(overlay->worldTransform().sx, scale, 0.001f) << frame.width;
    EXPECT_NEAR(overlay->worldTransform().sy, scale, 0.001f) << frame.width;
    // What it shows, less what covers the whole window, is centred across the game and whole in it.
    const eng::Rect view = ScreenFit::viewArea();
    float left = win.width, right = 0, bottom = win.height, top = 0;
    for (eng::Node* child : overlay->children()) {
      const eng::Rect r = worldRect(child);
      if (r.size.width >= view.size.width - 0.01f) continue;
      left = std::min(left, r.minX());
      right = std::max(right, r.maxX());
      bottom = std::min(bottom, r.minY());
      top = std::max(top, r.maxY());
    }
    EXPECT_NEAR(left + right, win.width, 0.5f) << frame.width << ": not centred";
    EXPECT_GE(left, 0) << frame.width;
    EXPECT_LE(right, win.width) << frame.width;
    EXPECT_GE(bottom, 0) << frame.width;
    EXPECT_LE(top, win.height) << frame.width;
  }
  if (!overlayCase.modal) return;
  // Its first button (or the card itself), tapped where it is drawn now, answers it.
  auto* modal = static_cast<ModalOverlay*>(overlay);
  tap(modal->buttons().empty() ? eng::Point2{engine.windowSize().width / 2, engine.windowSize().height / 2}
                               : centreOf(modal->buttons().front()));
  EXPECT_EQ(stage->childByTag(overlayCase.z), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, OverlayInAResizedWindow,
    ::testing::Values(
        OverlayCase{"Question", DesktopHost::kDialogZ, true, [](DesktopHost& h) { h.messagedd("是否确定重新开始"); }},
        OverlayCase{"RatingPrompt", DesktopHost::kRatingZ, true, [](DesktopHost& h) { h.rateWithTip(); }},
        OverlayCase{"Interstitial", DesktopHost::kInterstitialZ, true, [](DesktopHost& h) { h.showInterstitial(); }},
        OverlayCase{"KeyCard", DesktopHost::kKeyCardZ, true, [](DesktopHost& h) { h.showKeyCard(); }},
        OverlayCase{"MarketNotice", DesktopHost::kNoticeZ, false, [](DesktopHost& h) { h.openApplicationMarket(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
