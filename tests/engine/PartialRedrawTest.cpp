// Frames that draw only what changed: which rectangles a change damages, and when a whole frame is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Pane.h"
#include "engine/core/Ref.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"

namespace enginetest {
namespace {

// The fake backend, as one that keeps its pixels between frames: records whole frames and areas.
class KeepingRenderer : public FakeRenderer {
 public:
  bool keepsFrame() const override { return true; }
  void begin(eng::Rgba clear) override {
    FakeRenderer::begin(clear);
    whole = true;
  }
  void beginArea(eng::Rgba, const eng::Rect& area) override { areas.push_back(area); }
  void reset() {
    calls.clear();
    areas.clear();
    whole = false;
  }
  bool whole = false;
  std::vector<eng::Rect> areas;
};

class PartialRedraw : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    eng::Engine::get().setRenderer(&keeping_);
    // A screen-filling background under everything, as every screen of the game has.
    keeping_.setImageSize("background.png", 640, 960);
    writeFile("background.png", "");
    eng::ImageNode* background = eng::ImageNode::createFromFile("background.png");
    background->setPosition(320, 480);
    stage()->addChild(background, -1);
  }
  void TearDown() override {
    CoreFixture::TearDown();
    EXPECT_EQ(keeping_.liveTextures(), 0);
  }
  // Runs one frame and tells whether it drew.
  bool frame() {
    keeping_.reset();
    return eng::Engine::get().frame(1.0f / 60);
  }
  static bool contains(const eng::Rect& outer, const eng::Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
  }
  float areaSum() const {
    float sum = 0;
    for (const eng::Rect& r : keeping_.areas) sum += r.size.width * r.size.height;
    return sum;
  }

  KeepingRenderer keeping_;
};

TEST_F(PartialRedraw, ClockTickRedrawsOnlyTheLabelsOldAndNewText) {
  eng::TextNode* clock = eng::TextNode::createWithSystemFont("0:09", "", 20);
  clock->setPosition(100, 900);
  stage()->addChild(clock);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(keeping_.whole);  // the first frame is drawn whole
  eng::Rect before = clock->boundingBox();
  clock->setText("0:10");  // one character wider, still centred
  ASSERT_TRUE(frame());
  EXPECT_FALSE(keeping_.whole);
  ASSERT_EQ(keeping_.areas.size(), 1u);
  EXPECT_TRUE(contains(keeping_.areas[0], before));
  EXPECT_TRUE(contains(keeping_.areas[0], clock->boundingBox()));
  EXPECT_LE(areaSum(), 50.0f * 20);
  // The area's pass drew the background behind the label and the label, nothing else.
  EXPECT_EQ(keeping_.drawnImages(), (std::vector<std::string>{"background.png", "text:0:10"}));
  EXPECT_FALSE(frame());  // nothing changed since
}

TEST_F(PartialRedraw, ChangesDamageWhereTheNodesWereAndWhereTheyAreNow) {
  struct Case {
    const char* what;
    void (*change)(eng::Node* parent, eng::FilledRect* child);
    std::vector<eng::Rect> mustCover;
  };
  // A plain node (draws nothing itself) at (100, 100) holding a 20 x 20 square at its origin.
  const Case cases[] = {
      {"parent moved", [](eng::Node* p, eng::FilledRect*) { p->setPosition(400, 700); },
       {{{100, 100}, {20, 20}}, {{400, 700}, {20, 20}}}},
      {"child recoloured", [](eng::Node*, eng::FilledRect* c) { c->setColor({1, 2, 3, 255}); }, {{{100, 100}, {20, 20}}}},
      {"child hidden", [](eng::Node*, eng::FilledRect* c) { c->setVisible(false); }, {{{100, 100}, {20, 20}}}},
      {"child removed", [](eng::Node*, eng::FilledRect* c) { c->removeFromParent(); }, {{{100, 100}, {20, 20}}}},
      {"child scaled", [](eng::Node*, eng::FilledRect* c) { c->setScale(2); }, {{{100, 100}, {40, 40}}}},
      {"a sibling added", [](eng::Node* p, eng::FilledRect*) { p->addChild(eng::FilledRect::create({}, {5, 5}), 0); },
       {{{100, 100}, {5, 5}}}},
  };
  for (const Case& c : cases) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 100);
    eng::FilledRect* child = eng::FilledRect::create({200, 0, 0, 255}, {20, 20});
    parent->addChild(child);
    stage()->addChild(parent);
    frame();
    c.change(parent, child);
    ASSERT_TRUE(frame()) << c.what;
    EXPECT_FALSE(keeping_.whole) << c.what;
    for (const eng::Rect& r : c.mustCover) {
      bool covered = false;
      for (const eng::Rect& a : keeping_.areas) covered = covered || contains(a, r);
      EXPECT_TRUE(covered) << c.what << ": " << r.origin.x << "," << r.origin.y;
    }
    // Moving a small thing far away is two small passes, not the band between them.
    EXPECT_LE(areaSum(), 2 * 40.0f * 40) << c.what;
    parent->removeFromParent();
    frame();
  }
}

// A hint card shows as one node holding a card in one corner and a mark on a house far from it:
// showing it and taking it away draw those two places, not the square that holds both.
TEST_F(PartialRedraw, ASubtreeShownOrTakenAwayDamagesEachOfItsNodesNotTheRectangleAroundThem) {
  const eng::Rect card{{20, 40}, {200, 100}}, mark{{500, 800}, {60, 60}};
  eng::Node* hint = eng::Node::create();
  const eng::Ref<eng::Node> keep(hint);  // off the stage between the steps
  for (const eng::Rect& r : {card, mark}) {
    eng::FilledRect* part = eng::FilledRect::create({0, 0, 200, 255}, r.size);
    part->setAnchor({0, 0});
    part->setPosition(r.origin.x, r.origin.y);
    hint->addChild(part);
  }
  frame();
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"shown", [&] { stage()->addChild(hint); }},
      {"taken away", [&] { hint->removeFromParent(); }},
  };
  for (const auto& step : steps) {
    step.change();
    ASSERT_TRUE(frame()) << step.what;
    EXPECT_FALSE(keeping_.whole) << step.what;
    for (const eng::Rect& r : {card, mark}) {
      EXPECT_TRUE(std::any_of(keeping_.areas.begin(), keeping_.areas.end(),
                              [&](const eng::Rect& a) { return contains(a, r); }))
          << step.what << ": " << r.origin.x << "," << r.origin.y;
    }
    EXPECT_LE(areaSum(), 200.0f * 100 + 60 * 60 + 1) << step.what;
  }
}

TEST_F(PartialRedraw, ChangeOfAHiddenNodeDrawsNothing) {
  eng::Node* panel = eng::Node::create();
  panel->setVisible(false);
  eng::FilledRect* inside = eng::FilledRect::create({}, {50, 50});
  panel->addChild(inside);
  stage()->addChild(panel);
  frame();
  inside->setPosition(200, 200);
  EXPECT_FALSE(frame());
  EXPECT_TRUE(keeping_.areas.empty());
}

TEST_F(PartialRedraw, ScrolledContentIsDamagedOnlyInsideItsView) {
  eng::ScrollPane* pane = eng::ScrollPane::create({300, 200});
  pane->setPosition(100, 300);
  eng::FilledRect* content = eng::FilledRect::create({0, 0, 200, 255}, {300, 2000});
  pane->setContent(content);
  pane->setContentOffsetY(-1000);
  stage()->addChild(pane);
  frame();
  pane->setContentOffsetY(-900);
  ASSERT_TRUE(frame());
  ASSERT_EQ(keeping_.areas.size(), 1u);
  EXPECT_EQ(keeping_.areas[0], (eng::Rect{{100, 300}, {300, 200}}));
}

TEST_F(PartialRedraw, WholeFramesAfterAViewChangeOrWhenMostOfTheScreenChanged) {
  eng::FilledRect* big = eng::FilledRect::create({}, {600, 900});
  stage()->addChild(big);
  frame();
  big->setColor({9, 9, 9, 255});
  ASSERT_TRUE(frame());
  EXPECT_TRUE(keeping_.whole);
  eng::Engine::get().setDesignResolution({640, 960}, eng::FitPolicy::ShowAll);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(keeping_.whole);
  EXPECT_TRUE(eng::Engine::get().frame(1.0f / 60, true));  // forced frames are whole too
}

TEST_F(PartialRedraw, DamageOffTheViewIsNotDrawn) {
  // The board slides off to the right of the screen on Home.
  eng::FilledRect* board = eng::FilledRect::create({}, {100, 100});
  board->setPosition(700, 100);
  stage()->addChild(board);
  frame();
  board->setPosition(800, 100);
  EXPECT_FALSE(frame());
}

TEST_F(PartialRedraw, AFrameMeasuresOnlyTheNodesThatChangedWithWhatTheyHold) {
  struct Scene {
    eng::Node* board;
    eng::FilledRect* cell;
    eng::TextNode* clock;
    eng::TextNode* hiddenLabel;
  };
  struct Case {
    const char* what;
    void (*change)(const Scene& scene);
    long measured;  // nodes whose drawn rectangle the frame brings up to date
    bool draws;
  };
  const Case cases[] = {
      {"the clock ticked", [](const Scene& s) { s.clock->setText("0:10"); }, 1, true},
      {"the clock ticked twice before the frame",
       [](const Scene& s) {
         s.clock->setText("0:10");
         s.clock->setText("0:11");
       },
       1, true},
      {"one cell recoloured", [](const Scene& s) { s.cell->setColor({1, 2, 3, 255}); }, 1, true},
      {"the board moved", [](const Scene& s) { s.board->setPosition(30, 50); }, 82, true},
      {"a cell recoloured and its board moved",
       [](const Scene& s) {
         s.cell->setColor({1, 2, 3, 255});
         s.board->setPosition(30, 50);
       },
       82, true},
      {"a label of a hidden panel changed", [](const Scene& s) { s.hiddenLabel->setText("later"); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One screen: a board of 81 cells, the clock beside it and a hidden panel with a label.
    eng::Node* screen = eng::Node::create();
    stage()->addChild(screen);
    Scene scene{eng::Node::create(), nullptr, eng::TextNode::createWithSystemFont("0:09", "", 20), nullptr};
    scene.board->setPosition(20, 40);
    for (int i = 0; i < 81; ++i) {
      eng::FilledRect* cell = eng::FilledRect::create({200, 200, 200, 255}, {30, 30});
      cell->setPosition(static_cast<float>(i % 9 * 32), static_cast<float>(i / 9 * 32));
      scene.board->addChild(cell);
      if (i == 40) scene.cell = cell;
    }
    screen->addChild(scene.board);
    scene.clock->setPosition(500, 900);
    screen->addChild(scene.clock);
    eng::Node* panel = eng::Node::create();
    panel->setVisible(false);
    scene.hiddenLabel = eng::TextNode::createWithSystemFont("now", "", 20);
    panel->addChild(scene.hiddenLabel);
    screen->addChild(panel);
    ASSERT_TRUE(frame());
    c.change(scene);
    EXPECT_EQ(frame(), c.draws);
    EXPECT_FALSE(keeping_.whole);
    EXPECT_EQ(eng::Engine::get().nodesMeasured(), c.measured);
    screen->removeFromParent();
    frame();
  }
}

TEST_F(PartialRedraw, ChangesMeasuredOnTheirOwnAreStillDamagedWhereTheNodesAreLater) {
  struct Case {
    const char* what;
    // Two steps, a frame after each, on a plain node at (100, 100) holding a 20 x 20 square.
    void (*first)(eng::Node* parent, eng::FilledRect* square);
    void (*then)(eng::Node* parent, eng::FilledRect* square);
    eng::Rect mustCover;
  };
  const Case cases[] = {
      {"the square moved away, then its parent removed",
       [](eng::Node*, eng::FilledRect* sq) { sq->setPosition(400, 600); },
       [](eng::Node* p, eng::FilledRect*) { p->removeFromParent(); }, {{500, 700}, {20, 20}}},
      {"the square moved while its parent was hidden, then the parent shown",
       [](eng::Node* p, eng::FilledRect* sq) {
         p->setVisible(false);
         sq->setPosition(400, 600);
       },
       [](eng::Node* p, eng::FilledRect*) { p->setVisible(true); }, {{500, 700}, {20, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held, so a case that removes the parent may still look at it.
    const eng::Ref<eng::Node> parent(eng::Node::create());
    parent->setPosition(100, 100);
    eng::FilledRect* square = eng::FilledRect::create({200, 0, 0, 255}, {20, 20});
    parent->addChild(square);
    stage()->addChild(parent.get());
    frame();
    c.first(parent.get(), square);
    frame();
    c.then(parent.get(), square);
    ASSERT_TRUE(frame());
    bool covered = false;
    for (const eng::Rect& a : keeping_.areas) covered = covered || contains(a, c.mustCover);
    EXPECT_TRUE(covered);
    parent->removeFromParent();
    frame();
  }
}

// A full-screen list over the board, as the saved-games list lies over the board and the menu.
class Occlusion : public PartialRedraw {
 protected:
  void SetUp() override {
    PartialRedraw::SetUp();
    writeFile("board.png", "");
    writeFile("list.png", "");
    writeFile("badge.png", "");
    keeping_.setImageSize("list.png", 640, 960);
    board = eng::ImageNode::createFromFile("board.png");
    board->setPosition(300, 400);
    stage()->addChild(board);
    list = eng::Pane::create();
    eng::ImageNode* art = eng::ImageNode::createFromFile("list.png");
    art->setPosition(320, 480);
    list->addChild(art);
    list->setOpaque(true);
  }
  bool drew(const std::string& image) const {
    std::vector<std::string> images = keeping_.drawnImages();
    return std::find(images.begin(), images.end(), image) != images.end();
  }
  eng::ImageNode* board = nullptr;
  eng::Pane* list = nullptr;
};

TEST_F(Occlusion, OnlyAVisibleOpaqueNodeCoveringTheWholeViewHidesWhatIsDrawnBeforeIt) {
  struct Case {
    const char* what;
    void (*arrange)(eng::Stage* stage, eng::Pane* list);
    bool hides;
  };
  const Case cases[] = {
      {"opaque over the view", [](eng::Stage* s, eng::Pane* l) { s->addChild(l, 20); }, true},
      {"not declared opaque",
       [](eng::Stage* s, eng::Pane* l) {
         l->setOpaque(false);
         s->addChild(l, 20);
       },
       false},
      {"one unit short of the left edge",
       [](eng::Stage* s, eng::Pane* l) {
         l->setPosition(1, 0);
         s->addChild(l, 20);
       },
       false},
      {"clipped by a smaller view",
       [](eng::Stage* s, eng::Pane* l) {
         eng::ScrollPane* pane = eng::ScrollPane::create({640, 500});
         pane->setContent(l);
         s->addChild(pane, 20);
       },
       false},
      {"under the screen's background", [](eng::Stage* s, eng::Pane* l) { s->addChild(l, -2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.arrange(stage(), list);
    eng::ImageNode* badge = eng::ImageNode::createFromFile("badge.png");
    badge->setPosition(100, 100);
    stage()->addChild(badge, 30);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(keeping_.whole);
    EXPECT_EQ(drew("board.png"), !c.hides);
    EXPECT_EQ(drew("background.png"), !c.hides);
    EXPECT_TRUE(drew("list.png"));
    EXPECT_TRUE(drew("badge.png"));  // drawn after the list, so on top of it
  }
}

TEST_F(Occlusion, HiddenNodesKeepTheirPlaceInTheDrawingOrderForTouches) {
  stage()->addChild(list, 20);
  ASSERT_TRUE(frame());
  ASSERT_FALSE(drew("board.png"));
  EXPECT_LT(board->drawOrder(), list->drawOrder());
  // The board added after the list is numbered by the pass that hid it.
  eng::ImageNode* late = eng::ImageNode::createFromFile("board.png");
  stage()->addChild(late, 10);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(drew("board.png"));
  EXPECT_GT(late->drawOrder(), board->drawOrder());
  EXPECT_LT(late->drawOrder(), list->drawOrder());
}

TEST_F(Occlusion, ChangesUnderTheListRedrawTheListThereAndTheBoardAgainOnceItSlidesAway) {
  stage()->addChild(list, 20);
  ASSERT_TRUE(frame());
  board->setScale(1.1f);  // a pulse under the list
  ASSERT_TRUE(frame());
  EXPECT_FALSE(keeping_.whole);
  ASSERT_EQ(keeping_.areas.size(), 1u);
  EXPECT_FALSE(drew("board.png"));
  EXPECT_TRUE(drew("list.png"));
  list->setPosition(640, 0);  // Back slides it off to the right
  ASSERT_TRUE(frame());
  EXPECT_TRUE(drew("board.png"));
  EXPECT_TRUE(drew("background.png"));
}

}  // namespace
}  // namespace enginetest
