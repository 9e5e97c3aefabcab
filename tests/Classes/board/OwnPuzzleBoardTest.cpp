// A puzzle of one's own on the board: the lines it copies, restarting it, its hint, its stars and
// a game in progress given up for the entry board.
#include <gtest/gtest.h>

#include <string>

#include "Classes/menus/LiveMenuFixture.h"
#include "board/BoardConstants.h"
#include "board/StepRecord.h"
#include "engine/core/ImageNode.h"
#include "engine/core/TextNode.h"
#include "datamanager/RecordLists.h"
#include "logic/PuzzleText.h"
#include "logic/PuzzleTextCases.h"

namespace {

using OwnPuzzleBoard = LiveMenuFixture;

const std::string& kPuzzle = logic::kTablePuzzle;
const std::string& kSolution = logic::kTableSolution;

// The board entered from the main menu, with the table's puzzle pasted and played.
GameScene* playTablePuzzle(GameTypeSelect* menu) {
  const std::string why = menu->playOwnPuzzle(logic::PuzzleText::readOne(kPuzzle).grid);
  EXPECT_EQ(why, "");
  return GameScene::getInstance();
}

TEST_F(OwnPuzzleBoard, CopiesGiveTheGivensOrThePositionAsOneLine) {
  GameScene* board = playTablePuzzle(menu());
  ASSERT_NE(board, nullptr);
  const int open = static_cast<int>(kPuzzle.find('.'));
  board->m_nWriteNum[open % 9][open / 9] = kSolution[open] - '0';
  EXPECT_EQ(board->givensLine(), kPuzzle);
  std::string position = kPuzzle;
  position[open] = kSolution[open];
  EXPECT_EQ(board->positionLine(), position);
  EXPECT_EQ(board->recordGivens(), kPuzzle);
}

TEST_F(OwnPuzzleBoard, RestartAndTheHintKeepToTheOwnPuzzle) {
  GameScene* board = playTablePuzzle(menu());
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->m_bOwnPuzzle);
  EXPECT_EQ(board->m_nGameId, -1);
  EXPECT_EQ(board->m_nGameDif, 0) << "graded Easy";
  const int open = static_cast<int>(kPuzzle.find('.'));
  board->m_nWriteNum[open % 9][open / 9] = 9;
  board->_DialogIsRestart();
  EXPECT_EQ(board->givensLine(), kPuzzle);
  EXPECT_EQ(board->positionLine(), kPuzzle) << "the player's digit is gone";
  // The hint works from the own puzzle's solution: a step that places one of its digits.
  board->_HintCallBack(nullptr);
  auto cardOpen = [board] { return board->childByTag(board::kTagHintCard) != nullptr; };
  ASSERT_TRUE(cardOpen());
  for (int k = 0; k < 12 && cardOpen(); ++k) board->_HintCallBack(nullptr);
  const std::string after = board->positionLine();
  int placed = 0;
  for (int i = 0; i < 81; ++i) {
    if (after[i] != kPuzzle[i]) {
      ++placed;
      EXPECT_EQ(after[i], kSolution[i]) << "cell " << i;
    }
  }
  EXPECT_EQ(placed, 1);
}

TEST_F(OwnPuzzleBoard, APuzzlePastCrazyIsNamedForWhatItIsAndPlaysAsCrazy) {
  const std::string escargot = "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..";
  EXPECT_EQ(menu()->playOwnPuzzle(logic::PuzzleText::readOne(escargot).grid), "");
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  auto shown = [board] {
    const auto* label = dynamic_cast<const eng::TextNode*>(board->m_pTopBar->childByTag(board::kTagLevelLabel));
    return label ? label->text() : std::string("no label");
  };
  EXPECT_EQ(shown(), "超出疯狂级");
  EXPECT_EQ(board->m_nGameDif, 4) << "booked and starred as Crazy";
  // The kept game stores Crazy; brought back, the puzzle is named for what it is again.
  const int open = static_cast<int>(escargot.find('.'));
  board->m_nWriteNum[open % 9][open / 9] = 5;
  ASSERT_TRUE(GameScene::saveGameInProgress());
  EXPECT_EQ(menu()->playOwnPuzzle(logic::PuzzleText::readOne(kPuzzle).grid), "");
  EXPECT_EQ(shown(), "入门级") << "a puzzle of a dealt level keeps that level's name";
  ASSERT_TRUE(board->resumeKeptGame());
  EXPECT_EQ(board->givensLine(), escargot);
  EXPECT_EQ(shown(), "超出疯狂级");
}

TEST_F(OwnPuzzleBoard, AGameInProgressGoesOnlyWhenThePlayerAgreesToEnterAPuzzle) {
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  const std::string dealt = board->givensLine();
  // Home, then Your puzzle: the board comes back and asks.
  board->_HomeCallBack(board->m_pTopBar->childByTag(board::kTagTopBarMenu)->childByTag(board::kTagHome));
  step(0.6f);
  menu()->_OwnPuzzleCallBack(button(11));
  EXPECT_FALSE(board->m_bEntryMode);
  EXPECT_EQ(board->givensLine(), dealt);
  EXPECT_EQ(board->m_nPromptDif, board::kPromptEntry);
  board->_DialogCallBack();
  EXPECT_TRUE(board->m_bEntryMode);
  EXPECT_FALSE(board->m_bGameInProgress);
  EXPECT_EQ(board->givensLine(), std::string(81, '.'));
  // While givens are entered the clock is hidden; once played, it shows with the grade beside it.
  ASSERT_NE(board->m_pTimeLabel, nullptr);
  EXPECT_FALSE(board->m_pTimeLabel->visible());
  EXPECT_EQ(board->playOwnPuzzle(logic::PuzzleText::readOne(kPuzzle).grid), "");
  EXPECT_TRUE(board->m_pTimeLabel->visible());
  const eng::Node* level = board->m_pTopBar->childByTag(board::kTagLevelLabel);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->position().x, board->m_pTimeLabel->position().x + 3);
}

TEST_F(OwnPuzzleBoard, PlayRefusesAGridWithoutASingleSolutionAndStaysInEntry) {
  menu()->_OwnPuzzleCallBack(button(11));
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  const std::string several = kPuzzle.substr(0, 27) + std::string(54, '.');
  EXPECT_EQ(board->playOwnPuzzle(logic::PuzzleText::readOne(several).grid), "more than one solution");
  EXPECT_EQ(board->playOwnPuzzle(logic::PuzzleText::readOne("531" + kPuzzle.substr(3)).grid), "no solution");
  EXPECT_TRUE(board->m_bEntryMode);
  EXPECT_FALSE(board->pasteText("12345")) << "not a puzzle";
  EXPECT_TRUE(board->pasteText(logic::tableRows(" ", "\n")));
  EXPECT_EQ(board->givensLine(), kPuzzle);
  EXPECT_EQ(RecordLists::savedGameCount(), 0);
  EXPECT_FALSE(GameScene::saveGameInProgress()) << "givens being entered are no game to save";
}

}  // namespace
