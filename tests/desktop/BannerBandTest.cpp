// The house banner sits in its own band below the design area and never covers what the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "BannerStrip.h"
#include "DesktopHost.h"
#include "DesktopShell.h"
#include "app/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "support/EngineFixture.h"

namespace {

struct GameSize {
  int w, h;
};

void PrintTo(const GameSize& size, std::ostream* out) { *out << size.w << "x" << size.h; }

class BannerBand : public EngineFixture, public ::testing::WithParamInterface<GameSize> {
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

INSTANTIATE_TEST_SUITE_P(Sizes, BannerBand,
                         ::testing::Values(GameSize{640, 960},     // the headless default, 2:3
                                           GameSize{540, 960},     // 9:16
                                           GameSize{720, 1280},    // 9:16, larger
                                           GameSize{1280, 720}),   // landscape
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
