// The main menu and the record lists on screens wider than tall: the backdrop and the bottom bar
// cover the whole window (the host's band included) at one scale, the lists rest centred, and a
// resize lays them out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/menus/LiveMenuFixture.h"
#include "app/AppDelegate.h"
#include "app/ScreenFit.h"
#include "app/SpanStrip.h"
#include "datamanager/KeptGame.h"
#include "datamanager/RecordLists.h"
#include "engine/core/Button.h"
#include "engine/core/ImageNode.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

namespace {

struct Shape {
  int w, h;
  bool band;  // a 100-unit band kept beside the game for the host's banner, as in a window
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.w << "x" << s.h << (s.band ? " with a band" : ""); }

std::string nameOf(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.band ? "Band" : ""); }

const Shape kWide[] = {{1280, 720, false}, {1280, 800, true}, {1024, 768, true}, {1920, 1080, false}, {1920, 1080, true}};

eng::Rect worldRect(const eng::Node* node) {
  return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
}

// The window the list's rows scroll in, in world coordinates.
eng::Rect rowsWindow(const RecordListLayer* list) {
  return list->m_pScrollView->worldTransform().applyRect(eng::Rect{{0, 0}, list->m_pScrollView->viewSize()});
}

bool covers(const eng::Rect& outer, const eng::Rect& inner) {
  const float slack = 0.01f;
  return outer.minX() <= inner.minX() + slack && outer.minY() <= inner.minY() + slack &&
         outer.maxX() >= inner.maxX() - slack && outer.maxY() >= inner.maxY() - slack;
}

void drawnNodes(eng::Node* node, std::vector<eng::Node*>& out) {
  if (!node->visible()) return;
  const std::string kind = node->kind();
  if (kind == "sprite" || kind == "text") out.push_back(node);
  for (eng::Node* child : node->children()) drawnNodes(child, out);
}

class WideScreenMenus : public LiveMenuFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  // The view turned to the shape of the parameter (the band to the game's right, as a window keeps
  // it), laid out again as a resize does.
  static void turnToShape() {
    const Shape shape = GetParam();
    eng::Engine& engine = eng::Engine::get();
    engine.setBottomReserve(shape.band ? 100 : 0);
    // A window grown by the band keeps the game its w x h pixels.
    const float band = shape.band ? 100.0f * shape.h / 960 : 0;
    engine.view()->setFrameSize({shape.w + band, float(shape.h)});
    AppDelegate::screenChanged();
  }

  static eng::Node* backdropOf(eng::Node* screen) {
    for (eng::Node* child : screen->children()) {
      if (ScreenFit::isBackdrop(child)) return child;
    }
    return nullptr;
  }

  // Every image and text of screen is drawn at one scale, and its backdrop covers the whole view.
  static void expectUniformWithBackdropOverTheView(eng::Node* screen, const std::string& what) {
    eng::Node* backdrop = backdropOf(screen);
    ASSERT_NE(backdrop, nullptr) << what;
    EXPECT_TRUE(covers(worldRect(backdrop), ScreenFit::viewArea())) << what << ": the backdrop leaves part of the window bare";
    std::vector<eng::Node*> nodes;
    drawnNodes(screen, nodes);
    ASSERT_GE(nodes.size(), 5u) << what;
    for (eng::Node* node : nodes) {
      const eng::Affine t = node->worldTransform();
      EXPECT_NEAR(t.sx / t.sy, 1.0f, 0.01f) << what << ": a " << node->kind() << " is stretched";
    }
  }
};

TEST_P(WideScreenMenus, TheMenusBackdropAndBottomBarCoverTheWholeWindowAtOneScale) {
  turnToShape();
  // Laid out again after the turn, and built anew in the shape: both look the same.
  for (bool rebuilt : {false, true}) {
    if (rebuilt) {
      eng::Engine::get().runStage(GameTypeSelect::createScene());
      step(1.0f / 60);
    }
    const std::string what = rebuilt ? "built wide" : "turned wide";
    ASSERT_NE(menu(), nullptr);
    expectUniformWithBackdropOverTheView(menu(), what);
    SpanStrip* bar = nullptr;
    for (eng::Node* child : menu()->children()) {
      if (auto* strip = dynamic_cast<SpanStrip*>(child)) bar = strip;
    }
    ASSERT_NE(bar, nullptr) << what;
    const eng::Rect view = ScreenFit::viewArea();
    const eng::Rect barRect = worldRect(bar);
    EXPECT_LE(barRect.minX(), view.minX() + 0.01f) << what << ": the bar stops short of the left edge";
    EXPECT_GE(barRect.maxX(), view.maxX() - 0.01f) << what << ": the bar stops short of the right edge";
    EXPECT_NEAR(barRect.minY(), 0, 0.01f) << what << ": the bar does not rest on the bottom edge";
    // The bar's copies leave no gap between them.
    float reached = barRect.minX();
    for (eng::Node* copy : bar->children()) {
      const eng::Rect r = worldRect(copy);
      EXPECT_LE(r.minX(), reached + 0.01f) << what << ": a gap in the bar";
      reached = std::max(reached, r.maxX());
    }
    EXPECT_GE(reached, view.maxX() - 0.01f) << what;
    // The bar's buttons still lie on it, whole inside the window.
    const eng::Extent win = eng::Engine::get().windowSize();
    for (int tag : {6, 7, 9}) {
      const eng::Rect r = worldRect(button(tag));
      EXPECT_TRUE(covers(eng::Rect{{0, 0}, win}, r)) << what << ": button " << tag << " leaves the window";
      EXPECT_TRUE(covers(barRect, eng::Rect{{r.midX(), r.midY()}, {0, 0}})) << what << ": button " << tag << " is off the bar";
    }
  }
}

TEST_P(WideScreenMenus, TheSavedGamesListSlidesInAndRestsCentredAtTheScreensScale) {
  GameScene* board = dealBoard(0);
  ASSERT_NE(board, nullptr);
  board->saveNotEndGame();
  turnToShape();
  board->readNotEndGame();
  step(1.0f);
  GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
  ASSERT_NE(list, nullptr);
  const eng::Extent win = eng::Engine::get().windowSize();
  for (bool resized : {false, true}) {
    if (resized) {
      // Another wide shape while the list is open.
      eng::Engine::get().view()->setFrameSize({win.height * 2.0f, win.height});
      AppDelegate::screenChanged();
    }
    const eng::Extent now = eng::Engine::get().windowSize();
    const std::string what = resized ? "after a resize" : "as it came in";
    expectUniformWithBackdropOverTheView(list, what);
    // The rows' window, the panel and the buttons: centred across the window, whole in it.
    const eng::Rect rows = rowsWindow(list);
    EXPECT_NEAR(rows.midX(), now.width / 2, 0.01f) << what;
    EXPECT_NEAR(list->m_pScrollView->worldTransform().sx, ScreenFit::columnScale(), 0.001f) << what;
    EXPECT_TRUE(covers(eng::Rect{{0, 0}, now}, rows)) << what;
    ASSERT_NE(list->m_pRowLayer->childByTag(0), nullptr) << what;
    EXPECT_TRUE(covers(rows, worldRect(list->m_pRowLayer->childByTag(0)))) << what << ": the saved game's row is outside the list";
  }
  // A tap on the row where it is drawn asks about that saved game.
  tap(centreOf(list->m_pRowLayer->childByTag(0)));
  EXPECT_EQ(list->m_nChosenIndex, 0);
  EXPECT_TRUE(logMentions("MessageforAndorid is go"));
}

TEST_P(WideScreenMenus, TheSolvedListOpenedInPortraitIsCentredWhenTheWindowTurns) {
  menu()->_FunctionCallBack(button(6));
  step(0.1f);
  GamePassShow* list = GamePassShow::getInstance();
  ASSERT_NE(list, nullptr);
  turnToShape();
  expectUniformWithBackdropOverTheView(list, "turned");
  const eng::Extent win = eng::Engine::get().windowSize();
  const eng::Rect rows = rowsWindow(list);
  EXPECT_NEAR(rows.midX(), win.width / 2, 0.01f);
  EXPECT_TRUE(covers(eng::Rect{{0, 0}, win}, rows));
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideScreenMenus, ::testing::ValuesIn(kWide),
                         [](const auto& info) { return nameOf(info.param); });

// A laptop's screen, where the column of the menus is drawn at three quarters of its size.
class LaptopScreenMenus : public LiveMenuFixture {
 protected:
  LaptopScreenMenus() {
    pixelWidth_ = 1280;
    pixelHeight_ = 720;
  }

  // Every visible button under root is at least 44 pixels on its shorter side.
  static void expectFingerSized(eng::Node* root, const std::string& what, std::size_t atLeast) {
    const float pixelsPerUnit = eng::Engine::get().designToPixels().sx;
    std::vector<eng::Node*> todo{root};
    std::size_t buttons = 0;
    while (!todo.empty()) {
      eng::Node* node = todo.back();
      todo.pop_back();
      if (!node->visible()) continue;
      if (std::string(node->kind()) == "button") {
        ++buttons;
        const eng::Rect r = worldRect(node);
        EXPECT_GE(std::min(r.size.width, r.size.height) * pixelsPerUnit, 44) << what << ": button " << node->tag();
      }
      for (eng::Node* child : node->children()) todo.push_back(child);
    }
    EXPECT_GE(buttons, atLeast) << what;
  }
};

TEST_F(LaptopScreenMenus, EveryButtonOfTheMenuAndTheListsTakesAFinger) {
  // With a game to continue, so Continue shows; built for the laptop, and built tall then turned.
  KeptGame::keep(TKeptGame{});
  for (bool turned : {false, true}) {
    if (turned) {
      eng::Engine::get().view()->setFrameSize({640, 960});
      AppDelegate::fitToView();
    }
    eng::Engine::get().runStage(GameTypeSelect::createScene());
    step(1.0f / 60);
    if (turned) {
      eng::Engine::get().view()->setFrameSize({1280, 720});
      AppDelegate::screenChanged();
    }
    ASSERT_TRUE(button(GameTypeSelect::kContinueTag)->visible());
    expectFingerSized(menu(), turned ? "the menu, turned" : "the menu", 10);
  }
  ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); }));
  // The saved-games list in edit mode, its delete buttons showing.
  GameScene* board = dealBoard(0);
  ASSERT_NE(board, nullptr);
  board->saveNotEndGame();
  ASSERT_EQ(RecordLists::savedGameCount(), 1);
  board->readNotEndGame();
  step(1.0f);
  GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
  ASSERT_NE(list, nullptr);
  eng::Node* edit = nullptr;
  for (eng::Node* child : list->children()) {
    if (std::string(child->kind()) == "menu" && child->childByTag(3) != nullptr) edit = child->childByTag(3);
  }
  ASSERT_NE(edit, nullptr);
  static_cast<eng::Button*>(edit)->activate();
  expectFingerSized(list, "the saved-games list", 3);
  // A tap on a row's delete button, where it is drawn, deletes that game and asks nothing.
  eng::Node* remove = list->m_pRowLayer->childByTag(0)->childByTag(5)->childByTag(4);
  tap(centreOf(remove));
  EXPECT_EQ(RecordLists::savedGameCount(), 0);
  EXPECT_FALSE(logMentions("MessageforAndorid is go")) << "the delete tap also asked to open the game";
}

class TallScreenMenus : public LiveMenuFixture {};

TEST_F(TallScreenMenus, ThePortraitMenuBarAndListKeepTheirPlaces) {
  // The bar spans the 640-unit screen from its left edge, resting on the bottom, as it always has.
  SpanStrip* bar = nullptr;
  for (eng::Node* child : menu()->children()) {
    if (auto* strip = dynamic_cast<SpanStrip*>(child)) bar = strip;
  }
  ASSERT_NE(bar, nullptr);
  const eng::Rect barRect = worldRect(bar);
  EXPECT_NEAR(barRect.minX(), 0, 0.001f);
  EXPECT_NEAR(barRect.maxX(), 640, 0.001f);
  EXPECT_NEAR(barRect.minY(), 0, 0.001f);
  // The solved list sits where the portrait layout puts it, at scale 1.
  menu()->_FunctionCallBack(button(6));
  step(0.1f);
  GamePassShow* list = GamePassShow::getInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->position(), (eng::Point2{0, 0}));
  EXPECT_EQ(list->scaleX(), 1);
  EXPECT_EQ(list->contentSize(), (eng::Extent{640, 960}));
  EXPECT_NEAR(rowsWindow(list).minX(), 0, 0.001f);
}

}  // namespace
