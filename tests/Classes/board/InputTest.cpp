// Cell touches, the number pad and the tool buttons in each of the four tool modes.
#include <vector>

#include "BoardFixture.h"

namespace {

using namespace boardtest;

// Plays touches, pad presses and tool buttons against the board's four modes, m_nToolMode 0 plain,
// 1 latched digit, 2 pencil and 3 eraser, and checks the cells, marks and step history that
// result. What a button does depends on both the mode and the selection: with a cell selected, the
// pad and the tools act on that cell, and without one they change the mode. So the order of
// touches and presses in each case matters. In m_nWriteNum a given is -1 and an empty cell 0,
// while -1 in m_nSelectX, m_nSelectY or m_nSelectNum means none.
class InputTest : public BoardFixture {
 protected:
  // Exactly the indicator of the mode (and of the latched digit) is shown.
  void expectIndicatorsMatchMode() {
    const int mode = board_->m_nToolMode;
    EXPECT_EQ(indicatorShown(5), mode == 2);
    EXPECT_EQ(indicatorShown(6), mode == 3);
    // k counts from 0 like m_nSelectNum: with 5 latched, k is 4 and the one digit indicator shown
    // has tag 25.
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(indicatorShown(21 + k), mode == 1 && board_->m_nSelectNum == k) << "digit " << k + 1;
    }
    // A digit is held in mode 1 and in no other, so leaving that mode must also reset
    // m_nSelectNum.
    EXPECT_EQ(board_->m_nSelectNum != -1, mode == 1);
  }
  // A reference to the shared record's own list, so each call sees the steps added since.
  const std::vector<tUserStep>& history() const { return StepRecord::getInstance()->m_vecUserStep; }
};

// One row of the transition table: press everything in reach, be in from, press button, end in to
// with latched held.
struct ModeCase {
  const char* name;
  std::vector<int> reach;  // buttons pressed to get to the starting mode
  int from;
  int button;
  int to;
  // Counted from 0, so 4 stands for digit 5, and -1 for no digit.
  int latched;  // m_nSelectNum afterwards
};

// Names the case in test output instead of its bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class ModeTransitionTest : public InputTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTransitionTest, ButtonsMoveBetweenToolModes) {
  const ModeCase& c = GetParam();
  for (int tag : c.reach) press(tag);
  // Catches a row whose reach does not lead to its starting mode, before the press under test.
  ASSERT_EQ(board_->m_nToolMode, c.from);
  press(c.button);
  EXPECT_EQ(board_->m_nToolMode, c.to);
  EXPECT_EQ(board_->m_nSelectNum, c.latched);
  expectIndicatorsMatchMode();
}

// No row touches a cell, so each press can only change the mode. For example, OtherNumberRelatches
// holds 5 (index 4), presses 2 and ends in mode 1 with index 1.
INSTANTIATE_TEST_SUITE_P(
    NoCellSelected, ModeTransitionTest,
    ::testing::Values(ModeCase{"PlainNumberLatches", {}, 0, digitButtonTag(5), 1, 4},
                      ModeCase{"SameNumberReleases", {digitButtonTag(5)}, 1, digitButtonTag(5), 0, -1},
                      ModeCase{"OtherNumberRelatches", {digitButtonTag(5)}, 1, digitButtonTag(2), 1, 1},
                      ModeCase{"PlainPencil", {}, 0, kTagPen, 2, -1},
                      ModeCase{"LatchedPencil", {digitButtonTag(5)}, 1, kTagPen, 2, -1},
                      ModeCase{"EraserPencil", {kTagEraser}, 3, kTagPen, 2, -1},
                      ModeCase{"PencilPencil", {kTagPen}, 2, kTagPen, 0, -1},
                      ModeCase{"PlainEraser", {}, 0, kTagEraser, 3, -1},
                      ModeCase{"LatchedEraser", {digitButtonTag(5)}, 1, kTagEraser, 3, -1},
                      ModeCase{"PencilEraser", {kTagPen}, 2, kTagEraser, 3, -1},
                      ModeCase{"EraserEraser", {kTagEraser}, 3, kTagEraser, 0, -1},
                      ModeCase{"EraserNumberLatches", {kTagEraser}, 3, digitButtonTag(8), 1, 7},
                      ModeCase{"PencilNumberDoesNothing", {kTagPen}, 2, digitButtonTag(8), 2, -1},
                      ModeCase{"FillKeepsTheMode", {digitButtonTag(3)}, 1, kTagFillMarks, 1, 2},
                      ModeCase{"ClearKeepsTheMode", {kTagEraser}, 3, kTagClearMarks, 3, -1}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, LatchingADigitHighlightsEveryCopyAndReleasingRestores) {
  pressDigit(5);
  EXPECT_EQ(board_->m_nToolMode, 1);
  EXPECT_TRUE(indicatorShown(25));
  const std::pair<int, int> fives[] = {{0, 0}, {5, 1}, {8, 7}};
  for (const auto& [x, y] : fives) {
    // rfind from position 0 tests for a prefix; the rest of the name differs between corner and
    // centre cells.
    EXPECT_EQ(frameOf(x, y).rfind("bg_yellow_", 0), 0u) << x << "," << y;
    EXPECT_EQ(board_->m_pFrame[x][y]->runningTweens(), 1u);
  }
  pressDigit(5);
  EXPECT_EQ(board_->m_nToolMode, 0);
  EXPECT_FALSE(indicatorShown(25));
  // Each cell goes back to the colour of its own box, blue for this one and red for the next.
  EXPECT_EQ(frameOf(0, 0), "bg_blue_corner_2.png");
  EXPECT_EQ(frameOf(5, 1), "bg_red_center.png");
}

TEST_F(InputTest, ALatchedDigitWritesYellowAndATouchOnItErasesIt) {
  pressDigit(5);
  touchCell(2, 4);
  EXPECT_EQ(board_->m_nWriteNum[2][4], 5);
  EXPECT_EQ(label(2, 4)->text(), "5");
  // The new digit equals the latched one, so it is highlighted at once like the other copies.
  EXPECT_EQ(frameOf(2, 4), "bg_yellow_center.png");
  // With a digit latched, a touch writes straight away and selects nothing.
  EXPECT_EQ(board_->m_nSelectX, -1);
  touchCell(2, 4);
  EXPECT_EQ(board_->m_nWriteNum[2][4], 0);
  EXPECT_EQ(label(2, 4)->text(), "");
  EXPECT_EQ(frameOf(2, 4), "bg_red_center.png");
  // Erasing by touch brings the marks back, which erasing from the pad does not.
  EXPECT_TRUE(marks(2, 4)->visible());
  // Writing and erasing are a step each: the write keeps the new digit, the erase the old one.
  ASSERT_EQ(history().size(), 2u);
  EXPECT_TRUE(history()[0].isWrite);
  EXPECT_EQ(history()[0].newNum, 5);
  EXPECT_FALSE(history()[1].isWrite);
  EXPECT_EQ(history()[1].oldNum, 5);
  EXPECT_EQ(played("sound/beep.mp3"), 2);
  // A latched digit leaves givens alone.
  touchCell(0, 0);
  EXPECT_EQ(board_->m_nWriteNum[0][0], -1);
  EXPECT_EQ(history().size(), 2u);
}

TEST_F(InputTest, ThePadOnASelectedCellWritesReplacesAndErases) {
  touchCell(2, 0);
  pressDigit(4);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 4);
  // A write from the pad drops the selection, so each pad press in this test needs a new touch
  // first.
  EXPECT_EQ(board_->m_nSelectX, -1);
  EXPECT_FALSE(board_->m_pSelectFrame->visible());
  EXPECT_EQ(frameOf(2, 0), "bg_blue_corner_1.png");
  touchCell(2, 0);
  pressDigit(2);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 2);
  // Replacing 4 by 2 is a single step holding both digits, not an erase followed by a write.
  ASSERT_EQ(history().size(), 2u);
  EXPECT_EQ(history()[1].oldNum, 4);
  EXPECT_EQ(history()[1].newNum, 2);
  touchCell(2, 0);
  // The digit the cell already holds erases it.
  pressDigit(2);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 0);
  EXPECT_EQ(label(2, 0)->text(), "");
  // Erasing from the pad leaves the marks hidden, as the write left them.
  EXPECT_FALSE(marks(2, 0)->visible());
  // One write, one replacement and one erase come to 0, so a replacement must not count as another
  // filled cell.
  EXPECT_EQ(board_->m_nWriteCount, 0);
}

TEST_F(InputTest, TouchingTheSelectedCellAgainDeselectsIt) {
  touchCell(0, 0);  // givens can be selected too
  EXPECT_EQ(board_->m_nSelectX, 0);
  EXPECT_EQ(board_->m_nSelectY, 0);
  pressDigit(7);  // but not written
  EXPECT_EQ(board_->m_nWriteNum[0][0], -1);
  // A refused digit keeps the selection, unlike one that is written.
  EXPECT_EQ(board_->m_nSelectX, 0);
  touchCell(0, 0);
  EXPECT_EQ(board_->m_nSelectX, -1);
  EXPECT_EQ(board_->m_nSelectY, -1);
  EXPECT_FALSE(board_->m_pSelectFrame->visible());
}

TEST_F(InputTest, APencilTouchErasesTheDigitAndThePadThenTogglesMarks) {
  touchCell(2, 0);
  pressDigit(4);
  press(kTagPen);
  // In pencil mode a cell cannot keep its digit and take marks, so the touch erases the digit and
  // records that as a step.
  touchCell(2, 0);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 0);
  EXPECT_EQ(frameOf(2, 0), "bg_green_corner_1.png");
  EXPECT_TRUE(marks(2, 0)->visible());
  ASSERT_EQ(history().size(), 2u);
  EXPECT_FALSE(history()[1].isWrite);
  pressDigit(1);
  pressDigit(2);
  // The second 1 takes the first one back, which leaves only the 2.
  pressDigit(1);
  EXPECT_EQ(marksOf(2, 0), std::vector<int>{2});
  // Marks keep the selection, so several can be set in a row.
  EXPECT_EQ(board_->m_nSelectX, 2);
  // Another cell takes the pencil; the first goes back to its box colour.
  touchCell(4, 2);
  EXPECT_EQ(frameOf(2, 0), "bg_blue_corner_1.png");
  EXPECT_EQ(frameOf(4, 2), "bg_green_center.png");
  // Givens take no marks.
  touchCell(0, 0);
  // The pencil stays on (4,2), the cell touched before the given.
  EXPECT_EQ(board_->m_nSelectX, 4);
}

TEST_F(InputTest, ThePencilButtonTurnsTheSelectedCellIntoTheMarkTarget) {
  touchCell(2, 0);
  pressDigit(4);
  touchCell(2, 0);
  // With a cell selected, the button enters pencil mode and also empties that cell, without a
  // further touch.
  press(kTagPen);
  EXPECT_EQ(board_->m_nToolMode, 2);
  EXPECT_EQ(board_->m_nSelectX, 2);
  EXPECT_EQ(board_->m_nWriteNum[2][0], 0);
  EXPECT_EQ(frameOf(2, 0), "bg_green_corner_1.png");
  EXPECT_EQ(frameOf(2, 1), "bg_blue_center.png");  // the row and column highlights are gone
  pressDigit(9);
  EXPECT_EQ(marksOf(2, 0), std::vector<int>{9});
  press(kTagPen);
  EXPECT_EQ(board_->m_nToolMode, 0);
  // Leaving pencil mode drops the selection along with the green frame.
  EXPECT_EQ(board_->m_nSelectX, -1);
  EXPECT_EQ(frameOf(2, 0), "bg_blue_corner_1.png");
}

TEST_F(InputTest, ThePencilPadWithoutASelectionOnlyClicks) {
  press(kTagPen);
  pressDigit(3);
  EXPECT_EQ(board_->m_nToolMode, 2);
  EXPECT_EQ(board_->m_nSelectNum, -1);
  // The pad still answers with its click although there is no cell to mark.
  EXPECT_EQ(played("sound/clickno.mp3"), 1);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      // Cells without a marks node have nothing to look at.
      if (marks(x, y) == nullptr) continue;
      EXPECT_TRUE(marksOf(x, y).empty()) << x << "," << y;
    }
  }
}

TEST_F(InputTest, TheEraserButtonActsOnTheSelectedCellAndKeepsTheMode) {
  press(kTagPen);
  touchCell(4, 2);
  pressDigit(3);
  pressDigit(4);
  press(kTagPen);  // back to plain
  touchCell(4, 2);
  press(kTagEraser);
  // The eraser was used up on the selected cell, so the mode stays plain.
  EXPECT_EQ(board_->m_nToolMode, 0);
  EXPECT_TRUE(marksOf(4, 2).empty());
  EXPECT_EQ(board_->m_nSelectX, 4);
  pressDigit(4);  // the cell is still selected: the pad writes into it
  ASSERT_EQ(board_->m_nWriteNum[4][2], 4);
  // The write above dropped the selection, so the cell is touched again before the eraser can act
  // on it.
  touchCell(4, 2);
  press(kTagEraser);
  EXPECT_EQ(board_->m_nWriteNum[4][2], 0);
  EXPECT_TRUE(marks(4, 2)->visible());
  EXPECT_EQ(board_->m_nToolMode, 0);
}

TEST_F(InputTest, EraserModeErasesDigitsClearsMarksAndSparesGivens) {
  // Puts a player digit in (4,2) and marks in (6,2), so the eraser meets both kinds of content.
  pressDigit(4);
  touchCell(4, 2);
  // Back to plain mode, which also takes the highlight off; the yellow frame seen later is then
  // the eraser's own.
  pressDigit(4);  // release
  press(kTagPen);
  touchCell(6, 2);
  pressDigit(1);
  pressDigit(7);
  touchCell(6, 2);  // deselect, or the eraser would act on this cell at once
  press(kTagEraser);
  EXPECT_EQ(board_->m_nToolMode, 3);
  EXPECT_EQ(frameOf(4, 2), "bg_yellow_center.png");  // every player digit can be erased
  touchCell(4, 2);
  EXPECT_EQ(board_->m_nWriteNum[4][2], 0);
  EXPECT_EQ(frameOf(4, 2), "bg_red_center.png");
  EXPECT_TRUE(marks(4, 2)->visible());
  touchCell(6, 2);
  EXPECT_TRUE(marksOf(6, 2).empty());
  touchCell(0, 0);
  EXPECT_EQ(board_->m_nWriteNum[0][0], -1);
  EXPECT_EQ(board_->m_nToolMode, 3);
  // Erasing touches select nothing, so the next one can go to any other cell.
  EXPECT_EQ(board_->m_nSelectX, -1);
}

TEST_F(InputTest, TouchesOutsideTheCellsAndWhileDisabledDoNothing) {
  // This point lies near the window's corner, away from the grid.
  tap(2, 2);
  EXPECT_EQ(played("sound/beep.mp3"), 0);
  // Sets the flag alone, leaving the menus on, so it is the flag that stops the touch.
  board_->m_bTouchDisable = true;
  touchCell(4, 4);
  EXPECT_EQ(board_->m_nSelectX, -1);
  // A disabled touch is dropped before the beep, not just before the selection.
  EXPECT_EQ(played("sound/beep.mp3"), 0);
}

TEST_F(InputTest, WritingTheLastDigitRightStopsTheClockAndEndsTheGameOnce) {
  // Fills each other blank with its answer; the answer for (4,4) is 5.
  fillSolutionExcept({{4, 4}});
  touchCell(4, 4);
  pressDigit(5);
  EXPECT_FALSE(board_->isScheduled("upDateTimeAndShow"));
  EXPECT_EQ(played("sound/win.mp3"), 1);
  // The finished board takes no more touches.
  EXPECT_TRUE(board_->m_bTouchDisable);
}

TEST_F(InputTest, WritingTheLastDigitWrongLeavesTheGameRunning) {
  fillSolutionExcept({{4, 4}});
  touchCell(4, 4);
  pressDigit(6);
  EXPECT_EQ(board_->m_nWriteNum[4][4], 6);
  // A full board is not enough to win: with a wrong 6 the clock has to go on.
  EXPECT_TRUE(board_->isScheduled("upDateTimeAndShow"));
  EXPECT_EQ(played("sound/win.mp3"), 0);
  EXPECT_FALSE(board_->m_bTouchDisable);
  // In an otherwise solved grid the 6 already stands in the same row and column, so it turns red
  // without the Check button.
  EXPECT_EQ(label(4, 4)->color(), kWrongColour);
}

TEST_F(InputTest, ALatchedLastDigitEndsTheGameOnceAndLogsTheWin) {
  fillSolutionExcept({{4, 4}});
  pressDigit(5);
  // Here the winning digit comes from a cell touch and not from the pad, and this path must end
  // the game too, once only.
  touchCell(4, 4);
  EXPECT_FALSE(board_->isScheduled("upDateTimeAndShow"));
  EXPECT_EQ(played("sound/win.mp3"), 1);
  EXPECT_TRUE(logged("Game is over ,you win"));
}

}  // namespace
