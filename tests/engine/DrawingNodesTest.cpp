// Sprites, atlases, labels, colour rectangles, the scroll pane and the JSON dump of the tree.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageCache.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/core/Texture.h"

namespace enginetest {
namespace {

using Calls = std::vector<FakeRenderer::Call>;

// Checks drawing nodes against a recording renderer. SetUp registers one 256 x 128 sheet holding
// two frames, btn_ok.png at 60 x 40 and btn_no.png at 30 x 20, and the tests take their expected
// numbers from those sizes. A typical test puts nodes on the stage, draws a frame through
// drawFrame and compares the recorded calls with rectangles worked out by hand. The atlas cache,
// image cache, log capture and input router are shared, so tests that loop over cases undo or
// restart what the next case would otherwise see.
class DrawingNodes : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    renderer_.setImageSize("btn0.png", 256, 128);
    writeAtlas("btn/btn0.plist", "btn0.png",
               {{"btn_ok.png", {{0, 0}, {60, 40}}}, {"btn_no.png", {{60, 0}, {30, 20}}}});
    ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("btn/btn0.plist"));
  }
  // Forces the frame, so it draws even when nothing changed. The result refers to the renderer's
  // own list, which is cleared when the next drawing begins; read it before drawing again.
  const Calls& drawFrame() {
    eng::Engine::get().frame(1.0f / 60, true);
    return renderer_.calls;
  }
};

TEST_F(DrawingNodes, SpriteFromAFrameTakesTheFrameSizeAndDrawsFromTheAtlasImage) {
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  s->setPosition(100, 100);
  stage()->addChild(s);
  EXPECT_EQ(s->contentSize(), (eng::Extent{60, 40}));
  EXPECT_TRUE(s->showsFrame());
  EXPECT_EQ(s->texture()->width(), 256);
  ASSERT_TRUE(s->setFrame("btn_no.png"));
  EXPECT_EQ(s->contentSize(), (eng::Extent{30, 20}));
  const Calls& calls = drawFrame();
  ASSERT_EQ(calls.size(), 1u);
  // The recorded source is a full path whose folder varies, so only its last 12 characters, the
  // length of btn/btn0.png, are compared.
  EXPECT_EQ(calls[0].source.substr(calls[0].source.size() - 12), "btn/btn0.png");
  // The sprite's position is its centre by default: 100 - 30 / 2 = 85 and 100 - 20 / 2 = 90.
  EXPECT_EQ(calls[0].world, (eng::Rect{{85, 90}, {30, 20}}));
}

TEST_F(DrawingNodes, RemovingAnAtlasKeepsTheTextureOfASpriteStillShowingIt) {
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  stage()->addChild(s);
  // Both caches let go of the sheet here, which leaves the sprite as its only owner.
  eng::AtlasCache::shared().removeAtlas("btn/btn0.plist");
  EXPECT_EQ(eng::AtlasCache::shared().find("btn_ok.png"), nullptr);
  EXPECT_FALSE(eng::ImageCache::shared().contains("btn/btn0.png"));
  EXPECT_EQ(s->texture()->referenceCount(), 1);  // the sprite's own
  EXPECT_EQ(drawFrame().size(), 1u);             // drawing reads the texture: freed memory would show here
  EXPECT_EQ(renderer_.liveTextures(), 1);
  s->removeFromParent();
  // A removed node may live until the end of the frame, so a frame has to pass before the texture
  // count can reach zero.
  frames(1);
  EXPECT_EQ(renderer_.liveTextures(), 0);
  // The atlas can come back after removal.
  EXPECT_TRUE(eng::AtlasCache::shared().addAtlas("btn/btn0.plist"));
  EXPECT_NE(eng::AtlasCache::shared().find("btn_ok.png"), nullptr);
}

// A screen's atlases are read first and their images decoded side by side: only the images not
// loaded yet are asked for, and an atlas that cannot be read leaves the others added.
TEST_F(DrawingNodes, AtlasesAddedTogetherDecodeTheirNewImagesAheadAndAddWhatTheyCan) {
  renderer_.setImageSize("pad0.png", 64, 64);
  writeAtlas("pad/pad0.plist", "pad0.png", {{"pad_1.png", {{0, 0}, {20, 20}}}});
  // Starting a capture drops the lines caught before it, so the count below covers just this call.
  eng::Log::startCapture();
  // One unreadable atlas makes the whole result false, even though the other two end up usable.
  // False therefore does not mean that nothing was added.
  EXPECT_FALSE(eng::AtlasCache::shared().addAtlases({"btn/btn0.plist", "pad/pad0.plist", "none/none0.plist"}));
  ASSERT_EQ(renderer_.prefetched.size(), 1u) << "btn0.png is loaded already";
  EXPECT_EQ(std::filesystem::path(renderer_.prefetched[0]).filename(), "pad0.png");
  EXPECT_TRUE(std::filesystem::path(renderer_.prefetched[0]).is_absolute());
  EXPECT_NE(eng::AtlasCache::shared().find("pad_1.png"), nullptr);
  EXPECT_NE(eng::AtlasCache::shared().find("btn_ok.png"), nullptr);
  EXPECT_EQ(logLinesWith("none0.plist"), 1);
  EXPECT_TRUE(eng::AtlasCache::shared().addAtlases({"btn/btn0.plist", "pad/pad0.plist"}));
  // The renderer's list of prefetched paths grows and is never cleared, so a size still at 1 shows
  // that the second call asked for nothing.
  EXPECT_EQ(renderer_.prefetched.size(), 1u) << "nothing new to decode";
}

// Each way of asking for missing art must still return a node that can be added and drawn, so
// callers need no null check. The single log line is counted after a drawn frame, which also
// catches a node that would complain again while drawing.
TEST_F(DrawingNodes, MissingArtLogsOneLineAndGivesAnEmptyNode) {
  struct Case {
    const char* what;
    const char* name;
    eng::Node* (*make)(const char*);
  };
  const Case cases[] = {
      {"file", "nowhere.png", [](const char* n) -> eng::Node* { return eng::ImageNode::createFromFile(n); }},
      {"frame", "btn_gone.png", [](const char* n) -> eng::Node* { return eng::ImageNode::createFromFrame(n); }},
      {"atlas", "none.plist",
       [](const char* n) -> eng::Node* {
         // Loading an atlas gives no node, so an empty one stands in and lets this case pass
         // through the same checks as the others.
         EXPECT_FALSE(eng::AtlasCache::shared().addAtlas(n));
         return eng::ImageNode::createEmpty();
       }},
      {"button frame", "btn_lost.png",
       [](const char* n) -> eng::Node* { return eng::Button::createFromFrame(n, nullptr); }},
  };
  for (const Case& c : cases) {
    eng::Log::startCapture();
    eng::Node* node = c.make(c.name);
    ASSERT_NE(node, nullptr) << c.what;
    EXPECT_EQ(node->contentSize(), (eng::Extent{0, 0})) << c.what;
    stage()->addChild(node);
    drawFrame();
    EXPECT_EQ(logLinesWith(c.name), 1) << c.what;
    // Counting all captured lines as well as those with the name catches a second message that
    // leaves the name out.
    EXPECT_EQ(eng::Log::captured().size(), 1u) << c.what;
  }
  // The nodes of all four cases are still on the stage, so the last frame alone covers them all.
  EXPECT_TRUE(renderer_.drawnImages().empty());
}

// The new frame has to be found before anything on the sprite is changed; otherwise a failed call
// would leave a name and a size that do not belong together.
TEST_F(DrawingNodes, FailedFrameChangeLeavesTheSpriteAsItWas) {
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  EXPECT_FALSE(s->setFrame("btn_gone.png"));
  EXPECT_EQ(s->imageName(), "btn_ok.png");
  EXPECT_EQ(s->contentSize(), (eng::Extent{60, 40}));
}

// The board gives every cell its look again after each move; only the cells whose look changed
// may be drawn again, or one digit redraws the whole grid.
TEST_F(DrawingNodes, GivingAnImageTheLookItAlreadyShowsLeavesNothingToDraw) {
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  s->setPosition(100, 100);
  stage()->addChild(s);
  // Adding the sprite marks the tree as changed. Drawing once clears that, so the first case
  // starts from a settled tree.
  drawFrame();
  // The cases run in order on one sprite, and each starts from the look the one before it left.
  // Moving one changes what the word same refers to.
  const struct {
    const char* what;
    std::function<bool()> give;
    bool changes;
  } cases[] = {
      {"the same frame", [s] { return s->setFrame("btn_ok.png"); }, false},
      {"another frame", [s] { return s->setFrame("btn_no.png"); }, true},
      {"that frame again", [s] { return s->setFrame("btn_no.png"); }, false},
      {"a part of it", [s] { return s->setFramePart("btn_no.png", eng::Rect{{0, 0}, {10, 10}}); }, true},
      {"the same part", [s] { return s->setFramePart("btn_no.png", eng::Rect{{0, 0}, {10, 10}}); }, false},
  };
  for (const auto& c : cases) {
    // Giving the look already shown counts as success, so the result does not tell whether
    // anything changed.
    ASSERT_TRUE(c.give()) << c.what;
    // The flag has to be read before drawFrame, which clears it for the next case.
    EXPECT_EQ(eng::Engine::get().dirty(), c.changes) << c.what;
    drawFrame();
  }
}

TEST_F(DrawingNodes, APartOfAFrameDrawsOnlyThosePixelsAtTheirNaturalSize) {
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  // With the anchor in the corner and the position left at zero, the drawn rectangle starts at 0,
  // 0 and its size can be read off directly.
  s->setAnchor(eng::Point2{0, 0});
  stage()->addChild(s);
  ASSERT_TRUE(s->setFramePart("btn_no.png", eng::Rect{{10, 5}, {15, 10}}));
  EXPECT_EQ(s->contentSize(), (eng::Extent{15, 10}));
  EXPECT_EQ(s->imageName(), "btn_no.png");
  const Calls& calls = drawFrame();
  ASSERT_EQ(calls.size(), 1u);
  // btn_no.png starts at x 60 on the sheet, so a part starting at 10, 5 is read from 70, 5.
  EXPECT_EQ(calls[0].from, (eng::Rect{{70, 5}, {15, 10}})) << "the part is taken inside the frame, not the sheet";
  EXPECT_EQ(calls[0].world, (eng::Rect{{0, 0}, {15, 10}}));
}

TEST_F(DrawingNodes, APartNotInsideItsFrameIsRefusedAndTheSpriteStaysAsItWas) {
  // Measured against the 30 x 20 frame: one starts left of it, one is 31 wide, one ends at 15 + 6
  // = 21 and one has no width. The first three would read pixels next to the frame on the sheet.
  const eng::Rect parts[] = {
      {{-1, 0}, {10, 10}}, {{0, 0}, {31, 10}}, {{0, 15}, {10, 6}}, {{5, 5}, {0, 10}},
  };
  for (const eng::Rect& part : parts) {
    eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
    // The capture is not restarted between parts, so the lines are compared with the count before
    // the call.
    const int before = logLinesWith("not inside the frame btn_no.png");
    EXPECT_FALSE(s->setFramePart("btn_no.png", part)) << part.origin.x << "," << part.origin.y;
    EXPECT_EQ(s->imageName(), "btn_ok.png");
    EXPECT_EQ(s->contentSize(), (eng::Extent{60, 40}));
    EXPECT_EQ(logLinesWith("not inside the frame btn_no.png"), before + 1);
  }
  // An unknown frame name must fail as harmlessly as a bad part, even though this part would fit
  // in almost any frame.
  eng::ImageNode* s = eng::ImageNode::createFromFrame("btn_ok.png");
  EXPECT_FALSE(s->setFramePart("btn_gone.png", eng::Rect{{0, 0}, {1, 1}}));
  EXPECT_EQ(s->imageName(), "btn_ok.png");
}

TEST_F(DrawingNodes, AtlasFramesOutsideTheirImageAreRefusedWithALogLine) {
  struct Case {
    const char* what;
    const char* name;
    eng::Rect rect;
  };
  // The image is 256 x 128, so 250 + 10 = 260 passes the right edge and 120 + 10 = 130 the bottom
  // one. Negative sizes need a check of their own, because their far edge can still lie within the
  // image.
  const Case cases[] = {
      {"negative width", "odd.png", {{0, 0}, {-5, 40}}},
      {"negative height", "odd.png", {{0, 0}, {40, -1}}},
      {"two billion wide", "odd.png", {{0, 0}, {2000000000, 40}}},
      {"two billion high", "odd.png", {{0, 0}, {40, 2000000000}}},
      {"past the right edge", "odd.png", {{250, 0}, {10, 10}}},
      {"past the bottom edge", "odd.png", {{0, 120}, {10, 10}}},
      {"left of the image", "odd.png", {{-1, 0}, {10, 10}}},
      // A frame of the atlas loaded first keeps its place.
      {"an earlier frame's name", "btn_ok.png", {{0, 0}, {-60, 40}}},
  };
  renderer_.setImageSize("odd0.png", 256, 128);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case gives every atlas its own path, so none is taken for one already
    // loaded.
    const std::string atlas = "odd" + std::to_string(++n) + "/odd0.plist";
    const std::string name = c.name;
    writeAtlas(atlas, "odd0.png", {{name, c.rect}, {"whole.png", {{0, 0}, {256, 128}}}});
    eng::Log::startCapture();
    // A refused frame does not fail the atlas: the call succeeds and the log is the only sign of
    // the loss.
    EXPECT_TRUE(eng::AtlasCache::shared().addAtlas(atlas));
    EXPECT_EQ(logLinesWith("frame " + name + " at "), 1);
    // One refusal in total also proves that whole.png, which covers exactly 256 x 128, is
    // accepted: touching the edges is allowed.
    EXPECT_EQ(logLinesWith("refused"), 1);
    EXPECT_NE(eng::AtlasCache::shared().find("whole.png"), nullptr) << "the atlas's sound frames load";
    const eng::Frame* kept = eng::AtlasCache::shared().find(name);
    if (name == "btn_ok.png") {
      ASSERT_NE(kept, nullptr);
      // The refused frame must not overwrite or remove the entry of the same name, so both its
      // width and its owning atlas are still those from SetUp.
      EXPECT_EQ(kept->w, 60);
      EXPECT_EQ(kept->atlas, "btn/btn0.plist");
    } else {
      EXPECT_EQ(kept, nullptr);
    }
    // Takes whole.png out again, so that finding it in the next case proves that case's own atlas
    // supplied it.
    eng::AtlasCache::shared().removeAtlas(atlas);
  }
}

TEST_F(DrawingNodes, LabelSizeIsTheRenderedTextsRightAfterEveryChange) {
  struct Case {
    const char* text;
    float size;
    eng::Extent expected;
  };
  // The renderer gives 10 pixels per code point of the longest line and the font size per line.
  // Three Chinese characters are nine bytes but 30 wide, an empty text keeps one line's height,
  // and "ab\nabcd" is 4 x 10 wide and 2 x 10 high.
  const Case cases[] = {
      {"12:34", 30, {50, 30}},
      {"入门级", 36, {30, 36}},
      {"", 20, {0, 20}},
      {"ab\nabcd", 10, {40, 20}},
  };
  // One label serves all cases, so a size kept from an earlier text or font size would show up as
  // a wrong result.
  eng::TextNode* label = eng::TextNode::createWithSystemFont("x", "Arial", 12);
  for (const Case& c : cases) {
    label->setText(c.text);
    label->setFontSize(c.size);
    EXPECT_EQ(label->contentSize(), c.expected) << c.text;
  }
}

TEST_F(DrawingNodes, LabelRendersAgainOnlyWhenItsTextFontSizeOrColourChanges) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont("00:00", "", 30);
  stage()->addChild(label);
  drawFrame();
  ASSERT_EQ(label->renderCount(), 1);
  struct Step {
    const char* what;
    void (*change)(eng::TextNode*);
    int renders;
  };
  // The steps build on each other. The same-colour step also relies on a new label being white.
  const Step steps[] = {
      {"same text", [](eng::TextNode* l) { l->setText("00:00"); }, 0},
      {"new text", [](eng::TextNode* l) { l->setText("00:01"); }, 1},
      {"same colour", [](eng::TextNode* l) { l->setColor({255, 255, 255}); }, 0},
      {"new colour", [](eng::TextNode* l) { l->setColor({255, 0, 0}); }, 1},
      {"new size", [](eng::TextNode* l) { l->setFontSize(20); }, 1},
      {"moved", [](eng::TextNode* l) { l->setPosition(5, 5); }, 0},
      {"three changes, one rendering",
       [](eng::TextNode* l) {
         l->setText("9");
         l->setColor({0, 103, 50});
         l->setFontSize(48);
       },
       1},
  };
  for (const Step& s : steps) {
    int before = label->renderCount();
    s.change(label);
    drawFrame();
    // Asking for the size after the frame must reuse that frame's rendering, or the count below
    // would be one too high.
    label->contentSize();
    EXPECT_EQ(label->renderCount() - before, s.renders) << s.what;
  }
  EXPECT_EQ(renderer_.lastStyle.color, (eng::Rgb{0, 103, 50}));
}

// A missing font file is not taken for a system family of that name: the renderer gets the file's
// name and draws it with its stand-in for font files the resources lack.
TEST_F(DrawingNodes, LabelWithAFontFileRendersWithItsPathOrLeavesAMissingOneToTheRenderer) {
  writeFile("fonts/Game.ttf", "ttf");
  eng::TextNode* withFile = eng::TextNode::createWithFontFile("7", "fonts/Game.ttf", 40);
  // Asking for the size forces a rendering; until then the renderer has not seen this label's
  // style.
  withFile->contentSize();
  EXPECT_TRUE(renderer_.lastStyle.fontIsFile);
  EXPECT_NE(renderer_.lastStyle.font.find("fonts/Game.ttf"), std::string::npos);
  eng::TextNode* missing = eng::TextNode::createWithFontFile("7", "fonts/Missing.ttf", 40);
  EXPECT_EQ(missing->contentSize(), (eng::Extent{10, 40}));
  EXPECT_TRUE(renderer_.lastStyle.fontIsFile);
  EXPECT_EQ(renderer_.lastStyle.font, "fonts/Missing.ttf");
}

TEST_F(DrawingNodes, LabelWhoseFontCannotOpenIsEmptyAndLogsOnce) {
  renderer_.failFont("Broken");
  eng::TextNode* label = eng::TextNode::createWithSystemFont("abc", "Broken", 20);
  stage()->addChild(label);
  // The failed rendering is first met here and the frame below meets the label again. A single log
  // line shows that the failure is remembered, not retried.
  EXPECT_EQ(label->contentSize(), (eng::Extent{0, 0}));
  drawFrame();
  EXPECT_EQ(logLinesWith("Broken"), 1);
}

TEST_F(DrawingNodes, FilledRectFillsItsSizeInItsColour) {
  eng::FilledRect* bar = eng::FilledRect::create({0, 255, 0, 200}, {0, 2});
  bar->setPosition(0, 800);
  stage()->addChild(bar);
  EXPECT_TRUE(drawFrame().empty());  // zero width: nothing to fill
  bar->setContentSize({320, 2});
  const Calls& calls = drawFrame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, FakeRenderer::Call::Fill);
  // Unlike a sprite, the rectangle grows from its position as the lower left corner, so widening
  // it leaves its left end in place.
  EXPECT_EQ(calls[0].world, (eng::Rect{{0, 800}, {320, 2}}));
  EXPECT_EQ(calls[0].color, (eng::Rgba{0, 255, 0, 200}));
}

TEST_F(DrawingNodes, ScrollPaneStopsAtBothEndsAndClipsToItsView) {
  struct Case {
    float contentHeight;
    float dragBy;
    float offset;
  };
  // The offset may run from 520 - contentHeight up to 0, so 960 gives -440 to 0. Dragging starts
  // at the low end, where the top of the content shows, and +100 gives -440 + 100 = -340. Content
  // of 240 does not fill the view and stays at 520 - 240 = 280 whichever way it is dragged.
  const Case cases[] = {
      {960, +2000, 0},     // dragged up past the bottom end
      {960, -2000, -440},  // dragged down past the top end
      {960, +100, -340},   // in between, following the finger
      {240, +500, 280},    // shorter than the view: hangs from the top
      {240, -500, 280},
  };
  for (const Case& c : cases) {
    // The previous case's pane covers the same area and would otherwise still be there to take the
    // touch.
    stage()->removeAllChildren();
    eng::ScrollPane* pane = eng::ScrollPane::create({640, 520});
    pane->setPosition(0, 100);
    eng::Node* content = eng::Node::create();
    content->setContentSize({640, c.contentHeight});
    content->setPosition(0, 520 - c.contentHeight);
    pane->setContent(content);
    stage()->addChild(pane);
    auto& router = eng::InputRouter::shared();
    // The pane covers y 100 to 620, so a touch at 300 starts inside it. Later moves may leave the
    // view and still scroll.
    ASSERT_TRUE(router.touchBegan(0, {320, 300}));
    for (int i = 1; i <= 10; ++i) router.touchMoved(0, {320, 300 + c.dragBy * i / 10});
    router.touchEnded(0, {320, 300 + c.dragBy});
    EXPECT_FLOAT_EQ(pane->contentOffsetY(), c.offset) << c.contentHeight << " by " << c.dragBy;
  }
  const Calls& calls = drawFrame();
  ASSERT_FALSE(calls.empty());
  // The clip has to come before anything the content draws, or rows outside the view would show.
  // It is recorded even here, where the content is a plain node that draws nothing.
  EXPECT_EQ(calls[0].kind, FakeRenderer::Call::Clip);
  EXPECT_EQ(calls[0].world, (eng::Rect{{0, 100}, {640, 520}}));
}

TEST_F(DrawingNodes, ScrollPaneIgnoresTouchesOutsideItsViewAndHidesButtonsScrolledOut) {
  eng::ScrollPane* pane = eng::ScrollPane::create({640, 100});
  eng::Node* content = eng::Node::create();
  content->setContentSize({640, 400});
  int presses = 0;
  eng::Button* row = eng::Button::create(eng::FilledRect::create({}, {40, 40}), nullptr, [&](eng::Button*) { ++presses; });
  row->setPosition(320, 350);  // outside the view while the content sits at y 0
  content->addChild(eng::ButtonGroup::create({row}));
  pane->setContent(content);
  stage()->addChild(pane);
  auto& router = eng::InputRouter::shared();
  // The finger is right on the button's place but above the 100 high view, so neither the pane nor
  // the button may take it.
  EXPECT_FALSE(router.touchBegan(0, {320, 350}));
  router.touchEnded(0, {320, 350});
  EXPECT_EQ(presses, 0);
  // This is also the lowest offset allowed, 100 - 400 = -300, so the limit does not alter it.
  pane->setContentOffsetY(-300);  // brings the row into view at y 50
  router.touchBegan(1, {320, 50});
  router.touchEnded(1, {320, 50});
  EXPECT_EQ(presses, 1);
}

TEST_F(DrawingNodes, ScrollPaneWhoseContentWasRemovedIgnoresDrags) {
  eng::ScrollPane* pane = eng::ScrollPane::create({640, 100});
  eng::Node* content = eng::Node::create();
  content->setContentSize({640, 400});
  pane->setContent(content);
  stage()->addChild(pane);
  // Takes the content away through the general node call, not through the pane, which must notice
  // it and not keep using a node that has been freed.
  pane->removeAllChildren();
  frames(1);  // the tree no longer holds the content
  // The touch lies inside the view, so the missing content is the only reason to refuse it.
  EXPECT_FALSE(eng::InputRouter::shared().touchBegan(0, {320, 50}));
  pane->setContentOffsetY(-100);
  EXPECT_EQ(pane->contentOffsetY(), 0);
}

TEST_F(DrawingNodes, DumpListsEveryNodeWithItsFieldsAndChildrenInDrawingOrder) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont("入门级", "Arial", 36);
  label->setColor({0, 33, 105});
  label->setAnchor({0, 0.5f});
  label->setPosition(10, 500);
  eng::ImageNode* sprite = eng::ImageNode::createFromFrame("btn_ok.png");
  sprite->setVisible(false);
  sprite->setScale(2, 0.5f);
  sprite->setPosition(100, 100);
  eng::Button* button = eng::Button::createFromFrame("btn_no.png", nullptr);
  eng::ButtonGroup* menu = eng::ButtonGroup::create({button});
  menu->setEnabled(false);
  // The children are added in the order 5, -2, 1 of their z values, so a dump in the order of
  // adding would fail the checks below. The last argument is the tag.
  stage()->addChild(label, 5, 55);
  stage()->addChild(sprite, -2, 68);
  stage()->addChild(menu, 1, 53);

  nlohmann::json dump = nlohmann::json::parse(eng::dumpTreeJson(*stage()));
  EXPECT_EQ(dump["kind"], "stage");
  const auto& kids = dump["children"];
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]["kind"], "sprite");
  EXPECT_EQ(kids[0]["tag"], 68);
  EXPECT_EQ(kids[0]["z"], -2);
  EXPECT_EQ(kids[0]["visible"], false);
  EXPECT_EQ(kids[0]["image"], "btn_ok.png");
  EXPECT_EQ(kids[0]["scaleX"], 2.0);
  EXPECT_EQ(kids[0]["scaleY"], 0.5);
  // The rectangle includes the scale: 60 x 2 = 120 wide and 40 x 0.5 = 20 high, centred on 100,
  // 100. The sprite is hidden and is listed all the same.
  EXPECT_EQ(kids[0]["rect"], (nlohmann::json{{"x", 40}, {"y", 90}, {"w", 120}, {"h", 20}}));
  EXPECT_EQ(kids[1]["kind"], "menu");
  EXPECT_EQ(kids[1]["enabled"], false);
  EXPECT_EQ(kids[1]["children"][0]["kind"], "button");
  // Disabling the menu does not reach into its buttons; the dump shows each node's own flag, not
  // the combined effect.
  EXPECT_EQ(kids[1]["children"][0]["enabled"], true);
  EXPECT_EQ(kids[2]["kind"], "label");
  EXPECT_EQ(kids[2]["text"], "入门级");
  EXPECT_EQ(kids[2]["color"], (nlohmann::json{0, 33, 105}));
  // The anchor 0, 0.5 puts the left edge at x 10 and the middle at y 500, so the bottom is 500 -
  // 36 / 2 = 482.
  EXPECT_EQ(kids[2]["rect"], (nlohmann::json{{"x", 10}, {"y", 482}, {"w", 30}, {"h", 36}}));
}

}  // namespace
}  // namespace enginetest
