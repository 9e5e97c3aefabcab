// The SDL renderer puts rectangles, images and clips on the right pixels at every screen size.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Stage.h"
#include "engine/core/Texture.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/EngineFixture.h"

namespace {

struct Pixel {
  int r, g, b;
};

// Reads the whole frame and answers colours at design points.
class Frame {
 public:
  explicit Frame(eng::SdlRenderer& renderer) { ok = renderer.readPixels(rgba_, width_, height_); }
  bool ok = false;
  int width() const { return width_; }
  int height() const { return height_; }
  Pixel at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
  }
  // The pixel under a design point (design origin bottom-left, pixels top-left).
  Pixel atDesign(eng::Point2 d) const {
    eng::Point2 p = eng::Engine::get().designToPixels().apply(d);
    return at(static_cast<int>(p.x), height_ - 1 - static_cast<int>(p.y));
  }

 private:
  std::vector<std::uint8_t> rgba_;
  int width_ = 0, height_ = 0;
};

bool isRed(Pixel p) { return p.r > 200 && p.g < 50 && p.b < 50; }
bool isBlue(Pixel p) { return p.r < 50 && p.g < 50 && p.b > 200; }
bool isBlack(Pixel p) { return p.r < 20 && p.g < 20 && p.b < 20; }

eng::SdlRenderer& renderer() { return *static_cast<eng::SdlRenderer*>(eng::Engine::get().renderer()); }

struct Screen {
  int w, h;
};

class RendererOnScreen : public EngineFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  RendererOnScreen() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
};

TEST_P(RendererOnScreen, FilledRectLandsWhereTheDesignPutsItWithYUp) {
  // Near the bottom-left corner, so a y axis left pointing down would put it at the top.
  auto* rect = eng::FilledRect::create(eng::Rgba{255, 0, 0, 255}, {100, 60});
  rect->setPosition(40, 30);
  stage()->addChild(rect);
  step(1.0f / 60);

  Frame frame(renderer());
  ASSERT_TRUE(frame.ok);
  ASSERT_EQ(frame.width(), GetParam().w);
  ASSERT_EQ(frame.height(), GetParam().h);
  float top = eng::Engine::get().windowSize().height;
  EXPECT_TRUE(isRed(frame.atDesign({90, 60})));
  EXPECT_TRUE(isRed(frame.atDesign({42, 32})));
  EXPECT_TRUE(isRed(frame.atDesign({138, 88})));
  for (eng::Point2 outside : {eng::Point2{30, 60}, eng::Point2{150, 60}, eng::Point2{90, 20}, eng::Point2{90, 100},
                              eng::Point2{90, top - 60}}) {
    EXPECT_TRUE(isBlack(frame.atDesign(outside))) << "at " << outside.x << "," << outside.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, RendererOnScreen,
                         ::testing::Values(Screen{640, 960}, Screen{1280, 1920}, Screen{768, 1024}, Screen{1080, 1920},
                                           Screen{1920, 1080}, Screen{320, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

using SdlRendererTest = EngineFixture;

TEST_F(SdlRendererTest, ClipsNestAsIntersectionsAndPopBack) {
  struct Case {
    const char* name;
    std::vector<eng::Rect> clips;
    eng::Point2 inside;   // expected red (or none when nothing may be drawn)
    bool anyDrawn;
    eng::Point2 outside;  // expected untouched
  };
  const Case cases[] = {
      {"one clip", {{{100, 100}, {50, 50}}}, {125, 125}, true, {175, 125}},
      {"nested clips intersect", {{{100, 100}, {100, 100}}, {{150, 150}, {100, 100}}}, {175, 175}, true, {125, 125}},
      {"disjoint clips draw nothing", {{{0, 0}, {50, 50}}, {{300, 300}, {50, 50}}}, {25, 25}, false, {325, 325}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = renderer();
    r.begin(eng::Rgba{0, 0, 0, 255});
    for (const eng::Rect& clip : c.clips) r.pushClip(clip);
    r.fillRect({{0, 0}, {640, 960}}, eng::Rgba{255, 0, 0, 255});
    for (std::size_t i = 0; i < c.clips.size(); ++i) r.popClip();
    // With every clip popped, drawing reaches the whole screen again.
    r.fillRect({{600, 900}, {40, 60}}, eng::Rgba{0, 0, 255, 255});
    r.end();
    Frame frame(r);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(isRed(frame.atDesign(c.inside)), c.anyDrawn);
    EXPECT_TRUE(isBlack(frame.atDesign(c.outside)));
    EXPECT_TRUE(isBlue(frame.atDesign({620, 930})));
  }
}

TEST_F(SdlRendererTest, DrawImageScalesTheSourceRectangleIntoTheDestination) {
  // A 20 x 10 image, red on the left half and blue on the right, made and saved by a second renderer.
  std::string path = dataDir() + "halves.png";
  {
    auto maker = eng::SdlRenderer::createHeadless(20, 10);
    ASSERT_TRUE(maker);
    maker->setDesignToPixels(eng::Affine{}, 20, 10);
    maker->begin(eng::Rgba{0, 0, 0, 255});
    maker->fillRect({{0, 0}, {10, 10}}, eng::Rgba{255, 0, 0, 255});
    maker->fillRect({{10, 0}, {10, 10}}, eng::Rgba{0, 0, 255, 255});
    maker->end();
    ASSERT_TRUE(maker->savePng(path));
  }
  const auto image = eng::Ref<eng::Texture>::adopt(renderer().loadImage(path));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 20);
  EXPECT_EQ(image->height(), 10);

  struct Case {
    const char* name;
    int sx;
    std::uint8_t opacity;
    Pixel expected;
  };
  const Case cases[] = {
      {"left half", 0, 255, {255, 0, 0}},
      {"right half", 10, 255, {0, 0, 255}},
      {"half opacity over white", 10, 128, {127, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = renderer();
    r.begin(eng::Rgba{0, 0, 0, 255});
    r.fillRect({{0, 0}, {640, 960}}, eng::Rgba{255, 255, 255, 255});
    r.drawImage(*image, c.sx, 0, 10, 10, {{100, 100}, {200, 200}}, c.opacity);
    r.end();
    Frame frame(r);
    ASSERT_TRUE(frame.ok);
    // The 10 x 10 source fills the whole 200 x 200 square, edge to edge.
    for (eng::Point2 p : {eng::Point2{200, 200}, eng::Point2{105, 105}, eng::Point2{295, 295}}) {
      Pixel got = frame.atDesign(p);
      EXPECT_NEAR(got.r, c.expected.r, 6) << "at " << p.x << "," << p.y;
      EXPECT_NEAR(got.g, c.expected.g, 6) << "at " << p.x << "," << p.y;
      EXPECT_NEAR(got.b, c.expected.b, 6) << "at " << p.x << "," << p.y;
    }
    Pixel beside = frame.atDesign({310, 200});
    EXPECT_EQ(beside.r + beside.g + beside.b, 3 * 255);
  }
}

class LetterboxedScreen : public EngineFixture {
 protected:
  LetterboxedScreen() {
    pixelWidth_ = 800;
    pixelHeight_ = 960;
  }
};

TEST_F(LetterboxedScreen, ScreenshotHoldsTheDesignAreaWithoutTheBars) {
  // A window wider than the design (the shell keeps the design on resize): bars left and right.
  eng::Engine::get().setDesignResolution({640, 960}, eng::FitPolicy::ShowAll);
  stage()->addChild(eng::FilledRect::create(eng::Rgba{255, 255, 255, 255}, {640, 960}));
  step(1.0f / 60);

  Frame frame(renderer());
  ASSERT_TRUE(frame.ok);
  EXPECT_TRUE(isBlack(frame.at(40, 480)));
  EXPECT_TRUE(isBlack(frame.at(760, 480)));
  EXPECT_EQ(frame.at(400, 480).r, 255);

  std::string path = dataDir() + "shot.png";
  ASSERT_TRUE(renderer().savePng(path));
  const auto shot = eng::Ref<eng::Texture>::adopt(renderer().loadImage(path));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 640);
  EXPECT_EQ(shot->height(), 960);
}

}  // namespace

// The menu's images are decoded on threads of their own while it builds: what loads is what
// decoding on the spot gives, and a file that cannot be decoded is refused with its reason.
TEST_F(SdlRendererTest, ImagesDecodedAheadLoadAsDecodedOnTheSpotAndABrokenOneIsRefusedWithItsReason) {
  const std::string halves = dataDir() + "ahead.png", broken = dataDir() + "broken.png", unused = dataDir() + "unused.png";
  {
    auto maker = eng::SdlRenderer::createHeadless(20, 10);
    ASSERT_TRUE(maker);
    maker->setDesignToPixels(eng::Affine{}, 20, 10);
    maker->begin(eng::Rgba{0, 0, 0, 255});
    maker->fillRect({{0, 0}, {10, 10}}, eng::Rgba{255, 0, 0, 255});
    maker->end();
    ASSERT_TRUE(maker->savePng(halves));
    ASSERT_TRUE(maker->savePng(unused));
  }
  std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n not an image";
  auto& r = renderer();
  r.prefetchImages({halves, broken, unused, halves});
  const auto ahead = eng::Ref<eng::Texture>::adopt(r.loadImage(halves));
  const auto onTheSpot = eng::Ref<eng::Texture>::adopt(r.loadImage(halves));
  ASSERT_NE(ahead, nullptr);
  ASSERT_NE(onTheSpot, nullptr);
  EXPECT_EQ(ahead->width(), 20);
  EXPECT_EQ(ahead->height(), 10);
  std::vector<Pixel> seen[2];
  for (int i = 0; i < 2; ++i) {
    r.begin(eng::Rgba{0, 0, 0, 255});
    r.drawImage(i == 0 ? *ahead : *onTheSpot, 0, 0, 20, 10, {{0, 0}, {200, 100}}, 255);
    r.end();
    Frame frame(r);
    ASSERT_TRUE(frame.ok);
    for (float x : {50.0f, 150.0f}) seen[i].push_back(frame.atDesign({x, 50}));
  }
  for (std::size_t k = 0; k < seen[0].size(); ++k) {
    EXPECT_EQ(seen[0][k].r, seen[1][k].r);
    EXPECT_EQ(seen[0][k].g, seen[1][k].g);
    EXPECT_EQ(seen[0][k].b, seen[1][k].b);
  }
  EXPECT_GT(seen[0][0].r, 200);

  eng::Log::startCapture();
  EXPECT_EQ(r.loadImage(broken), nullptr);
  const auto lines = eng::Log::captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("image " + broken + " cannot be decoded: ", 0), 0u) << lines[0];
  EXPECT_GT(lines[0].size(), ("image " + broken + " cannot be decoded: ").size()) << "the reason is said";
  // The file decoded ahead that nothing loaded goes when the loop settles (the leak check sees it).
  r.settle();
}

TEST_F(SdlRendererTest, SettlingDropsOnlyTheScaledCopiesTheLastWholeFrameDidNotUse) {
  std::string path = dataDir() + "square.png";
  {
    auto maker = eng::SdlRenderer::createHeadless(8, 8);
    ASSERT_TRUE(maker);
    maker->setDesignToPixels(eng::Affine{}, 8, 8);
    maker->begin(eng::Rgba{0, 200, 0, 255});
    maker->end();
    ASSERT_TRUE(maker->savePng(path));
  }
  // Two textures of one file: the copies of each are their own.
  const auto left = eng::Ref<eng::Texture>::adopt(renderer().loadImage(path));
  const auto right = eng::Ref<eng::Texture>::adopt(renderer().loadImage(path));
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  auto& r = renderer();
  const eng::Rect leftBox{{0, 0}, {200, 200}}, rightBox{{300, 0}, {200, 200}};

  r.begin(eng::Rgba{0, 0, 0, 255});
  r.drawImage(*left, 0, 0, 8, 8, leftBox, 255);
  r.drawImage(*right, 0, 0, 8, 8, rightBox, 255);
  r.end();
  const std::size_t both = r.scaledCopyBytes();
  ASSERT_GT(both, 0u) << "a scaled image is drawn from a copy";
  r.settle();
  EXPECT_EQ(r.scaledCopyBytes(), both) << "both are on screen";

  // A whole frame of another screen without the left image: its copy has gone from the screen.
  r.begin(eng::Rgba{0, 0, 0, 255});
  r.drawImage(*right, 0, 0, 8, 8, rightBox, 255);
  r.end();
  EXPECT_EQ(r.scaledCopyBytes(), both) << "nothing goes while frames are drawn";
  r.settle();
  const std::size_t one = r.scaledCopyBytes();
  EXPECT_GT(one, 0u);
  EXPECT_LT(one, both);

  // A partial frame elsewhere draws nothing of the right image, which is still on screen.
  r.beginArea(eng::Rgba{0, 0, 0, 255}, {{0, 600}, {50, 50}});
  r.end();
  r.settle();
  EXPECT_EQ(r.scaledCopyBytes(), one);

  // Dropped copies come back when their image is drawn again, as it looked.
  r.begin(eng::Rgba{0, 0, 0, 255});
  r.drawImage(*left, 0, 0, 8, 8, leftBox, 255);
  r.end();
  Frame frame(r);
  ASSERT_TRUE(frame.ok);
  const Pixel p = frame.atDesign({100, 100});
  EXPECT_TRUE(p.g > 150 && p.r < 50 && p.b < 50) << p.r << "," << p.g << "," << p.b;
}
