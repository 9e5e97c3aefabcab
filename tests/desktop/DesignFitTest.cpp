// The 640 x 960 design area is widened or lengthened to the screen's aspect, never rounded; a
// screen wider than tall gets the landscape area, 720 high.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Stage.h"
#include "support/EngineFixture.h"

namespace {

struct Fit {
  int w, h;
  float designW, designH;
};

class DesignFit : public EngineFixture, public ::testing::WithParamInterface<Fit> {
 protected:
  DesignFit() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
};

TEST_P(DesignFit, DesignSizeFollowsTheScreensAspectExactly) {
  const Fit& f = GetParam();
  eng::Extent expected{f.designW, f.designH};
  // Exact float equality: the values are computed in float in one fixed order and never rounded.
  EXPECT_EQ(eng::Engine::get().windowSize(), expected);
  EXPECT_EQ(AppDelegate::fitDesignSize(static_cast<float>(f.w), static_cast<float>(f.h)), expected);
  EXPECT_EQ(stage()->contentSize(), expected);
}

TEST_P(DesignFit, DesignAreaFillsTheScreenWithoutBars) {
  eng::Affine toPixels = eng::Engine::get().designToPixels();
  eng::Rect area = toPixels.applyRect({{0, 0}, eng::Engine::get().windowSize()});
  EXPECT_NEAR(area.minX(), 0, 0.01);
  EXPECT_NEAR(area.minY(), 0, 0.01);
  EXPECT_NEAR(area.maxX(), GetParam().w, 0.05);
  EXPECT_NEAR(area.maxY(), GetParam().h, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesignFit,
                         ::testing::Values(Fit{640, 960, 640, 960},           // the design itself
                                           Fit{480, 720, 640, 960},           // exactly 2:3 takes the tall branch
                                           Fit{768, 1024, 720, 960},          // 4:3 tablet: wider
                                           Fit{1536, 2048, 720, 960},
                                           Fit{1080, 1920, 640, 1137.77777778f},  // 16:9 phone: taller
                                           Fit{1242, 2688, 640, 1385.12077295f},
                                           Fit{1920, 1080, 1280, 720},        // landscape desktop: the board's own area
                                           Fit{641, 960, 641, 960}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
