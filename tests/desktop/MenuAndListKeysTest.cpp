// The desktop keys that act beyond the board's own buttons, in the running game: Enter and Ctrl+N
// on the result panel, Enter on the main menu, and the mouse wheel on the record lists.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Classes/board/FlowFixture.h"
#include "DesktopHost.h"
#include "KeyActions.h"
#include "datamanager/KeptGame.h"
#include "engine/core/ScrollPane.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

namespace {

using Action = DesktopKey::Action;

class MenuAndListKeysTest : public FlowFixture {
 protected:
  // Answers nothing itself: the recording host of the fixture takes the game's calls.
  DesktopHost host_desktop_;
  KeyActions keys_{host_desktop_};

  static eng::Node* continueButton() { return menuButtons()->childByTag(GameTypeSelect::kContinueTag); }

  // Writes the solution digit into the first open cell, as a move.
  static void move(GameScene* board) {
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (board->m_nWriteNum[x][y] != 0) continue;
        board->m_nWriteNum[x][y] = board->m_nAnswerNums[x][y];
        return;
      }
    }
  }
};

TEST_F(MenuAndListKeysTest, EnterAndCtrlNOnTheResultPanelDealANewGameOfTheSameLevel) {
  for (Action action : {Action::Accept, Action::NewGame}) {
    SCOPED_TRACE(static_cast<int>(action));
    GameScene* board = dealBoard(3);
    move(board);
    board->gameEndAccount();
    step(0.1f);
    ASSERT_FALSE(board->m_bGameInProgress);
    ASSERT_NE(board->childByTag(board::kTagResultMenu), nullptr) << "no result panel";
    EXPECT_TRUE(keys_.perform({action}));
    step(0.1f);
    EXPECT_TRUE(board->m_bGameInProgress) << "no new game";
    EXPECT_EQ(board->m_nGameDif, 3);
    EXPECT_EQ(board->childByTag(board::kTagResultMenu), nullptr) << "the result panel stayed";
    board->removeFromParent(true);
    step(0.1f);
  }
}

TEST_F(MenuAndListKeysTest, EnterOnTheMainMenuContinuesTheGameInProgress) {
  // Nothing to continue: Enter is the game's own Enter key, which the menu ignores.
  EXPECT_TRUE(keys_.perform({Action::Accept}));
  step(0.1f);
  EXPECT_EQ(GameScene::getInstance(), nullptr);

  // A kept game: Enter alone brings it back, one key from launch to the game.
  TKeptGame kept;
  kept.nDif = 2;
  kept.nId = 4;
  kept.nUsedTime = 42;
  KeptGame::keep(kept);
  eng::Engine::get().runStage(GameTypeSelect::createScene());
  step(1.0f / 60);
  // The menu takes input once the update check at launch, on its own thread, has ended.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!menuButtons()->enabled() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    step(1.0f / 60);
  }
  ASSERT_TRUE(menuButtons()->enabled());
  ASSERT_TRUE(continueButton()->visible());
  EXPECT_TRUE(keys_.perform({Action::Accept}));
  step(0.6f);
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr) << "Enter did not continue";
  EXPECT_EQ(board->m_nGameDif, 2);
  EXPECT_EQ(board->m_nGameId, 4);
  EXPECT_EQ(board->m_nUsedTime, 42);
  EXPECT_FALSE(menuButtons()->enabled()) << "the menu still takes input under the board";
}

TEST_F(MenuAndListKeysTest, TheMouseWheelScrollsTheOpenListAsDraggingDoesBetweenItsEnds) {
  for (int k = 0; k < 12; ++k) {
    RecordLists::saveGame(TSavedGame{0, k, "2024/1/1", "9:5", 60, 10, {}});
    RecordLists::addPassRecord(TPassRecord{1, k, "2024/1/1", "9:5", 60});
  }
  EXPECT_FALSE(keys_.wheel(-1)) << "no list open";
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved games" : "solved puzzles");
    RecordListLayer* list = saved ? static_cast<RecordListLayer*>(GameLoadNoEnd::createLayer())
                                  : static_cast<RecordListLayer*>(GamePassShow::createLayer());
    ASSERT_NE(list, nullptr);
    stage()->addChild(list, saved ? 20 : 5);
    step(1.0f / 60);
    eng::ScrollPane* pane = list->m_pScrollView;
    // Twelve rows of 80 in a window of 520: the top shows first, 440 units above the bottom end.
    ASSERT_FLOAT_EQ(pane->contentOffsetY(), -440);
    // Towards the player: the lower records, as dragging up reveals them.
    EXPECT_TRUE(keys_.wheel(-2));
    EXPECT_FLOAT_EQ(pane->contentOffsetY(), -440 + 2 * KeyActions::kWheelStep);
    EXPECT_TRUE(keys_.wheel(-10));
    EXPECT_FLOAT_EQ(pane->contentOffsetY(), 0) << "past the bottom end";
    EXPECT_TRUE(keys_.wheel(1));
    EXPECT_FLOAT_EQ(pane->contentOffsetY(), -KeyActions::kWheelStep);
    EXPECT_TRUE(keys_.wheel(20));
    EXPECT_FLOAT_EQ(pane->contentOffsetY(), -440) << "past the top end";
    list->removeFromParent(true);
    step(1.0f / 60);
  }
}

}  // namespace
