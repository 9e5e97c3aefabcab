// The board on screens wider than tall: grid on the left as tall as the area allows, controls in a
// block beside it, nothing stretched; portrait screens keep their layout; a resize across square
// keeps the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ScreenFit.h"
#include "BoardFixture.h"
#include "engine/core/View.h"
#include "host/tools.h"

namespace {

using namespace boardtest;

struct Screen {
  int w, h;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.w << "x" << s.h; }

eng::Rect worldRect(const eng::Node* node) {
  return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
}

// Pixels per design unit on the current view.
float pixelsPerUnit() { return eng::Engine::get().designToPixels().sx; }

bool overlap(const eng::Rect& a, const eng::Rect& b, float slack) {
  return a.minX() + slack < b.maxX() && b.minX() + slack < a.maxX() && a.minY() + slack < b.maxY() &&
         b.minY() + slack < a.maxY();
}

// Every visible node of the subtree with something to draw (images and texts), with the name the
// failure messages give it.
void drawn(eng::Node* node, std::vector<std::pair<eng::Node*, std::string>>& out, const std::string& path) {
  if (!node->visible()) return;
  const std::string here = path + "/" + node->kind() + "#" + std::to_string(node->tag());
  const std::string kind = node->kind();
  if (kind == "sprite" || kind == "text") out.emplace_back(node, here);
  for (eng::Node* child : node->children()) drawn(child, out, here);
}

// A screen wider than tall, and the language the board is built in.
struct Wide {
  int w, h;
  const char* language;
};

void PrintTo(const Wide& s, std::ostream* out) { *out << s.w << "x" << s.h << " " << s.language; }

// True when the node and every node above it are shown.
bool shown(const eng::Node* node) {
  for (; node != nullptr; node = node->parent()) {
    if (!node->visible()) return false;
  }
  return true;
}

class WideBoard : public BoardFixture, public ::testing::WithParamInterface<Wide> {
 protected:
  WideBoard() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
  void SetUp() override {
    tools::setLanguage(GetParam().language);
    BoardFixture::SetUp();
    // The clock label the fixture adds takes its place with the rest.
    board_->layoutBoard();
    step(0.02f);
  }
  void TearDown() override {
    BoardFixture::TearDown();
    tools::setLanguage("zh");
  }

  // The fixture's puzzle, typed in as givens of one's own on the empty entry board, not played yet.
  void enterOwnPuzzle() {
    board_->initEntry();
    std::string line;
    for (const char* row : kPuzzle) line += row;
    ASSERT_TRUE(board_->pasteText(line));
    step(0.02f);
  }
  // The same, played: Play, as tapped where it is drawn.
  void playOwnPuzzle() {
    enterOwnPuzzle();
    tap(centreOf(playButton()));
    ASSERT_FALSE(board_->m_bEntryMode) << "Play did not start the puzzle";
    ASSERT_TRUE(board_->m_bOwnPuzzle);
    step(0.02f);
  }
  eng::Node* playButton() const { return board_->m_pTopBar->childByTag(kTagEntryMenu)->childByTag(kTagPlayEntry); }

  // The controls shown now (cells, buttons, the top bar's labels), with names for the messages.
  std::vector<std::pair<eng::Node*, std::string>> shownControls() const {
    std::vector<std::pair<eng::Node*, std::string>> nodes;
    for (const auto& entry : controls()) {
      if (shown(entry.first)) nodes.push_back(entry);
    }
    if (eng::Node* menu = board_->m_pTopBar->childByTag(kTagEntryMenu); menu != nullptr && shown(menu)) {
      nodes.emplace_back(playButton(), "play");
    }
    return nodes;
  }

  // Each control shown lies inside the window; all but the cells stand beside the grid within its
  // height; no two overlap.
  void expectAClearBlockBesideTheGrid(const std::string& when) const {
    const eng::Extent win = eng::Engine::get().windowSize();
    const eng::Rect grid = board_->gridRect();
    const auto nodes = shownControls();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const auto& [node, name] = nodes[i];
      const eng::Rect r = worldRect(node);
      EXPECT_TRUE(r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= win.width && r.maxY() <= win.height)
          << name << " leaves the window " << when;
      if (name.rfind("cell", 0) != 0) {
        EXPECT_TRUE(r.minX() >= grid.maxX() && r.minY() >= grid.minY() - 0.01f && r.maxY() <= grid.maxY() + 0.01f)
            << name << " is not beside the grid within its height " << when;
      }
      for (std::size_t j = i + 1; j < nodes.size(); ++j) {
        EXPECT_FALSE(overlap(r, worldRect(nodes[j].first), 0.01f)) << name << " overlaps " << nodes[j].second << " " << when;
      }
    }
  }

  // The buttons shown now, anywhere on the stage.
  std::vector<eng::Node*> shownButtons() const {
    std::vector<eng::Node*> buttons;
    std::vector<eng::Node*> todo{stage()};
    while (!todo.empty()) {
      eng::Node* node = todo.back();
      todo.pop_back();
      if (!node->visible()) continue;
      if (std::string(node->kind()) == "button") buttons.push_back(node);
      for (eng::Node* child : node->children()) todo.push_back(child);
    }
    return buttons;
  }

  eng::Node* topBarButton(int menuTag, int tag) const { return board_->m_pTopBar->childByTag(menuTag)->childByTag(tag); }

  // The controls a player aims at or reads: the cells, every button of the board and the two labels
  // of the top bar, with names for the messages.
  std::vector<std::pair<eng::Node*, std::string>> controls() const {
    std::vector<std::pair<eng::Node*, std::string>> nodes;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) nodes.emplace_back(board_->m_pFrame[x][y], "cell " + std::to_string(x) + "," + std::to_string(y));
    }
    for (int tag : {kTagPen, kTagFillMarks, kTagClearMarks, kTagEraser}) {
      nodes.emplace_back(board_->childByTag(kTagToolMenu)->childByTag(tag), "tool " + std::to_string(tag));
    }
    for (int d = 1; d <= 9; ++d) nodes.emplace_back(board_->childByTag(kTagNumberMenu)->childByTag(digitButtonTag(d)), "digit " + std::to_string(d));
    nodes.emplace_back(board_->childByTag(kTagHistoryMenu)->childByTag(kTagUndo), "undo");
    nodes.emplace_back(board_->childByTag(kTagHistoryMenu)->childByTag(kTagRedo), "redo");
    nodes.emplace_back(topBarButton(kTagTopBarMenu, kTagHome), "home");
    nodes.emplace_back(topBarButton(kTagTopBarMenu, kTagSettings), "settings");
    nodes.emplace_back(topBarButton(kTagHintMenu, kTagHintButton), "hint");
    nodes.emplace_back(board_->m_pTopBar->childByTag(kTagLevelLabel), "level");
    nodes.emplace_back(board_->m_pTimeLabel, "clock");
    return nodes;
  }
};

TEST_P(WideBoard, TakesTheLandscapeArrangementWithTheGridAsTallAsTheAreaAllows) {
  ASSERT_TRUE(board_->landscape());
  // The area is the one the game fits to this screen.
  EXPECT_EQ(eng::Engine::get().windowSize(), AppDelegate::fitDesignSize(float(GetParam().w), float(GetParam().h)));
  const eng::Rect grid = board_->gridRect();
  const eng::Rect block = board_->controlBlock();
  EXPECT_NEAR(grid.size.width, grid.size.height, 0.01f) << "the grid is not square";
  if (grid.size.height * pixelsPerUnit() < 0.85f * GetParam().h) {
    // Only where the width beside a grid that tall leaves too little for the block at a scale its
    // buttons can be tapped at, and only as far as that: the smallest button is just big enough,
    // and no width is left over beside the grid and the block.
    float smallest = 1e9f;
    for (eng::Node* button : shownButtons()) {
      const eng::Rect r = worldRect(button);
      smallest = std::min(smallest, std::min(r.size.width, r.size.height) * pixelsPerUnit());
    }
    EXPECT_NEAR(smallest, 44, 0.5f) << "the grid gave up more size than the buttons need";
    const float margins = grid.minX() + (eng::Engine::get().windowSize().width - block.maxX());
    EXPECT_LE(margins, block.minX() - grid.maxX() + 0.01f) << "width is left over beside a grid that gave up size";
  }
  // The grid on the left, the controls to its right within its height.
  EXPECT_GE(block.minX(), grid.maxX());
  for (const auto& [node, name] : controls()) {
    if (name.rfind("cell", 0) == 0) continue;
    const eng::Rect r = worldRect(node);
    EXPECT_GE(r.minX(), grid.maxX()) << name << " is not beside the grid";
    EXPECT_GE(r.minY(), grid.minY() - 0.01f) << name << " hangs below the grid";
    EXPECT_LE(r.maxY(), grid.maxY() + 0.01f) << name << " rises above the grid";
  }
}

TEST_P(WideBoard, NoTwoControlsOverlapAndEachLiesInsideTheWindow) {
  const eng::Extent win = eng::Engine::get().windowSize();
  const auto nodes = controls();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const eng::Rect a = worldRect(nodes[i].first);
    EXPECT_TRUE(a.minX() >= 0 && a.minY() >= 0 && a.maxX() <= win.width && a.maxY() <= win.height)
        << nodes[i].second << " leaves the window";
    for (std::size_t j = i + 1; j < nodes.size(); ++j) {
      EXPECT_FALSE(overlap(a, worldRect(nodes[j].first), 0.01f)) << nodes[i].second << " overlaps " << nodes[j].second;
    }
  }
}

TEST_P(WideBoard, EveryImageAndTextIsDrawnAtOneScaleWithThePanelOpenOrClosed) {
  for (bool panelOpen : {false, true}) {
    if (panelOpen) press(kTagSettings);
    std::vector<std::pair<eng::Node*, std::string>> nodes;
    drawn(stage(), nodes, "");
    ASSERT_GT(nodes.size(), 90u);
    const eng::Extent win = eng::Engine::get().windowSize();
    for (const auto& [node, name] : nodes) {
      const eng::Affine t = node->worldTransform();
      EXPECT_NEAR(t.sx / t.sy, 1.0f, 0.01f) << name << (panelOpen ? " (panel open)" : "");
      // Only the backdrops reach past the window.
      const eng::Rect r = worldRect(node);
      const bool backdrop = dynamic_cast<eng::ImageNode*>(node) != nullptr &&
                            static_cast<eng::ImageNode*>(node)->imageName() == ScreenFit::kBackdrop;
      if (!backdrop && r.size.width > 0) {
        EXPECT_TRUE(r.minX() >= -0.01f && r.minY() >= -0.01f && r.maxX() <= win.width + 0.01f && r.maxY() <= win.height + 0.01f)
            << name << " leaves the window" << (panelOpen ? " (panel open)" : "");
      }
    }
  }
}

TEST_P(WideBoard, TheClockAndTheLevelKeepAClearGapAtTheirLongest) {
  for (const char* level : {"EXPERT", "NORMAL", "进阶级"}) {
    static_cast<eng::TextNode*>(board_->m_pTopBar->childByTag(kTagLevelLabel))->setText(level);
    board_->m_pTimeLabel->setText("100:00:00");
    const eng::Rect clock = worldRect(board_->m_pTimeLabel);
    const eng::Rect label = worldRect(board_->m_pTopBar->childByTag(kTagLevelLabel));
    EXPECT_FALSE(overlap(clock, label, -4)) << level;
  }
}

TEST_P(WideBoard, ACellTappedJustInsideItsCornerIsSelectedAndAPulseLeavesItAtTheGridsSize) {
  // Blanks of the fixture's puzzle with neighbours all round, so a cell's hit area drawn larger
  // than the cell would take the tap meant for a neighbour.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 1}, {4, 4}, {6, 8}}) {
    const eng::Rect drawnCell = worldRect(board_->m_pFrame[x][y]);
    tap(drawnCell.minX() + 1, drawnCell.maxY() - 1);
    EXPECT_EQ(board_->m_nSelectX, x) << x << "," << y;
    EXPECT_EQ(board_->m_nSelectY, y) << x << "," << y;
    EXPECT_NEAR(worldRect(board_->m_pSelectFrame).size.width, drawnCell.size.width, 0.01f)
        << "the selection frame is not the cell's size";
  }
  // The givens 5 pulse when 5 is shown, and come back to the size the grid is drawn at.
  const eng::Rect before = worldRect(board_->m_pFrame[0][0]);
  board_->showSameNum(5);
  ASSERT_EQ(board_->m_pFrame[0][0]->runningTweens(), 1u);
  for (int i = 0; i < 20; ++i) step(0.05f);
  const eng::Rect after = worldRect(board_->m_pFrame[0][0]);
  EXPECT_NEAR(after.size.width, before.size.width, 0.01f) << "a pulse left the cell another size";
  EXPECT_NEAR(after.minX(), board_->cellRect(0, 0).minX(), 0.01f);
}

TEST_P(WideBoard, TheResultPanelShowsWholeAtTheScreensScaleAndItsButtonsAnswer) {
  fillSolutionExcept({{3, 0}});
  touchCell(3, 0);
  pressDigit(6);
  ASSERT_NE(board_->childByTag(kTagResultMenu), nullptr);
  const eng::Extent win = eng::Engine::get().windowSize();
  const float scale = win.height / ScreenFit::kColumnHeight;
  for (int tag = kTagFirstStar; tag <= kTagResultTime; ++tag) {
    eng::Node* node = board_->childByTag(tag);
    ASSERT_NE(node, nullptr) << tag;
    const eng::Rect r = worldRect(node);
    EXPECT_NEAR(node->worldTransform().sx, scale, 0.001f) << tag;
    EXPECT_NEAR(node->worldTransform().sy, scale, 0.001f) << tag;
    EXPECT_TRUE(r.minX() >= 0 && r.maxX() <= win.width && r.minY() >= 0 && r.maxY() <= win.height) << tag;
  }
  eng::ImageNode* backdrop = static_cast<eng::ImageNode*>(board_->childByTag(kTagResultBackdrop));
  eng::Node* panel = backdrop->children().front().get();
  EXPECT_NEAR(panel->worldTransform().sx, scale, 0.001f);
  EXPECT_NEAR(worldRect(panel).minX() + worldRect(panel).maxX(), win.width, 0.01f) << "the panel is not centred";
  // New Game, tapped where it is drawn, takes the panel down (without a puzzle database here the
  // board then gives itself up, so it is not looked at again).
  tap(centreOf(board_->childByTag(kTagResultMenu)->childByTag(kTagNewGame)));
  board_ = nullptr;
  EXPECT_TRUE(logged("no game on the board: the level has no playable puzzle"));
}

TEST_P(WideBoard, TheOwnPuzzleEntryBoardKeepsItsTitleAndPlayInTheBlockClearOfEveryControl) {
  enterOwnPuzzle();
  ASSERT_TRUE(board_->m_bEntryMode);
  ASSERT_TRUE(shown(playButton()));
  expectAClearBlockBesideTheGrid("while givens are entered");
  // Play is a button of the pad's size or more, not a sliver of the strip.
  const eng::Rect play = worldRect(playButton());
  const eng::Rect digit = worldRect(board_->childByTag(kTagNumberMenu)->childByTag(digitButtonTag(1)));
  EXPECT_GE(play.size.height, digit.size.height);
  EXPECT_GE(play.size.width, digit.size.width);
}

TEST_P(WideBoard, AnOwnPuzzleInPlayKeepsTheClockAndTheLevelApartAndEveryControlClear) {
  playOwnPuzzle();
  ASSERT_TRUE(shown(board_->m_pTimeLabel));
  expectAClearBlockBesideTheGrid("in an own puzzle");
  auto* level = static_cast<eng::TextNode*>(board_->m_pTopBar->childByTag(kTagLevelLabel));
  for (const char* name : {"BEYOND CRAZY", "超出疯狂级", "EXPERT"}) {
    level->setText(name);
    board_->m_pTimeLabel->setText("100:00:00");
    EXPECT_FALSE(overlap(worldRect(board_->m_pTimeLabel), worldRect(level), -4)) << name;
    EXPECT_GE(worldRect(level).minX(), board_->gridRect().maxX()) << name << " reaches over the grid";
  }
}

TEST_P(WideBoard, TheStripHoldsItsRoundButtonsInPlayAndWhileGivensAreEntered) {
  auto expectHeld = [this](const std::vector<eng::Node*>& buttons, const char* when) {
    const eng::Rect strip = worldRect(board_->m_pTopBar);
    EXPECT_GE(strip.minX(), board_->gridRect().maxX()) << when;
    for (eng::Node* button : buttons) {
      const eng::Rect r = worldRect(button);
      EXPECT_TRUE(r.minX() >= strip.minX() && r.maxX() <= strip.maxX() && r.minY() >= strip.minY() &&
                  r.maxY() <= strip.maxY())
          << "button " << button->tag() << " sticks out of the strip " << when;
    }
  };
  expectHeld({topBarButton(kTagTopBarMenu, kTagHome), topBarButton(kTagHintMenu, kTagHintButton),
              topBarButton(kTagTopBarMenu, kTagSettings)},
             "in play");
  enterOwnPuzzle();
  expectHeld({topBarButton(kTagTopBarMenu, kTagHome), playButton()}, "while givens are entered");
}

TEST_P(WideBoard, TheProgressBarRunsAlongTheGridsTopEdgeAsLongAsTheShareFilled) {
  fillSolutionExcept({{3, 0}, {4, 1}});
  const eng::Rect grid = board_->gridRect();
  const eng::Rect bar = worldRect(board_->m_pProgress);
  const float share = float(board_->m_nWriteCount) / float(board_->m_nNeedWriteCount);
  ASSERT_GT(share, 0.9f);
  EXPECT_NEAR(bar.minX(), grid.minX(), 0.01f);
  EXPECT_NEAR(bar.size.width, grid.size.width * share, grid.size.width * 0.01f);
  EXPECT_GE(bar.minY(), grid.maxY());
  EXPECT_LE(bar.maxY(), eng::Engine::get().windowSize().height);
  EXPECT_LE(bar.minY() - grid.maxY(), 12) << "the bar is away from the grid";
}

INSTANTIATE_TEST_SUITE_P(Screens, WideBoard,
                         ::testing::Values(Wide{1010, 1000, "zh"}, Wide{1010, 1000, "en"}, Wide{1050, 1000, "zh"},
                                           Wide{1050, 1000, "en"}, Wide{1100, 1000, "zh"}, Wide{1100, 1000, "en"},
                                           Wide{1024, 768, "zh"}, Wide{1024, 768, "en"},
                                           Wide{1200, 1000, "zh"}, Wide{1200, 1000, "en"}, Wide{1280, 720, "zh"},
                                           Wide{1280, 720, "en"}, Wide{1280, 800, "zh"}, Wide{1280, 800, "en"},
                                           Wide{1920, 1080, "zh"}, Wide{1920, 1080, "en"}, Wide{2560, 1600, "zh"},
                                           Wide{2560, 1600, "en"}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" + info.param.language;
                         });

class LaptopBoard : public WideBoard {};

TEST_P(LaptopBoard, EveryButtonIsAtLeast44PixelsOnItsShorterSide) {
  for (const char* when : {"in play", "with the panel open", "while givens are entered"}) {
    const bool panelOpen = std::string(when) == "with the panel open";
    if (panelOpen) press(kTagSettings);
    if (std::string(when) == "while givens are entered") {
      press(kTagContinue);
      enterOwnPuzzle();
    }
    const std::vector<eng::Node*> buttons = shownButtons();
    ASSERT_GE(buttons.size(), panelOpen ? 6u : 16u) << when;
    for (eng::Node* button : buttons) {
      const eng::Rect r = worldRect(button);
      EXPECT_GE(std::min(r.size.width, r.size.height) * pixelsPerUnit(), 44) << "button " << button->tag() << " " << when;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(At1280x720, LaptopBoard, ::testing::Values(Wide{1280, 720, "zh"}, Wide{1280, 720, "en"}),
                         [](const auto& info) { return std::string("1280x720_") + info.param.language; });
// Nearer square the block is drawn smaller: 6:5, a 1024 x 768 window less the banner's band, and
// windows just wider than square, where the grid gives up size rather than the buttons.
INSTANTIATE_TEST_SUITE_P(NearSquare, LaptopBoard,
                         ::testing::Values(Wide{1200, 1000, "en"}, Wide{944, 768, "zh"}, Wide{1010, 1000, "zh"},
                                           Wide{1010, 1000, "en"}, Wide{1050, 1000, "zh"}, Wide{1050, 1000, "en"},
                                           Wide{1100, 1000, "zh"}, Wide{1100, 1000, "en"}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" + info.param.language;
                         });

// Where the portrait board has always put its nodes, worked out from its layout rules by hand.
struct Place {
  const char* what;
  float x640, y640;  // at 640 x 960
  float x768;        // at 768 x 1024 (720 x 960 design: the same heights)
};

class TallBoard : public BoardFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  TallBoard() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
  eng::Point2 at(const std::string& what) const {
    auto in = [this](int menu, int tag) { return board_->childByTag(menu)->childByTag(tag)->position(); };
    if (what == "cell 0,0") return board_->m_pFrame[0][0]->position();
    if (what == "cell 8,8") return board_->m_pFrame[8][8]->position();
    if (what == "pen") return in(kTagToolMenu, kTagPen);
    if (what == "eraser") return in(kTagToolMenu, kTagEraser);
    if (what == "digit 1") return in(kTagNumberMenu, digitButtonTag(1));
    if (what == "digit 9") return in(kTagNumberMenu, digitButtonTag(9));
    if (what == "undo") return in(kTagHistoryMenu, kTagUndo);
    if (what == "redo") return in(kTagHistoryMenu, kTagRedo);
    if (what == "home") return board_->m_pTopBar->childByTag(kTagTopBarMenu)->childByTag(kTagHome)->position();
    if (what == "top bar") return board_->m_pTopBar->position();
    return {-1, -1};
  }
};

TEST_P(TallBoard, EveryControlStaysWhereThePortraitBoardHasAlwaysPutIt) {
  const bool wide = GetParam().w == 768;
  ASSERT_FALSE(board_->landscape());
  const Place places[] = {
      {"cell 0,0", 39, 829, 79},   {"cell 8,8", 601, 267, 641}, {"pen", 110, 202, 123.75f},
      {"eraser", 535, 202, 601.875f}, {"digit 1", 138, 132, 155.25f}, {"digit 9", 463, 76, 520.875f},
      {"undo", 47, 76, 52.875f},   {"redo", 593, 76, 667.125f}, {"home", 38, 32, 38},
      {"top bar", 320, 916, 360},
  };
  for (const Place& p : places) {
    const eng::Point2 got = at(p.what);
    EXPECT_NEAR(got.x, wide ? p.x768 : p.x640, 0.001f) << p.what;
    EXPECT_NEAR(got.y, p.y640, 0.001f) << p.what;
  }
  EXPECT_FLOAT_EQ(board_->m_pTopBar->scaleX(), wide ? 720.0f / 640 : 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, TallBoard, ::testing::Values(Screen{640, 960}, Screen{768, 1024}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

class TurnedBoard : public BoardFixture {};

TEST_F(TurnedBoard, AResizeToLandscapeWithThePanelOpenKeepsTheGameThePanelAndTheClock) {
  touchCell(2, 0);
  pressDigit(4);
  touchCell(5, 1);
  step(3.0f);
  press(kTagSettings);
  step(0.1f);
  const int seconds = board_->m_nUsedTime;
  ASSERT_TRUE(board_->m_pSetUpPanel->visible());

  eng::Engine::get().view()->setFrameSize({1280, 720});
  AppDelegate::screenChanged();
  step(2.0f);

  EXPECT_EQ(eng::Engine::get().windowSize(), (eng::Extent{1280, 720}));
  ASSERT_TRUE(board_->landscape());
  EXPECT_EQ(GameScene::getInstance(), board_);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 4);
  EXPECT_EQ(label(2, 0)->text(), "4");
  EXPECT_EQ(board_->m_nSelectX, 5);
  EXPECT_EQ(board_->m_nSelectY, 1);
  EXPECT_EQ(board_->m_pSelectFrame->position(), board_->m_pFrame[5][1]->position());
  // The panel is still open, whole in the window, drawn at the screens' scale; the clock still waits.
  ASSERT_TRUE(board_->m_pSetUpPanel->visible());
  eng::Node* card = board_->m_pSetUpPanel->childByTag(kTagPanelCard);
  const eng::Rect cardRect = worldRect(card);
  EXPECT_NEAR(card->worldTransform().sx, 720.0f / 960, 0.001f);
  EXPECT_NEAR(cardRect.minX() + cardRect.maxX(), 1280, 0.01f);
  EXPECT_NEAR(cardRect.minY() + cardRect.maxY(), 720, 0.01f);
  EXPECT_EQ(board_->m_nUsedTime, seconds);

  // Continue, tapped where it is drawn now, closes the panel and the clock goes on.
  tap(centreOf(card->childByTag(kTagPanelMenu)->childByTag(kTagContinue)));
  EXPECT_FALSE(board_->m_pSetUpPanel->visible());
  step(2.0f);
  EXPECT_GE(board_->m_nUsedTime, seconds + 1);

  // And back to portrait: today's layout again, the whole bar behind the top bar's controls.
  eng::Engine::get().view()->setFrameSize({640, 960});
  AppDelegate::screenChanged();
  EXPECT_FALSE(board_->landscape());
  EXPECT_EQ(board_->m_pFrame[0][0]->position(), (eng::Point2{39, 829}));
  EXPECT_EQ(board_->m_nWriteNum[2][0], 4);
  EXPECT_EQ(board_->m_pTopBar->contentSize(), (eng::Extent{640, 88}));
  EXPECT_EQ(board_->m_pTopBar->childByTag(kTagTopBarMenu)->childByTag(kTagHome)->position(), (eng::Point2{38, 32}));
}

TEST_F(TurnedBoard, TheEntryBoardTurnedToLandscapeAndBackPutsPlayAndItsTitleWhereEachShapeHasThem) {
  board_->initEntry();
  eng::Node* play = board_->m_pTopBar->childByTag(kTagEntryMenu)->childByTag(kTagPlayEntry);
  auto* title = static_cast<eng::TextNode*>(board_->m_pTopBar->childByTag(kTagLevelLabel));
  const eng::Point2 playAt = play->position();
  const eng::Point2 titleAt = title->position();
  EXPECT_EQ(playAt, (eng::Point2{545, 44}));
  EXPECT_FLOAT_EQ(titleAt.x, 320 - title->contentSize().width * 0.5f);

  eng::Engine::get().view()->setFrameSize({1280, 720});
  AppDelegate::screenChanged();
  ASSERT_TRUE(board_->landscape());
  const eng::Rect strip = worldRect(board_->m_pTopBar);
  const eng::Rect playRect = worldRect(play);
  EXPECT_GE(playRect.minX(), board_->gridRect().maxX());
  EXPECT_TRUE(playRect.minX() >= strip.minX() && playRect.maxX() <= strip.maxX() && playRect.minY() >= strip.minY() &&
              playRect.maxY() <= strip.maxY());
  EXPECT_FALSE(overlap(worldRect(title), strip, 0.01f)) << "the title lies on the strip";

  eng::Engine::get().view()->setFrameSize({640, 960});
  AppDelegate::screenChanged();
  EXPECT_EQ(play->position(), playAt);
  EXPECT_EQ(play->scaleX(), 1);
  EXPECT_EQ(title->position(), titleAt);
  EXPECT_EQ(title->scaleX(), 1);
}

}  // namespace
