// Pencil marks: toggling single marks, filling and clearing the whole board, pruning on a write.
#include "BoardFixture.h"

namespace {

using namespace boardtest;

class PencilMarkTest : public BoardFixture {
 protected:
  // The marks of every cell at index x * 9 + y (none for a given).
  std::vector<std::vector<int>> allMarks() const {
    std::vector<std::vector<int>> all(81);
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (marks(x, y) != nullptr) all[x * 9 + y] = marksOf(x, y);
      }
    }
    return all;
  }
};

TEST_F(PencilMarkTest, ToggledMarksSitInAPhonePadLayoutAndGoAgain) {
  SignRecord* node = marks(2, 0);
  EXPECT_EQ(node->contentSize(), (eng::Extent{66, 66}));
  struct Case {
    int k;
    float x, y;
  };
  const Case cases[] = {{0, 11, 55}, {2, 55, 55}, {4, 33, 33}, {6, 11, 11}, {8, 55, 11}};
  for (const Case& c : cases) {
    node->setSignNum(c.k);
    auto* mark = dynamic_cast<eng::TextNode*>(node->childByTag(c.k));
    ASSERT_NE(mark, nullptr) << c.k;
    EXPECT_EQ(mark->text(), std::to_string(c.k + 1));
    EXPECT_EQ(mark->position(), (eng::Point2{c.x, c.y})) << c.k;
    EXPECT_EQ(mark->color(), (eng::Rgb{0, 0, 0}));
    EXPECT_EQ(mark->fontSize(), 18);
    node->setSignNum(c.k);
    EXPECT_EQ(node->childByTag(c.k), nullptr) << c.k;
    EXPECT_EQ(node->m_nSign[c.k], 0);
  }
  node->setSignNum(9);
  node->setSignNum(-1);
  node->deleteAppointNum(0);
  node->deleteAppointNum(10);
  EXPECT_TRUE(node->children().empty());
}

TEST_F(PencilMarkTest, FillingGivesEachEmptyCellTheDigitsItsLinesLack) {
  press(kTagFillMarks);
  EXPECT_EQ(marksOf(4, 2), (std::vector<int>{3, 4}));
  EXPECT_EQ(marksOf(2, 0), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(marksOf(6, 2), (std::vector<int>{1, 3, 4, 5, 7}));
  EXPECT_EQ(marksOf(4, 4), (std::vector<int>{5}));
  EXPECT_EQ(played("sound/flipall.mp3"), 1);
  // Every empty cell keeps its answer among its marks.
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (puzzleAt(x, y) != 0) continue;
      EXPECT_EQ(marks(x, y)->m_nSign[solutionAt(x, y) - 1], 1) << x << "," << y;
    }
  }
}

TEST_F(PencilMarkTest, AWrongPlayerDigitRulesItsDigitOutOfItsRow) {
  board_->m_nWriteNum[0][2] = 3;  // a wrong 3 in row 2 (the answer there is 1)
  press(kTagFillMarks);
  EXPECT_EQ(marksOf(4, 2), (std::vector<int>{4}));
  EXPECT_EQ(marksOf(6, 2), (std::vector<int>{1, 4, 5, 7}));
  // A cell holding a digit gets no marks.
  EXPECT_TRUE(marksOf(0, 2).empty());
}

TEST_F(PencilMarkTest, FillingTwiceGivesTheSameMarks) {
  press(kTagFillMarks);
  const auto first = allMarks();
  press(kTagFillMarks);
  EXPECT_EQ(allMarks(), first);
}

TEST_F(PencilMarkTest, ClearingRemovesEveryMarkAndLeavesVisibilityAlone) {
  press(kTagFillMarks);
  marks(4, 4)->setVisible(false);
  press(kTagClearMarks);
  for (const auto& cell : allMarks()) EXPECT_TRUE(cell.empty());
  EXPECT_FALSE(marks(4, 4)->visible());
  EXPECT_EQ(played("sound/flipall.mp3"), 2);
}

TEST_F(PencilMarkTest, WritingADigitPrunesItFromTheCellsThatSeeIt) {
  press(kTagFillMarks);
  const auto before = allMarks();
  ASSERT_EQ(marksOf(8, 0), (std::vector<int>{2, 4, 8}));
  // Writing 8 at (8,0) prunes 8 from the empty cells of column 8, row 0 and box 2.
  touchCell(8, 0);
  pressDigit(8);
  EXPECT_FALSE(marks(8, 0)->visible());
  EXPECT_EQ(marksOf(8, 0), (std::vector<int>{2, 4, 8}));  // its own marks stay, hidden
  int pruned = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (marks(x, y) == nullptr || (x == 8 && y == 0)) continue;
      const bool sees = x == 8 || y == 0 || (x >= 6 && y <= 2);
      std::vector<int> expected = before[x * 9 + y];
      if (sees) {
        const auto size = expected.size();
        std::erase(expected, 8);
        pruned += expected.size() != size ? 1 : 0;
      }
      EXPECT_EQ(marksOf(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_GT(pruned, 0);
}

TEST_F(PencilMarkTest, APlayerDigitKeepsItsMarksWhenASeenCellIsWritten) {
  touchCell(2, 0);
  pressDigit(4);
  marks(2, 0)->setSignNum(0);  // a mark kept under the digit
  touchCell(7, 0);
  pressDigit(1);
  EXPECT_EQ(marksOf(2, 0), std::vector<int>{1});
}

TEST_F(PencilMarkTest, ACellWithoutCandidatesGetsNoMarksAndKeepsItsVisibility) {
  // (4,4) has 5 as its only candidate; a player 5 elsewhere in row 4 takes that too.
  board_->m_nWriteNum[1][4] = 5;
  marks(4, 4)->setVisible(false);
  press(kTagFillMarks);
  EXPECT_TRUE(marksOf(4, 4).empty());
  EXPECT_FALSE(marks(4, 4)->visible());
}

}  // namespace
