// Red repeats, the wrong-entry list, full-line and ninth-copy feedback, and the progress bar.
#include "BoardFixture.h"

namespace {

using namespace boardtest;

class FeedbackTest : public BoardFixture {
 protected:
  // Writes d into (x, y) through the pad, the cell first.
  void write(int x, int y, int d) {
    touchCell(x, y);
    pressDigit(d);
  }
  // Erases (x, y) through the pad: its own digit again.
  void erase(int x, int y) { write(x, y, board_->m_nWriteNum[x][y]); }
  int entries(int x, int y) const {
    int n = 0;
    for (const myPoint& p : board_->m_vecPtErrWrite) n += (p == myPoint{x, y}) ? 1 : 0;
    return n;
  }
};

TEST_F(FeedbackTest, ARepeatOfAGivenTurnsRedAndStaysListedUntilTheCellIsWrittenRight) {
  write(4, 2, 7);  // column 4 holds a given 7 at the top
  EXPECT_EQ(label(4, 2)->color(), kWrongColour);
  EXPECT_EQ(entries(4, 2), 1);
  EXPECT_TRUE(logged("m_vecPtErrWrite new x is 4,y is 2"));
  erase(4, 2);
  EXPECT_EQ(label(4, 2)->text(), "");
  // An empty cell's 0 matches every other empty cell of its lines, so the entry stays.
  EXPECT_EQ(entries(4, 2), 1);
  write(4, 2, 3);
  EXPECT_EQ(label(4, 2)->color(), kPlayerColour);
  EXPECT_EQ(entries(4, 2), 0);
  EXPECT_TRUE(logged("m_vecPtErrWrite is clear for updata"));
}

TEST_F(FeedbackTest, OfTwoRepeatedDigitsOnlyTheLaterIsRedAndErasingTheFirstClearsIt) {
  write(5, 2, 4);
  write(6, 2, 4);
  EXPECT_EQ(label(5, 2)->color(), kPlayerColour);
  EXPECT_EQ(label(6, 2)->color(), kWrongColour);
  erase(5, 2);
  EXPECT_EQ(label(6, 2)->color(), kPlayerColour);
  EXPECT_EQ(entries(6, 2), 0);
}

TEST_F(FeedbackTest, EachLineOfTheCellIsTestedForRepeats) {
  struct Case {
    const char* line;
    int x, y, d;
  };
  // Every cell below is blank and d is not its answer; the repeat is only in the named line.
  const Case cases[] = {
      {"column (given 8 at 2,2)", 2, 0, 8},
      {"row (given 9 at 1,2)", 6, 2, 9},
      {"box (given 7 at 4,0)", 3, 2, 7},
      {"none", 2, 0, 1},
  };
  for (const Case& c : cases) {
    write(c.x, c.y, c.d);
    const bool repeat = std::string(c.line) != "none";
    EXPECT_EQ(label(c.x, c.y)->color(), repeat ? kWrongColour : kPlayerColour) << c.line;
    EXPECT_EQ(entries(c.x, c.y), repeat ? 1 : 0) << c.line;
    erase(c.x, c.y);
    board_->m_vecPtErrWrite.clear();
  }
}

TEST_F(FeedbackTest, ACellMarkedTwiceIsListedTwiceAndBothGoTogether) {
  write(4, 2, 7);
  erase(4, 2);
  write(4, 2, 7);
  EXPECT_EQ(entries(4, 2), 2);
  write(4, 2, 3);
  EXPECT_EQ(entries(4, 2), 0);
  EXPECT_EQ(label(4, 2)->color(), kPlayerColour);
}

TEST_F(FeedbackTest, FillingTheLastCellOfARowColumnAndBoxPlaysThreeSoundsAndPulsesTheCellOnce) {
  // Everything of row 4, column 4 and box 4 filled but (4,4), whose answer is 5.
  for (int k = 0; k < 9; ++k) {
    for (const auto& [x, y] : {std::pair<int, int>{k, 4}, std::pair<int, int>{4, k},
                               std::pair<int, int>{3 + k / 3, 3 + k % 3}}) {
      if (board_->m_nWriteNum[x][y] == 0 && !(x == 4 && y == 4)) board_->m_nWriteNum[x][y] = solutionAt(x, y);
    }
  }
  write(4, 4, 5);
  EXPECT_EQ(played("sound/rowdone.mp3"), 3);
  EXPECT_EQ(played("sound/nodone.mp3"), 0);
  EXPECT_EQ(board_->m_pFrame[4][4]->runningTweens(), 1u);
  EXPECT_EQ(board_->m_pFrame[0][4]->runningTweens(), 1u);  // row
  EXPECT_EQ(board_->m_pFrame[4][0]->runningTweens(), 1u);  // column
  EXPECT_EQ(board_->m_pFrame[3][3]->runningTweens(), 1u);  // box only
  EXPECT_EQ(board_->m_pFrame[3][4]->runningTweens(), 2u);  // row and box
  EXPECT_EQ(board_->m_pFrame[0][0]->runningTweens(), 0u);
}

TEST_F(FeedbackTest, TheNinthCopyOfADigitPlaysItsSoundEvenWhenOneCopyIsWrong) {
  // Five 6s are given; three more in their places make eight.
  for (const auto& [x, y] : {std::pair<int, int>{3, 0}, {1, 1}, {2, 4}}) board_->m_nWriteNum[x][y] = 6;
  write(0, 2, 6);  // the ninth, in a wrong place (row 2 holds a given 6)
  EXPECT_EQ(label(0, 2)->color(), kWrongColour);
  EXPECT_EQ(played("sound/nodone.mp3"), 1);
  EXPECT_EQ(board_->m_pFrame[1][6]->runningTweens(), 1u);  // a given 6 pulses too
  EXPECT_EQ(board_->m_pFrame[0][0]->runningTweens(), 0u);
  write(6, 7, 6);  // a tenth
  EXPECT_EQ(played("sound/nodone.mp3"), 1);
}

TEST_F(FeedbackTest, EraseBarsAre12HighWriteBarsAre16AndAResetEmptiesTheBar) {
  write(4, 2, 4);
  EXPECT_NEAR(progressWidth(), 640 * 1 / 100.0f, 0.01f);
  EXPECT_EQ(board_->m_pProgress->contentSize().height, 16);
  write(5, 2, 2);
  erase(5, 2);
  EXPECT_EQ(board_->m_nWriteCount, 1);
  EXPECT_NEAR(progressWidth(), 6.4f, 0.01f);
  EXPECT_EQ(board_->m_pProgress->contentSize().height, 12);
  board_->updateProgress(0);
  EXPECT_EQ(board_->m_nWriteCount, 0);
  EXPECT_EQ(progressWidth(), 0);
  board_->m_nWriteCount = 24;
  board_->updateProgress(1);
  EXPECT_NEAR(progressWidth(), 313.6f, 0.01f);
}

}  // namespace
