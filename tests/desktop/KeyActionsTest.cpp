// Keys carried out on a board in the test process: where the arrows go on after a digit key, and
// that a new board does not inherit the cell remembered on the board before it.
#include <gtest/gtest.h>

#include "Classes/board/BoardFixture.h"
#include "DesktopHost.h"
#include "KeyActions.h"

namespace {

using Action = DesktopKey::Action;

class KeyActionsTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    startGame();
  }

  // Lets the board on stage take keys as a game in progress does.
  void startGame() {
    board_->m_bGameInProgress = true;
    board_->m_bTouchDisable = false;
  }

  // Carries a key out and runs a frame, as the shell does.
  bool perform(DesktopKey key) {
    const bool done = keys_.perform(key);
    step(0.02f);
    return done;
  }

  myPoint selection() const { return myPoint{board_->m_nSelectX, board_->m_nSelectY}; }

  DesktopHost host_;
  KeyActions keys_{host_};
};

// Row 0 of the puzzle is 5 3 _ _ 7 _ _ _ _: (2, 0) is its first open cell, and 4 belongs there.
TEST_F(KeyActionsTest, AfterADigitKeyTheNextArrowMovesOnFromTheCellWritten) {
  touchCell(2, 0);
  ASSERT_EQ(selection(), (myPoint{2, 0}));
  ASSERT_TRUE(perform({Action::Digit, 4}));
  EXPECT_EQ(board_->m_nWriteNum[2][0], 4);
  EXPECT_EQ(selection(), (myPoint{-1, -1}));
  ASSERT_TRUE(perform({Action::Right}));
  EXPECT_EQ(selection(), (myPoint{3, 0}));
}

TEST_F(KeyActionsTest, ANewBoardForTheSameGameStartsTheArrowsAtTheTopLeft) {
  touchCell(2, 0);
  ASSERT_TRUE(perform({Action::Digit, 4}));
  const int gameId = board_->m_nGameId;
  const int level = board_->m_nGameDif;

  // The board goes and another one comes for the same puzzle; it may well take the old one's memory.
  board_->removeFromParent();
  step(0.02f);
  board_ = GameScene::createLayer();
  ASSERT_NE(board_, nullptr);
  stage()->addChild(board_, 5);
  loadPuzzle(boardtest::kPuzzle, boardtest::kSolution);
  board_->m_nGameId = gameId;
  board_->m_nGameDif = level;
  startGame();
  step(0.02f);

  ASSERT_TRUE(perform({Action::Right}));
  EXPECT_EQ(selection(), (myPoint{0, 0}));
}

}  // namespace
