// A frame that draws only what changed leaves exactly the pixels a whole redraw would.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/AtlasCache.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Pane.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/EngineFixture.h"

namespace {

// The default window on a 1280 x 1024 screen: smaller than the design and of odd size, so every
// image is scaled by an uneven factor, as in the window.
class PartialRedrawPixels : public EngineFixture {
 protected:
  PartialRedrawPixels() {
    pixelWidth_ = 517;
    pixelHeight_ = 921;
  }
  static eng::SdlRenderer& renderer() { return *static_cast<eng::SdlRenderer*>(eng::Engine::get().renderer()); }
  static std::vector<std::uint8_t> pixels() {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer().readPixels(rgba, w, h));
    return rgba;
  }
  // The screens' background image, centred and scaled to the screen, under everything.
  void addBackground() {
    eng::Extent size = eng::Engine::get().visibleSize();
    eng::ImageNode* background = eng::ImageNode::createFromFile("forshutdown/background.png");
    background->setPosition(size.width / 2, size.height / 2);
    stage()->addChild(background, -1);
  }
  // A scaled image and a text of the board's kind, on the stage.
  std::pair<eng::ImageNode*, eng::TextNode*> addButtonAndClock() {
    eng::ImageNode* button = eng::ImageNode::createFromFile("GameTypeSelect/btn_game_easy.png");
    button->setPosition(320, 600);
    stage()->addChild(button);
    eng::TextNode* clock = eng::TextNode::createWithFontFile("00:59", "forshutdown/ATILB__.TTF", 30);
    clock->setPosition(333.3f, 1000.7f);
    stage()->addChild(clock);
    return {button, clock};
  }
  // Runs a frame (which must draw) and counts the bytes that differ from a whole redraw after it.
  static std::size_t bytesOffAfterFrame() {
    long drawn = eng::Engine::get().framesDrawn();
    eng::Engine::get().frame(1.0f / 60);
    EXPECT_EQ(eng::Engine::get().framesDrawn(), drawn + 1);
    std::vector<std::uint8_t> partial = pixels();
    eng::Engine::get().draw();
    std::vector<std::uint8_t> whole = pixels();
    EXPECT_EQ(partial.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size() && i < partial.size(); ++i) differing += partial[i] != whole[i];
    return differing;
  }
};

TEST_F(PartialRedrawPixels, ChangedPartsDrawnAloneMatchAWholeRedraw) {
  ASSERT_TRUE(renderer().keepsFrame());
  addBackground();
  auto [button, clock] = addButtonAndClock();
  eng::FilledRect* shade = eng::FilledRect::create({0, 60, 0, 90}, {77, 33});
  shade->setPosition(101.5f, 201.25f);
  stage()->addChild(shade);
  step(1.0f / 60);

  struct Change {
    const char* what;
    void (*apply)(eng::ImageNode* button, eng::TextNode* clock, eng::FilledRect* shade);
  };
  const Change changes[] = {
      {"the clock ticks", [](eng::ImageNode*, eng::TextNode* c, eng::FilledRect*) { c->setText("01:00"); }},
      {"a pulse halfway", [](eng::ImageNode* b, eng::TextNode*, eng::FilledRect*) { b->setScale(1.1f); }},
      {"a see-through shade moves", [](eng::ImageNode*, eng::TextNode*, eng::FilledRect* s) { s->setPosition(140.2f, 260.9f); }},
      {"all at once", [](eng::ImageNode* b, eng::TextNode* c, eng::FilledRect* s) {
         b->setScale(1.0f);
         c->setText("01:01");
         s->setVisible(false);
       }},
  };
  for (const Change& c : changes) {
    c.apply(button, clock, shade);
    EXPECT_EQ(bytesOffAfterFrame(), 0u) << c.what;
  }
}

TEST_F(PartialRedrawPixels, SmallChangeCuttingScaledImagesAnywhereMatchesAWholeRedraw) {
  addBackground();
  eng::ImageNode* title = eng::ImageNode::createFromFile("forshutdown/spr_game_title.png");
  title->setPosition(320, 700);
  stage()->addChild(title);
  eng::FilledRect* marker = eng::FilledRect::create({0, 60, 0, 90}, {7, 3});
  stage()->addChild(marker);
  step(1.0f / 60);
  // A few pixels' damage at uneven offsets across the title and the background behind it.
  for (int i = 0; i < 40; ++i) {
    marker->setPosition(130 + i * 9.37f, 640 + i * 3.13f);
    EXPECT_EQ(bytesOffAfterFrame(), 0u) << "step " << i;
  }
}

TEST_F(PartialRedrawPixels, BoardSkippedUnderAnOpaqueListLeavesThePixelsOfDrawingItThere) {
  addBackground();
  auto [button, clock] = addButtonAndClock();
  // The saved-games list: its opaque background stretched to the width, a panel on it.
  eng::Extent size = eng::Engine::get().visibleSize();
  eng::Pane* list = eng::Pane::create();
  eng::ImageNode* background = eng::ImageNode::createFromFile("forshutdown/background.png");
  background->setPosition(size.width / 2, size.height / 2);
  background->setScaleX(size.width / 640);
  list->addChild(background);
  eng::ImageNode* panel = eng::ImageNode::createFromFile("forshutdown/bg_load_game.png");
  panel->setPosition(size.width / 2, size.height / 2);
  list->addChild(panel);
  background->setOpaque(true);
  stage()->addChild(list, 20);
  step(1.0f / 60);

  clock->setText("01:00");  // the board's clock ticks under the list
  EXPECT_EQ(bytesOffAfterFrame(), 0u);
  button->setScale(1.1f);
  EXPECT_EQ(bytesOffAfterFrame(), 0u);
  std::vector<std::uint8_t> skipped = pixels();
  background->setOpaque(false);
  eng::Engine::get().draw();
  EXPECT_TRUE(skipped == pixels()) << "the list does not hide every pixel of the board";
  background->setOpaque(true);
  list->setPosition(size.width / 3, 0);  // sliding away shows the board again
  EXPECT_EQ(bytesOffAfterFrame(), 0u);
}

TEST_F(PartialRedrawPixels, CellLooksAfterSettlingAreDrawnAsFromTheFreshlyDecodedAtlas) {
  ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("gameDecorate/gameDecorate0.plist"));
  addBackground();
  // Two cells of a pixel different width apart, resting green, as the board lays them out.
  std::vector<eng::ImageNode*> cells;
  for (float x : {100.0f, 166.6f, 233.3f}) {
    eng::ImageNode* cell = eng::ImageNode::createFromFrame("bg_green_center.png");
    cell->setPosition(x, 500.4f);
    stage()->addChild(cell);
    cells.push_back(cell);
  }
  step(1.0f / 60);
  // The player thinks: the whole atlas goes, the band of cell looks stays.
  renderer().settle();
  ASSERT_GT(renderer().cutOutBytes(), 0u);
  // A tap selects a cell: a look the screen has not shown yet, at each cell's own size.
  for (eng::ImageNode* cell : cells) cell->setFrame("bg_select_frame_corner_2.png");
  EXPECT_EQ(bytesOffAfterFrame(), 0u);
  std::vector<std::uint8_t> fromBand = pixels();

  // The same screen from scratch: another screen's whole frame and a settle drop every copy and
  // band of the atlas, so drawing the cells again decodes the file.
  std::vector<bool> shown;
  for (eng::Node* child : stage()->children()) {
    shown.push_back(child->visible());
    child->setVisible(false);
  }
  eng::Engine::get().draw();
  renderer().settle();
  EXPECT_EQ(renderer().cutOutBytes(), 0u);
  std::size_t i = 0;
  for (eng::Node* child : stage()->children()) child->setVisible(shown[i++]);
  eng::Engine::get().draw();
  EXPECT_TRUE(fromBand == pixels()) << "a look scaled from the kept band differs from one scaled from the file";
}

}  // namespace
