// The house banner sits in its own band below the design area and never covers what the game draws.
#include <gtest/gtest.h>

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

TEST_P(BannerBand, WindowShowsTheBannerBelowTheWholeDesignArea) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, true);
  ASSERT_NE(banner, nullptr);
  const eng::Rect area = inPixels({{0, 0}, eng::Engine::get().windowSize()});
  const eng::Rect strip = inPixels(worldRect(banner));
  // The game keeps the pixels it would have without a banner (within the half pixel a window of
  // whole pixels may take from the band), at the top of the window.
  EXPECT_NEAR(area.size.width, size.w, 0.05);
  EXPECT_NEAR(area.size.height, size.h, 0.5);
  EXPECT_NEAR(area.maxY(), windowH_, 0.05);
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

TEST_P(BannerBand, ResizedWindowLetterboxesTheBandWithTheDesignArea) {
  const GameSize size = GetParam();
  eng::Node* banner = launchInWindow(size.w, size.h, true);
  ASSERT_NE(banner, nullptr);
  // Another shape of window, as a player's resize gives: the design size stays, show-all scales.
  auto& engine = eng::Engine::get();
  const float w = size.h * 1.2f, h = float(size.h);
  engine.view()->setFrameSize({w, h});
  engine.setDesignResolution(engine.designResolution(), eng::FitPolicy::ShowAll);
  const eng::Rect area = inPixels({{0, 0}, engine.windowSize()});
  const eng::Rect strip = inPixels(worldRect(banner));
  EXPECT_LE(strip.maxY(), area.minY() + 0.01);
  EXPECT_GE(strip.minY(), -0.01);
  EXPECT_LE(area.maxY(), h + 0.05);
  EXPECT_GE(area.minX(), -0.01);
  EXPECT_LE(area.maxX(), w + 0.05);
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
