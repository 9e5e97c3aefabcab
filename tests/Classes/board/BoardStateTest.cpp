// The board's state after building, its place on the stage and the number pad layout.
#include <sys/time.h>

#include <cstdlib>

#include "BoardFixture.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Engine.h"

namespace {

// Built on EngineFixture rather than BoardFixture, so the tests see the board just as createLayer
// leaves it, without a puzzle or a clock.
class BoardStateTest : public EngineFixture {};

TEST_F(BoardStateTest, InstanceIsNullBeforeTheFirstBoardAndAfterItLeavesTheStage) {
  // This also needs boards of earlier tests in the process to be gone, as the instance is shared
  // state.
  EXPECT_EQ(GameScene::getInstance(), nullptr);
  GameScene* board = GameScene::createLayer();
  ASSERT_NE(board, nullptr);
  stage()->addChild(board, 5);
  EXPECT_EQ(GameScene::getInstance(), board);
  // The instance must be cleared by the removal itself, with no further frame stepped. The board
  // pointer is not used after this.
  board->removeFromParent();
  EXPECT_EQ(GameScene::getInstance(), nullptr);
}

TEST_F(BoardStateTest, ABoardDroppedBeforeReachingTheStageLeavesNoInstanceBehind) {
  ASSERT_NE(GameScene::createLayer(), nullptr);
  step(0.02f);  // the frame's release pool frees the board nobody took
  EXPECT_EQ(GameScene::getInstance(), nullptr);
}

TEST_F(BoardStateTest, LeavingTheStageDropsTheBoardAtlases) {
  GameScene* board = GameScene::createLayer();
  stage()->addChild(board, 5);
  // Both images must be found first, or their absence after the removal would prove nothing.
  ASSERT_NE(eng::AtlasCache::shared().find("btn_pen_normal.png"), nullptr);
  ASSERT_NE(eng::AtlasCache::shared().find("bg_blue_center.png"), nullptr);
  board->removeFromParent();
  EXPECT_EQ(eng::AtlasCache::shared().find("btn_pen_normal.png"), nullptr);
  EXPECT_EQ(eng::AtlasCache::shared().find("bg_blue_center.png"), nullptr);
}

TEST_F(BoardStateTest, ANewBoardHasNoSelectionNoLatchPlainModeAndNoProgress) {
  GameScene* board = GameScene::createLayer();
  stage()->addChild(board, 5);
  // Nothing selected is -1 because 0 is a real column and row.
  EXPECT_EQ(board->m_nSelectX, -1);
  EXPECT_EQ(board->m_nSelectY, -1);
  EXPECT_EQ(board->m_nSelectNum, -1);
  EXPECT_EQ(board->m_nToolMode, 0);
  EXPECT_EQ(board->m_nUsedTime, 0);
  EXPECT_FALSE(board->m_bTouchDisable);
  EXPECT_EQ(board->m_pProgress->contentSize().width, 0);
  EXPECT_FALSE(board->m_pSetUpPanel->visible());
  EXPECT_FALSE(board->m_pSelectFrame->visible());
}

TEST_F(BoardStateTest, EnteringTheStageSeedsTheGeneratorWithTheSecondsOfTheDay) {
  GameScene* board = GameScene::createLayer();
  // The clock is read on both sides of entering the stage, so the second used as the seed lies
  // between the two readings.
  timeval before{};
  gettimeofday(&before, nullptr);
  stage()->addChild(board, 5);
  timeval after{};
  gettimeofday(&after, nullptr);
  // This has to be the first draw after the seeding. One more lrand48 on the way onto the stage
  // would shift the sequence and fail the test.
  const long drawn = lrand48();
  bool matched = false;
  // Trying every second in the range covers a clock that ticks over while the board enters. An
  // equal seed gives an equal first draw.
  for (long s = before.tv_sec; s <= after.tv_sec; ++s) {
    srand48(s);
    matched = matched || lrand48() == drawn;
  }
  EXPECT_TRUE(matched);
}

TEST_F(BoardStateTest, NumberPadPositionsOnA640By960Window) {
  GameScene* board = GameScene::createLayer();
  struct Expected {
    float x, y;
  };
  // Entry k belongs to digit k + 1: five digits in the upper row and four in the lower. The board
  // is not on the stage, so createLayer alone must have set the positions.
  const Expected pad[9] = {{138, 125}, {232, 125}, {322, 125}, {415, 125}, {505, 125},
                           {186, 41},  {278, 41},  {372, 41},  {463, 41}};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(board->m_ptNumBtn[k].x, pad[k].x) << "digit " << k + 1;
    EXPECT_EQ(board->m_ptNumBtn[k].y, pad[k].y) << "digit " << k + 1;
  }
}

TEST_F(BoardStateTest, TheBoxOfACellCountsLeftToRightThenTopToBottom) {
  GameScene* board = GameScene::createLayer();
  struct Case {
    int x, y, box;
  };
  const Case cases[] = {{0, 0, 0}, {4, 7, 7}, {8, 0, 2}, {0, 8, 6}, {3, 2, 1}, {2, 3, 3}, {5, 5, 4}, {8, 8, 8}};
  // The same numbering as BoardRules::boxOf, x / 3 + 3 * (y / 3): (2, 3) is 0 + 3 = 3 and (3, 2)
  // is 1 + 0 = 1.
  for (const Case& c : cases) EXPECT_EQ(board->getFrameInWhichNine(c.x, c.y), c.box) << c.x << "," << c.y;
}

// The settings card's bottom edge sits at 0.3 H of the screen on every screen shape, although the
// centred backdrop that holds it is taller than the screen.
class SettingsCardPlacementTest : public BoardStateTest, public ::testing::WithParamInterface<int> {
 protected:
  // gtest constructs the fixture before it calls SetUp, so the height is in place by the time the
  // set-up code runs.
  SettingsCardPlacementTest() { pixelHeight_ = GetParam(); }
};

TEST_P(SettingsCardPlacementTest, TheCardsBottomEdgeSitsAtThreeTenthsOfTheScreen) {
  GameScene* board = GameScene::createLayer();
  stage()->addChild(board, 5);
  const float H = eng::Engine::get().windowSize().height;
  eng::Node* card = board->m_pSetUpPanel->childByTag(68);
  ASSERT_NE(card, nullptr);
  // The card's position is relative to the panel. The panel's own transform takes it to the
  // coordinates of the panel's parent, which accounts for the backdrop reaching past the screen.
  const eng::Point2 bottomLeft = board->m_pSetUpPanel->localTransform().apply(card->position());
  EXPECT_FLOAT_EQ(bottomLeft.y, H * 0.3f);
  EXPECT_FLOAT_EQ(bottomLeft.x, 0);
}

// Each height runs as a separate test with its own fixture and engine set-up.
INSTANTIATE_TEST_SUITE_P(ScreenHeights, SettingsCardPlacementTest, ::testing::Values(960, 1136, 1422));

// Needs BoardFixture because the last checks read the drawn puzzle.
class BoardIndexTest : public BoardFixture {};

TEST_F(BoardIndexTest, TheFirstIndexIsTheColumnAndTheSecondTheRowFromTheTop) {
  // [2][0]: top row, third from the left.
  const eng::Point2 c20 = centreOf(board_->m_pFrame[2][0]);
  EXPECT_LT(centreOf(board_->m_pFrame[1][0]).x, c20.x);
  EXPECT_LT(c20.x, centreOf(board_->m_pFrame[3][0]).x);
  EXPECT_FLOAT_EQ(c20.y, centreOf(board_->m_pFrame[8][0]).y);
  // y grows upwards, so the top row has the largest y and each row below it must be smaller.
  for (int y = 1; y < 9; ++y) EXPECT_GT(c20.y, centreOf(board_->m_pFrame[2][y]).y) << "row " << y;
  // The puzzle's top row reads 5 3 0 0 7 ... from the left.
  EXPECT_EQ(board_->m_nWriteNum[0][0], -1);
  EXPECT_EQ(board_->m_nWriteNum[1][0], -1);
  // The third cell of the top row is blank: it holds 0 rather than -1 and carries a player label.
  EXPECT_EQ(board_->m_nWriteNum[2][0], 0);
  EXPECT_NE(label(2, 0), nullptr);
}

}  // namespace
