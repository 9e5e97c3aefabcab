// The main menu's Continue: shown only while there is a game to go back to, bringing it back
// exactly as it was kept, and placed clear of every other node of the menu at every screen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/board/FlowFixture.h"
#include "app/AppDelegate.h"
#include "board/SignRecord.h"
#include "datamanager/KeptGame.h"
#include "engine/core/Button.h"

namespace {

using namespace board;

class ContinueButtonTest : public FlowFixture {
 protected:
  static eng::Node* continueButton() { return menuButtons()->childByTag(GameTypeSelect::kContinueTag); }

  // The first open cells of the board, in grid order.
  static std::vector<std::pair<int, int>> openCells(GameScene* board, int count) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 9 && static_cast<int>(cells.size()) < count; ++y) {
      for (int x = 0; x < 9 && static_cast<int>(cells.size()) < count; ++x) {
        if (board->m_nWriteNum[x][y] == 0) cells.emplace_back(x, y);
      }
    }
    return cells;
  }

  // A tap on the cell, then on the pad's digit, as the player writes it.
  void write(GameScene* board, int x, int y, int d) {
    tap(centreOf(board->m_pFrame[x][y]));
    press(board, digitButtonTag(d));
  }

  void press(GameScene* board, int tag) {
    eng::Node* button = nullptr;
    std::vector<eng::Node*> todo{board};
    while (!todo.empty() && button == nullptr) {
      eng::Node* n = todo.back();
      todo.pop_back();
      if (n != board && n->tag() == tag && dynamic_cast<eng::Button*>(n) != nullptr) button = n;
      for (eng::Node* c : n->children()) todo.push_back(c);
    }
    ASSERT_NE(button, nullptr) << tag;
    tap(centreOf(button));
  }

  static std::string labelText(GameScene* board, int x, int y) {
    auto* label = dynamic_cast<eng::TextNode*>(board->m_pFrame[x][y]->childByTag(kTagDigitLabel));
    return label ? label->text() : "<given>";
  }
  static SignRecord* marks(GameScene* board, int x, int y) {
    return dynamic_cast<SignRecord*>(board->m_pFrame[x][y]->childByTag(kTagMarks));
  }

  // Home on the board, and the slide off to the right.
  void goHome(GameScene* board) {
    press(board, kTagHome);
    step(0.6f);
  }
};

TEST_F(ContinueButtonTest, ShowsOnlyWhileAGameWithAMoveIsInProgress) {
  ASSERT_NE(continueButton(), nullptr);
  EXPECT_FALSE(continueButton()->visible()) << "a first launch has nothing to continue";

  GameScene* board = dealBoard(0);
  goHome(board);
  EXPECT_FALSE(continueButton()->visible()) << "a dealt game without a move";

  GameTypeSelect::getInstance()->_ContinueCallBack(continueButton());
  step(0.6f);
  EXPECT_EQ(board->zOrder(), 0) << "Continue with nothing to continue brought the board back";
  EXPECT_TRUE(board->m_bTouchDisable);

  // A level button brings the board back to ask about a new game; unanswered, the game goes on.
  GameTypeSelect::getInstance()->_SetDifficulty(menuButtons()->childByTag(0));
  step(0.6f);
  const auto cells = openCells(board, 1);
  write(board, cells[0].first, cells[0].second, 5);
  goHome(board);
  EXPECT_TRUE(continueButton()->visible());

  // Continue brings the same game back: no new deal, no question.
  const int id = board->m_nGameId;
  GameTypeSelect::getInstance()->_ContinueCallBack(continueButton());
  step(0.6f);
  EXPECT_EQ(GameScene::getInstance(), board);
  EXPECT_EQ(board->m_nGameId, id);
  EXPECT_EQ(labelText(board, cells[0].first, cells[0].second), "5");
  EXPECT_FALSE(board->m_bTouchDisable) << "the board does not take input after Continue";

  // After a win there is nothing to continue.
  board->gameEndAccount();
  press(board, kTagResultHome);
  step(0.1f);
  EXPECT_FALSE(continueButton()->visible());
  EXPECT_FALSE(KeptGame::isKept());
}

TEST_F(ContinueButtonTest, TheKeptGameComesBackWithItsDigitsMarksRepeatsClockAndHistory) {
  GameScene* board = dealBoard(1);
  const auto cells = openCells(board, 4);
  const auto [ax, ay] = cells[0];
  const auto [bx, by] = cells[1];
  const auto [mx, my] = cells[2];
  const auto [ux, uy] = cells[3];
  write(board, ax, ay, board->m_nAnswerNums[ax][ay]);
  // The same digit again in the same row: a repeat, shown red.
  int repeat = board->m_nAnswerNums[ax][ay];
  write(board, bx, by, repeat);
  write(board, ux, uy, board->m_nAnswerNums[ux][uy]);
  press(board, kTagUndo);
  press(board, kTagPen);
  tap(centreOf(board->m_pFrame[mx][my]));
  press(board, digitButtonTag(2));
  press(board, digitButtonTag(8));
  press(board, kTagPen);
  board->m_nUsedTime = 75;
  const int stepsBefore = static_cast<int>(StepRecord::getInstance()->m_vecUserStep.size());
  const int indexBefore = StepRecord::getInstance()->m_nStepIndex;
  ASSERT_EQ(indexBefore, stepsBefore - 1) << "the undo is part of the history";
  int values[9][9];
  std::copy(&board->m_nWriteNum[0][0], &board->m_nWriteNum[0][0] + 81, &values[0][0]);
  const int level = board->m_nGameDif;
  const int id = board->m_nGameId;

  AppDelegate app;
  app.willTerminate();
  ASSERT_TRUE(KeptGame::isKept());
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);

  // The next launch: no board, a new history, the menu built again.
  board->removeFromParent(true);
  StepRecord::getInstance()->clearUserStep();
  eng::Engine::get().runStage(GameTypeSelect::createScene());
  step(1.0f / 60);
  ASSERT_TRUE(continueButton()->visible());
  GameTypeSelect::getInstance()->_ContinueCallBack(continueButton());
  step(0.1f);
  board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->m_nGameDif, level);
  EXPECT_EQ(board->m_nGameId, id);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board->m_nWriteNum[x][y], values[x][y]) << x << "," << y;
  }
  EXPECT_EQ(labelText(board, ax, ay), std::to_string(board->m_nAnswerNums[ax][ay]));
  auto* red = dynamic_cast<eng::TextNode*>(board->m_pFrame[bx][by]->childByTag(kTagDigitLabel));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color(), kWrongColour);
  EXPECT_EQ(marks(board, mx, my)->m_nSign[1], 1);
  EXPECT_EQ(marks(board, mx, my)->m_nSign[7], 1);
  EXPECT_EQ(marks(board, mx, my)->m_nSign[0], 0);
  EXPECT_EQ(board->m_pTimeLabel->text(), "01:15") << "the clock shows the kept time at once";
  EXPECT_EQ(static_cast<int>(StepRecord::getInstance()->m_vecUserStep.size()), stepsBefore);
  EXPECT_EQ(StepRecord::getInstance()->m_nStepIndex, indexBefore);
  EXPECT_FALSE(board->m_bTouchDisable);

  // The history works on: redo writes the undone digit again.
  press(board, kTagRedo);
  EXPECT_EQ(board->m_nWriteNum[ux][uy], board->m_nAnswerNums[ux][uy]);
  step(1.0f);
  EXPECT_EQ(board->m_pTimeLabel->text(), "01:16") << "the clock goes on from the kept time";
}

TEST_F(ContinueButtonTest, AKeptGameWhosePuzzleIsGoneIsForgottenAndTheMenuStaysUsable) {
  GameScene* board = dealBoard(0);
  const auto cells = openCells(board, 1);
  write(board, cells[0].first, cells[0].second, 3);
  ASSERT_TRUE(GameScene::saveGameInProgress());
  board->removeFromParent(true);
  // The database no longer has that row.
  installLevel(0, 1);
  StoredKeys::keptGameId().write(kRows + 5);
  eng::Engine::get().runStage(GameTypeSelect::createScene());
  step(1.0f / 60);
  GameTypeSelect::getInstance()->_ContinueCallBack(continueButton());
  step(0.1f);
  EXPECT_EQ(GameScene::getInstance(), nullptr);
  EXPECT_FALSE(KeptGame::isKept());
  EXPECT_TRUE(menuButtons()->enabled());
  EXPECT_FALSE(continueButton()->visible());
}

struct ScreenSize {
  int w;
  int h;
  const char* language;
};

void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.w << "x" << s.h << " " << s.language; }

class ContinueLayoutTest : public FlowFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  ContinueLayoutTest() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
};

eng::Rect worldRect(const eng::Node* node) {
  return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST_P(ContinueLayoutTest, ContinueOverlapsNoOtherNodeOfTheMainMenu) {
  tools::setLanguage(GetParam().language);
  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  KeptGame::keep(TKeptGame{});
  eng::Engine::get().runStage(GameTypeSelect::createScene());
  step(1.0f / 60);
  eng::Node* resume = menuButtons()->childByTag(GameTypeSelect::kContinueTag);
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(resume->visible());
  const eng::Rect box = worldRect(resume);
  const eng::Extent size = eng::Engine::get().visibleSize();
  EXPECT_FLOAT_EQ(box.midX(), size.width / 2);
  EXPECT_NEAR(box.midY(), GameTypeSelect::kContinueHeight * size.height, 0.5f);
  int compared = 0;
  GameTypeSelect* menu = GameTypeSelect::getInstance();
  for (eng::Node* child : menu->children()) {
    // The background fills the screen behind everything, and the update layer covers the whole
    // menu while it runs: neither is part of the layout.
    if (child == menu->children().front() || std::string(child->kind()) == "pane") continue;
    if (child == menuButtons()) {
      for (eng::Node* button : child->children()) {
        if (button == resume) continue;
        EXPECT_FALSE(overlap(box, worldRect(button))) << "button " << button->tag();
        ++compared;
      }
    } else if (child->contentSize().width > 0) {
      EXPECT_FALSE(overlap(box, worldRect(child))) << "menu child of kind " << child->kind();
      ++compared;
    }
  }
  EXPECT_GE(compared, 10) << "the title, the bar and the nine buttons";
  // The bottom of the menu, about a sixth of the way up, stays free for more buttons.
  EXPECT_GT(box.minY(), 0.2f * size.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ContinueLayoutTest,
                         ::testing::Values(ScreenSize{640, 960, "zh"}, ScreenSize{640, 960, "en"},
                                           ScreenSize{540, 960, "zh"}, ScreenSize{768, 1024, "en"},
                                           ScreenSize{1080, 1920, "zh"}, ScreenSize{1200, 1920, "en"},
                                           ScreenSize{1440, 3200, "zh"}, ScreenSize{2048, 1536, "en"},
                                           ScreenSize{1920, 1080, "zh"}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + info.param.language;
                         });

}  // namespace
