// Labels measure and draw their text, Chinese included, in design units at any screen scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/core/Texture.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/FontResolver.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/EngineFixture.h"

namespace {

eng::SdlRenderer& renderer() { return *static_cast<eng::SdlRenderer*>(eng::Engine::get().renderer()); }

// Dark pixels inside a design rectangle of a frame drawn on white.
int inkIn(const eng::Rect& design) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer().readPixels(rgba, w, h)) return -1;
  eng::Rect px = eng::Engine::get().designToPixels().applyRect(design);
  int x0 = std::max(0, static_cast<int>(px.minX())), x1 = std::min(w, static_cast<int>(px.maxX()));
  int y0 = std::max(0, h - static_cast<int>(px.maxY())), y1 = std::min(h, h - static_cast<int>(px.minY()));
  int ink = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
      if (rgba[i] + rgba[i + 1] + rgba[i + 2] < 3 * 128) ++ink;
    }
  }
  return ink;
}

using TextRenderingTest = EngineFixture;

TEST_F(TextRenderingTest, LabelWidthGrowsWithItsTextAndKeepsItsLineHeight) {
  float lastWidth = 0;
  float height = 0;
  for (const char* text : {"1", "12", "1234", "12345678"}) {
    eng::TextNode* label = eng::TextNode::createWithSystemFont(text, "Arial", 30);
    eng::Extent size = label->contentSize();
    EXPECT_GT(size.width, lastWidth) << text;
    if (height == 0) height = size.height;
    EXPECT_EQ(size.height, height) << text;
    lastWidth = size.width;
  }
  EXPECT_GT(height, 20);
}

TEST_F(TextRenderingTest, TwoLinesAreTallerThanOne) {
  float one = eng::TextNode::createWithSystemFont("第一行", "", 30)->contentSize().height;
  float two = eng::TextNode::createWithSystemFont("第一行\n第二行", "", 30)->contentSize().height;
  EXPECT_GT(two, one * 1.5f);
}

TEST_F(TextRenderingTest, TheSystemFontHasGlyphsForTheGamesChineseTexts) {
  // A Latin-only font would still draw something (boxes), so ask the font itself.
  for (const char* family : {"Arial", ""}) {
    eng::FontResolver::Face face = eng::FontResolver::shared().systemFace(family);
    ASSERT_TRUE(face.found()) << "family \"" << family << "\"";
    EXPECT_TRUE(eng::FontResolver::covers(face, "数独入门级进阶级困难级专家级疯狂级确定取消？"))
        << face.path;
  }
}

TEST_F(TextRenderingTest, ChineseLabelDrawsInkWhereItStands) {
  stage()->addChild(eng::FilledRect::create(eng::Rgba{255, 255, 255, 255}, {640, 960}));
  eng::TextNode* label = eng::TextNode::createWithSystemFont("数独", "Arial", 60);
  label->setColor(eng::Rgb{0, 33, 105});
  label->setPosition(320, 480);
  stage()->addChild(label, 1);
  step(1.0f / 60);

  eng::Extent size = label->contentSize();
  EXPECT_GT(size.width, 100);
  EXPECT_GT(size.height, 50);
  eng::Rect where{{320 - size.width / 2, 480 - size.height / 2}, size};
  EXPECT_GT(inkIn(where), 300);
  EXPECT_EQ(inkIn({{0, 0}, {640, 300}}), 0);
}

// The board's digits name a font file the resources no longer carry: the system's DejaVu Sans Bold
// draws them, found through fontconfig.
TEST_F(TextRenderingTest, TheBoardFontIsTheSystemsDejaVuSansBold) {
  eng::TextNode* label = eng::TextNode::createWithFontFile("123", "forshutdown/ATILB__.TTF", 40);
  EXPECT_GT(label->contentSize().width, 20);
  const std::string path = eng::FontCache::fontPathFor(eng::TextStyle{"forshutdown/ATILB__.TTF", true, 40, eng::Rgb{}}, nullptr);
  EXPECT_EQ(std::filesystem::path(path).filename(), "DejaVuSans-Bold.ttf") << path;
  // The label itself went that way, not to the system font of that name.
  EXPECT_TRUE(logged("font file forshutdown/ATILB__.TTF is not among the resources; drawing it with " + path));
  for (const std::string& line : eng::Log::captured()) EXPECT_EQ(line.find("no installed font"), std::string::npos) << line;
}

TEST_F(TextRenderingTest, LatinFacesAreDejaVuSansAndHoldTheClocksCharacters) {
  const struct {
    bool bold;
    const char* file;
  } cases[] = {{false, "DejaVuSans.ttf"}, {true, "DejaVuSans-Bold.ttf"}};
  for (const auto& c : cases) {
    eng::FontResolver::Face face = eng::FontResolver::shared().latinFace(c.bold);
    EXPECT_EQ(std::filesystem::path(face.path).filename(), c.file);
    EXPECT_TRUE(eng::FontResolver::covers(face, "00:01 EASY")) << face.path;
  }
}

TEST_F(TextRenderingTest, MissingFontFileIsDrawnWithTheBoldLatinFaceAndLoggedOnce) {
  eng::TextStyle style{"fonts/none-such.ttf", true, 30, eng::Rgb{}};
  const auto one = eng::Ref<eng::Texture>::adopt(renderer().renderText(style, "1"));
  const auto two = eng::Ref<eng::Texture>::adopt(renderer().renderText(style, "2"));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_GT(one->width(), 0);
  auto lines = eng::Log::captured();
  long count = std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("fonts/none-such.ttf") != std::string::npos; });
  EXPECT_EQ(count, 1);
}

// Open file descriptors of this process.
long openDescriptors() {
  long n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.is_symlink() ? 1 : 0;
  return n;
}

// A card's text shrinks through sizes to fit, and every size of a font is kept: each of them must
// not hold the font file open on its own (the sizes read one mapping of the file).
TEST_F(TextRenderingTest, EverySizeOfAFontDrawsWithoutHoldingTheFileOpen) {
  auto draw = [](int size) {
    const auto text = eng::Ref<eng::Texture>::adopt(renderer().renderText(eng::TextStyle{"", false, static_cast<float>(size), eng::Rgb{}}, "看第 2 宫"));
    return text ? text->width() : 0;
  };
  ASSERT_GT(draw(19), 0);
  const long before = openDescriptors();
  int lastWidth = 0;
  for (int size = 20; size <= 40; ++size) {
    const int width = draw(size);
    EXPECT_GT(width, lastWidth) << size;
    lastWidth = width;
  }
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(TextRenderingTest, EmptyTextHasNoWidthButALineHeight) {
  const auto empty = eng::Ref<eng::Texture>::adopt(renderer().renderText(eng::TextStyle{"", false, 30, eng::Rgb{}}, ""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width(), 0);
  EXPECT_GT(empty->height(), 20);
}

class TextOnLargeScreen : public EngineFixture {
 protected:
  TextOnLargeScreen() {
    pixelWidth_ = 1280;
    pixelHeight_ = 1920;
  }
};

TEST_F(TextOnLargeScreen, LabelKeepsItsDesignSizeWhenDrawnSharperOnADoubleScreen) {
  // Rasterised at twice the pixels for sharpness, the label must still measure in design units.
  eng::TextNode* label = eng::TextNode::createWithSystemFont("数独 123", "", 30);
  auto oneToOne = eng::SdlRenderer::createHeadless(640, 960);
  ASSERT_TRUE(oneToOne);
  const auto reference =
      eng::Ref<eng::Texture>::adopt(oneToOne->renderText(eng::TextStyle{"", false, 30, eng::Rgb{}}, "数独 123"));
  ASSERT_NE(reference, nullptr);
  EXPECT_NEAR(label->contentSize().width, reference->width(), 2.0f);
  EXPECT_NEAR(label->contentSize().height, reference->height(), 2.0f);
}

}  // namespace
