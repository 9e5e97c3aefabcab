// The grid's frames, geometry, digit labels and highlights.
#include "BoardFixture.h"

namespace {

using boardtest::puzzleAt;

// BoardFixture lays the known puzzle out afresh for each test, so a test starts with no cell
// selected and resting images throughout. The tests act through touchCell or by calling the board
// directly, then read image names, positions, labels and tween counts back from the nodes.
class BoardDrawingTest : public BoardFixture {};

// x is the column and y the row counted from the top; frame is the exact image name expected
// there.
struct FrameCase {
  int x, y;
  const char* frame;
};

TEST_F(BoardDrawingTest, CellsRestInACheckerboardOfBoxesWithCornerShapes) {
  // A box rests blue when x / 3 + y / 3 is even and red when it is odd: (8, 4) gives 2 + 1 = 3, so
  // red. The corner numbers run 1 top right, 2 top left, 3 bottom left, 4 bottom right; a cell on
  // the middle of a box's side, such as (1, 0), uses the centre image.
  const FrameCase cases[] = {
      {0, 0, "bg_blue_corner_2.png"}, {2, 0, "bg_blue_corner_1.png"}, {0, 2, "bg_blue_corner_3.png"},
      {2, 2, "bg_blue_corner_4.png"}, {1, 0, "bg_blue_center.png"},   {3, 0, "bg_red_corner_2.png"},
      {4, 0, "bg_red_center.png"},    {5, 2, "bg_red_corner_4.png"},  {4, 4, "bg_blue_center.png"},
      {3, 3, "bg_blue_corner_2.png"}, {0, 3, "bg_red_corner_2.png"},  {8, 4, "bg_red_center.png"},
      {7, 7, "bg_blue_center.png"},   {8, 8, "bg_blue_corner_4.png"}, {3, 8, "bg_red_corner_3.png"},
  };
  for (const FrameCase& c : cases) EXPECT_EQ(frameOf(c.x, c.y), c.frame) << c.x << "," << c.y;
}

TEST_F(BoardDrawingTest, SelectingACellGreensItsLinesAndBoxAndFramesTheCell) {
  touchCell(4, 4);
  for (int k = 0; k < 9; ++k) {
    // The touched cell lies on both lines but is not greened, so it is checked on its own below.
    if (k == 4) continue;
    // rfind with position 0 is a starts-with test. Only the colour is compared, because the shape
    // part of the name changes along the line.
    EXPECT_EQ(frameOf(k, 4).rfind("bg_green_", 0), 0u) << "row cell " << k;
    EXPECT_EQ(frameOf(4, k).rfind("bg_green_", 0), 0u) << "column cell " << k;
  }
  // These three lie off row 4 and column 4, so only the highlight of the box can have greened
  // them.
  const FrameCase box[] = {{3, 3, "bg_green_corner_2.png"}, {5, 5, "bg_green_corner_4.png"}, {3, 5, "bg_green_corner_3.png"}};
  for (const FrameCase& c : box) EXPECT_EQ(frameOf(c.x, c.y), c.frame) << c.x << "," << c.y;
  // The cell itself keeps its resting image under the selection frame.
  EXPECT_EQ(frameOf(4, 4), "bg_blue_center.png");
  // Neither (0, 0) nor (3, 0) shares a row, column or box with (4, 4), so both must keep their
  // resting colours.
  EXPECT_EQ(frameOf(0, 0), "bg_blue_corner_2.png");
  EXPECT_EQ(frameOf(3, 0), "bg_red_corner_2.png");
  EXPECT_TRUE(board_->m_pSelectFrame->visible());
  EXPECT_EQ(board_->m_pSelectFrame->imageName(), "bg_select_frame_center.png");
  EXPECT_EQ(board_->m_pSelectFrame->position(), board_->m_pFrame[4][4]->position());
}

TEST_F(BoardDrawingTest, TheSelectionFrameTakesTheShapeOfTheSelectedCell) {
  // The selection images use the same corner numbers as the cell images: 2 is top left, 1 top
  // right, and so on.
  const FrameCase cases[] = {{0, 0, "bg_select_frame_corner_2.png"}, {8, 0, "bg_select_frame_corner_1.png"},
                             {0, 8, "bg_select_frame_corner_3.png"}, {5, 5, "bg_select_frame_corner_4.png"},
                             {4, 1, "bg_select_frame_center.png"}};
  for (const FrameCase& c : cases) {
    // The old highlight and the selected cell are both cleared by hand, so that each touch starts
    // as on a board with nothing selected.
    board_->recoverFrameColor();
    board_->m_nSelectX = board_->m_nSelectY = -1;
    touchCell(c.x, c.y);
    EXPECT_EQ(board_->m_pSelectFrame->imageName(), c.frame) << c.x << "," << c.y;
    EXPECT_EQ(board_->m_pSelectFrame->position(), board_->m_pFrame[c.x][c.y]->position());
  }
}

TEST_F(BoardDrawingTest, RecoveringRestoresEveryCellAndHidesTheSelectionFrame) {
  // The names are taken before anything is highlighted, so the comparison below does not depend on
  // the colour rule.
  std::string resting[9][9];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) resting[x][y] = frameOf(x, y);
  }
  touchCell(4, 4);
  board_->showAllWrite();
  // Colour 3 is yellow. (0, 0) is outside the lines and box of (4, 4), so recovering has to reach
  // further than the selected cell's own highlight.
  board_->changeSingleFrameColor(0, 0, 3);
  board_->recoverFrameColor();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) EXPECT_EQ(frameOf(x, y), resting[x][y]) << x << "," << y;
  }
  EXPECT_FALSE(board_->m_pSelectFrame->visible());
}

TEST_F(BoardDrawingTest, OneCellTakesAColourOrItsBoxRestingColour) {
  struct Case {
    int x, y, colour;
    const char* frame;
  };
  // Codes 0 to 3 are blue, red, green and yellow, whatever the box; 4 asks for the box's resting
  // colour, so it gives blue at (3, 3) and red at (3, 0). The corner or centre shape still follows
  // the cell.
  const Case cases[] = {
      {3, 3, 4, "bg_blue_corner_2.png"}, {3, 0, 4, "bg_red_corner_2.png"}, {4, 4, 3, "bg_yellow_center.png"},
      {0, 0, 2, "bg_green_corner_2.png"}, {2, 2, 1, "bg_red_corner_4.png"}, {8, 0, 0, "bg_blue_corner_1.png"},
  };
  for (const Case& c : cases) {
    board_->changeSingleFrameColor(c.x, c.y, c.colour);
    EXPECT_EQ(frameOf(c.x, c.y), c.frame) << c.x << "," << c.y << " colour " << c.colour;
  }
}

TEST_F(BoardDrawingTest, CellsAreThreeApartWithFiveMoreBetweenBoxesUnderTheProgressBar) {
  const float W = windowWidth();
  const float H = eng::Engine::get().windowSize().height;
  const float w = board_->m_pFrame[0][0]->contentSize().width;
  const float h = board_->m_pFrame[0][0]->contentSize().height;
  // The distances below are built on this size: 66 + 3 = 69 within a box and 66 + 3 + 5 = 74
  // across a box edge. A different size stops the test here.
  ASSERT_EQ(w, 66);
  ASSERT_EQ(h, 66);
  EXPECT_FLOAT_EQ(board_->m_pFrame[4][0]->position().x, W * 0.5f);
  EXPECT_FLOAT_EQ(board_->m_pFrame[1][0]->position().x - board_->m_pFrame[0][0]->position().x, 69);
  EXPECT_FLOAT_EQ(board_->m_pFrame[3][0]->position().x - board_->m_pFrame[2][0]->position().x, 74);
  // y grows upwards, so the lower row is subtracted from the upper one to get a positive distance.
  EXPECT_FLOAT_EQ(board_->m_pFrame[0][3]->position().y - board_->m_pFrame[0][4]->position().y, 69);
  EXPECT_FLOAT_EQ(board_->m_pFrame[0][2]->position().y - board_->m_pFrame[0][3]->position().y, 74);
  // 628 units wide, its top 8 under the bar (top bar 88 high, bar 2 high).
  const eng::Rect left = board_->m_pFrame[0][0]->boundingBox();
  const eng::Rect right = board_->m_pFrame[8][0]->boundingBox();
  // Nine cells of 66 make 594, eight gaps of 3 add 24 and the two box gaps add 5 each: 628.
  EXPECT_FLOAT_EQ(right.maxX() - left.minX(), 628);
  EXPECT_FLOAT_EQ(left.maxY(), H - 88 - 2 - 8);
}

TEST_F(BoardDrawingTest, DrawingTheDigitsLabelsBlanksAndMarksTheGivens) {
  // loadPuzzle zeroes this count before drawNumsBasic, so 51 is what the drawing itself counted:
  // 81 cells less 30 givens.
  EXPECT_EQ(board_->m_nNeedWriteCount, 51);
  int playerLabels = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      eng::Node* cell = board_->m_pFrame[x][y];
      if (puzzleAt(x, y) == 0) {
        ++playerLabels;
        // In m_nWriteNum, 0 is an open cell with nothing written and -1 marks a given.
        EXPECT_EQ(board_->m_nWriteNum[x][y], 0);
        ASSERT_NE(label(x, y), nullptr);
        EXPECT_EQ(label(x, y)->text(), "");
        EXPECT_EQ(label(x, y)->color(), boardtest::kPlayerColour);
        ASSERT_NE(marks(x, y), nullptr);
        EXPECT_EQ(marks(x, y)->zOrder(), 6);
        EXPECT_EQ(marks(x, y)->position(), (eng::Point2{0, 0}));
        continue;
      }
      EXPECT_EQ(board_->m_nWriteNum[x][y], -1);
      EXPECT_EQ(cell->childByTag(56), nullptr);
      EXPECT_EQ(cell->childByTag(57), nullptr);
      // A given's label is reached as the only child, since the lookups by tag above must find
      // nothing in such a cell.
      ASSERT_EQ(cell->children().size(), 1u);
      auto* given = dynamic_cast<eng::TextNode*>(cell->children()[0].get());
      ASSERT_NE(given, nullptr);
      EXPECT_EQ(given->text(), std::to_string(puzzleAt(x, y)));
      EXPECT_EQ(given->color(), boardtest::kGivenColour);
      // Half of the 66 unit cell each way, so the digit sits in its middle.
      EXPECT_EQ(given->position(), (eng::Point2{33, 33}));
    }
  }
  EXPECT_EQ(playerLabels, 51);
}

TEST_F(BoardDrawingTest, SameNumberHighlightPulsesGivenAndPlayerCopies) {
  // Only the grid is changed and the label stays blank, so the highlight has to come from the
  // stored number, not from the text.
  board_->m_nWriteNum[2][4] = 5;  // a player 5 beside the givens 5 at (0,0), (5,1) and (8,7)
  board_->showSameNum(5);
  const std::pair<int, int> fives[] = {{0, 0}, {5, 1}, {8, 7}, {2, 4}};
  for (const auto& [x, y] : fives) {
    EXPECT_EQ(frameOf(x, y).rfind("bg_yellow_", 0), 0u) << x << "," << y;
    EXPECT_EQ(board_->m_pFrame[x][y]->runningTweens(), 1u) << x << "," << y;
  }
  // (1, 0) holds a given 3 and must stay still.
  EXPECT_EQ(board_->m_pFrame[1][0]->runningTweens(), 0u);
  // The pulse peaks at about 1.2 after 0.2 seconds, hence the tolerance. By 0.5 seconds in total
  // the scale must be back at exactly 1 and the tween gone.
  step(0.2f);
  EXPECT_NEAR(board_->m_pFrame[0][0]->scaleX(), 1.2f, 0.02f);
  step(0.3f);
  EXPECT_FLOAT_EQ(board_->m_pFrame[0][0]->scaleX(), 1.0f);
  EXPECT_EQ(board_->m_pFrame[0][0]->runningTweens(), 0u);
}

}  // namespace
