// Undo and redo of player digits through the two buttons.
#include "BoardFixture.h"

namespace {

using namespace boardtest;

// Both histories and boards are driven as a player would, through touches and button presses, and
// the board's own arrays are then compared with what the labels show.
class UndoTest : public BoardFixture {
 protected:
  // The touch has to come first, since it picks the cell the digit goes to. Writing the digit a
  // cell already holds empties it again.
  void write(int x, int y, int d) {
    touchCell(x, y);
    pressDigit(d);
  }
  StepRecord* history() const { return StepRecord::getInstance(); }
};

TEST_F(UndoTest, UndoWalksBackThroughTheWritesAndRedoReplaysThem) {
  write(4, 2, 4);
  // Replacing 4 by 7 records a second step but fills no further cell, so the count stays 1.
  write(4, 2, 7);
  ASSERT_EQ(board_->m_nWriteCount, 1);
  struct Step {
    int button;
    const char* text;
    int count;
  };
  // Two steps are recorded, so the third undo and the third redo run past either end of the
  // history and must change nothing.
  const Step steps[] = {{kTagUndo, "4", 1}, {kTagUndo, "", 0}, {kTagUndo, "", 0}, {kTagRedo, "4", 1}, {kTagRedo, "7", 1}, {kTagRedo, "7", 1}};
  for (const Step& s : steps) {
    press(s.button);
    EXPECT_EQ(label(4, 2)->text(), s.text) << "after " << (s.button == kTagUndo ? "undo" : "redo");
    // An empty text starts with its terminating zero and maps to 0; otherwise '7' - '0' gives 7.
    EXPECT_EQ(board_->m_nWriteNum[4][2], s.text[0] ? s.text[0] - '0' : 0);
    EXPECT_EQ(board_->m_nWriteCount, s.count);
  }
  // The two presses that found no step left click as well.
  EXPECT_EQ(played("sound/click.mp3"), 6);
}

TEST_F(UndoTest, AWriteAfterUndosDropsTheUndoneSteps) {
  write(4, 2, 4);
  write(5, 2, 2);
  press(kTagUndo);
  press(kTagUndo);
  // Both steps are undone, so the cursor stands at 0 and this write cuts off everything after it.
  // One step remains, and the redo below finds nothing to replay.
  write(6, 2, 5);
  ASSERT_EQ(history()->m_vecUserStep.size(), 1u);
  press(kTagRedo);
  EXPECT_EQ(board_->m_nWriteNum[4][2], 0);
  EXPECT_EQ(board_->m_nWriteNum[5][2], 0);
  EXPECT_EQ(board_->m_nWriteNum[6][2], 5);
  EXPECT_EQ(history()->m_nStepIndex, 1);
}

TEST_F(UndoTest, UndoingTheEraseOfARedDigitShowsItInTheNormalColour) {
  write(4, 2, 7);
  ASSERT_EQ(label(4, 2)->color(), kWrongColour);
  write(4, 2, 7);  // erase
  press(kTagUndo);
  EXPECT_EQ(label(4, 2)->text(), "7");
  // The digit went in as a wrong one, yet its restored copy has the plain player colour.
  EXPECT_EQ(label(4, 2)->color(), kPlayerColour);
  EXPECT_FALSE(marks(4, 2)->visible());
}

TEST_F(UndoTest, UndoingAWriteShowsTheMarksAndForgetsTheCellsWrongEntries) {
  write(4, 2, 7);
  write(6, 2, 6);  // repeats the given 6 of row 2
  ASSERT_EQ(board_->m_vecPtErrWrite.size(), 2u);
  // Only the entry of (6, 2) goes; the older wrong digit at (4, 2) is still on the board and must
  // stay listed.
  press(kTagUndo);
  ASSERT_EQ(board_->m_vecPtErrWrite.size(), 1u);
  EXPECT_EQ(board_->m_vecPtErrWrite[0], (myPoint{4, 2}));
  EXPECT_TRUE(marks(6, 2)->visible());
  EXPECT_TRUE(logged("erase m_vecPtErrWrite[0] is 4,2"));
}

TEST_F(UndoTest, InEraserModeARestoredDigitTurnsYellowAndAnEmptiedCellRests) {
  write(4, 2, 4);
  press(kTagEraser);
  touchCell(4, 2);
  ASSERT_EQ(board_->m_nWriteNum[4][2], 0);
  // The history holds the write 0 to 4 and the erase 4 to 0. This undo reverses the erase, the
  // next one the write.
  press(kTagUndo);
  EXPECT_EQ(board_->m_nWriteNum[4][2], 4);
  EXPECT_EQ(frameOf(4, 2), "bg_yellow_center.png");
  press(kTagUndo);
  EXPECT_EQ(frameOf(4, 2), "bg_red_center.png");
}

TEST_F(UndoTest, WithALatchedDigitARestoredCopyTurnsYellow) {
  write(4, 2, 4);
  write(5, 2, 2);
  // With no cell touched before it, the digit is latched instead of written, so the history still
  // has just two steps.
  pressDigit(4);
  press(kTagUndo);  // (5,2) empties: not the latched digit
  EXPECT_EQ(frameOf(5, 2), "bg_red_corner_4.png");
  press(kTagUndo);
  press(kTagRedo);  // (4,2) shows 4 again, the latched digit
  EXPECT_EQ(frameOf(4, 2), "bg_yellow_center.png");
  EXPECT_EQ(board_->m_nToolMode, 1);
}

TEST_F(UndoTest, RedoOfTheLastDigitFillsTheBoardWithoutASecondGameEnd) {
  // The write to (4, 4) completes the grid and plays the win sound once. The redo completes it
  // again, with 51 written cells beside 30 givens, and must stay silent.
  fillSolutionExcept({{4, 4}});
  write(4, 4, 5);
  ASSERT_EQ(played("sound/win.mp3"), 1);
  press(kTagUndo);
  EXPECT_EQ(board_->m_nWriteNum[4][4], 0);
  press(kTagRedo);
  EXPECT_EQ(board_->m_nWriteNum[4][4], 5);
  EXPECT_EQ(board_->m_nWriteCount, 51);
  EXPECT_EQ(played("sound/win.mp3"), 1);
}

TEST_F(UndoTest, UndoAndRedoWithAnEmptyHistoryOnlyClick) {
  press(kTagUndo);
  press(kTagRedo);
  EXPECT_EQ(played("sound/click.mp3"), 2);
  EXPECT_EQ(board_->m_nWriteCount, 0);
  EXPECT_EQ(progressWidth(), 0);
  for (int x = 0; x < 9; ++x) {
    // Givens are held as -1 and free cells as 0, so a stray write anywhere on the board would
    // show.
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board_->m_nWriteNum[x][y], puzzleAt(x, y) != 0 ? -1 : 0);
  }
}

TEST_F(UndoTest, NoStepEverWritesIntoAGiven) {
  // Steps on the given 5 at (0, 0): an erase and a write, as a stale history could hold them.
  history()->userWriteNums(0, 0, 0, 4, true);
  // Reversed or replayed, these steps would put 4 or 0 into the cell; it must keep its -1, and the
  // count must not move.
  history()->userWriteNums(0, 0, 4, 0, false);
  for (int button : {kTagUndo, kTagUndo, kTagRedo, kTagRedo}) {
    press(button);
    EXPECT_EQ(board_->m_nWriteNum[0][0], -1) << "after " << (button == kTagUndo ? "undo" : "redo");
    EXPECT_EQ(board_->m_nWriteCount, 0);
    EXPECT_EQ(progressWidth(), 0);
  }
}

TEST(StepRecordTest, RecordsStepsWithTheOldValueBeforeTheNew) {
  StepRecord* history = StepRecord::getInstance();
  // The history is one shared instance and no fixture resets it here, so the test clears it before
  // and after.
  history->clearUserStep();
  history->userWriteNums(1, 2, 3, 4, true);
  history->userWriteNums(5, 6, 4, 0, false);
  ASSERT_EQ(history->m_vecUserStep.size(), 2u);
  const tUserStep& s = history->m_vecUserStep[0];
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 2);
  EXPECT_EQ(s.oldNum, 3);
  EXPECT_EQ(s.newNum, 4);
  EXPECT_TRUE(s.isWrite);
  EXPECT_FALSE(history->m_vecUserStep[1].isWrite);
  // The cursor counts the steps in effect: 2 means both are applied.
  EXPECT_EQ(history->m_nStepIndex, 2);
  // Without a board on stage the cursor does not move.
  history->userBackOneStep();
  EXPECT_EQ(history->m_nStepIndex, 2);
  history->clearUserStep();
  EXPECT_EQ(history->m_nStepIndex, 0);
  EXPECT_TRUE(history->m_vecUserStep.empty());
}

}  // namespace
