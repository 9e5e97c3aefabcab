// Dealing new games: the pools of undealt puzzles, the unsolved lists and the level-complete prompts.
#include <functional>
#include <set>

#include "Classes/board/FlowFixture.h"
#include "engine/core/Log.h"

namespace {

using flowtest::idRange;

// Checks which puzzle a new game deals and what that leaves in a level's two stored id lists, the
// pool of undealt ids and the list of unsolved ones. Most tests store the lists as an earlier game
// would have left them, fix the next random draw, deal, then compare the board and the stored
// lists. A new game can start on a fresh board or on one already in play, so deal() covers both
// ways. Tests using it set restore_ and reseed_ first, because it calls them at fixed points. In
// both lists "-1" stands for used up.
class NewGameTest : public FlowFixture {
 protected:
  // Stores a level's lists as an earlier game left them.
  static void storeLists(int level, const std::string& pool, const std::string& unsolved, int rowCount) {
    // Without this mark the level would count as never played, and its first game would list every
    // id afresh over the lists stored here.
    StoredKeys::poolMade(level).write(true);
    // A count below the installed rows makes the next deal append the new ids, so tests not about
    // growth pass the installed number.
    StoredKeys::poolRowCount(level).write(rowCount);
    StoredKeys::pool(level).write(pool);
    StoredKeys::unsolved(level).write(unsolved);
  }

  // Deals on a fresh board (initNewGame) or on an existing one (clearAllNumsAndInitNew) at the level.
  GameScene* deal(bool freshBoard, int level) {
    if (freshBoard) {
      GameScene* board = addBoard();
      // Seeding comes last before the deal, so that setting up the board can't use up the prepared
      // draw.
      reseed_();
      board->initNewGame(level);
      return GameScene::getInstance();
    }
    // An existing board is reused, so in a loop of cases only the first may have to make one.
    GameScene* board = GameScene::getInstance();
    if (board == nullptr) {
      board = dealBoard(level);
      // The deal that made this board must not have touched the lists under test.
      restore_();
    }
    // clearAllNumsAndInitNew() takes no level; it deals at the one the board holds.
    board->m_nGameDif = level;
    reseed_();
    board->clearAllNumsAndInitNew();
    return GameScene::getInstance();
  }

  // Both hooks do nothing by default, so a test may set only the one it needs.
  std::function<void()> reseed_ = [] {};
  std::function<void()> restore_ = [] {};
};

TEST_F(NewGameTest, FirstGameOfALevelListsEveryIdAndDealsOneOutOfThePool) {
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  const int dealt = board->m_nGameId;
  ASSERT_GE(dealt, 0);
  ASSERT_LT(dealt, kRows);
  expectShowsPuzzle(board, dealt);
  EXPECT_EQ(board->m_nGameDif, 1);
  EXPECT_TRUE(StoredKeys::poolMade(1).read());
  EXPECT_EQ(StoredKeys::poolRowCount(1).read(), kRows);
  EXPECT_EQ(StoredKeys::unsolved(1).read(), idRange(0, kRows));
  EXPECT_EQ(StoredKeys::pool(1).read(), RecordLists::removeIdFromList(idRange(0, kRows), dealt));
  EXPECT_EQ(levelLabelText(board), "进阶级");
  ASSERT_NE(board->m_pTimeLabel, nullptr);
  EXPECT_EQ(board->m_pTimeLabel->text(), "00:00");
  EXPECT_TRUE(board->isScheduled("upDateTimeAndShow"));
  // Other levels are not touched by a game of this one.
  EXPECT_FALSE(StoredKeys::poolMade(0).read());
  EXPECT_EQ(StoredKeys::pool(0).read(), "");
}

struct PoolCase {
  const char* pool;
  // A position in the pool, not an id: index 1 of "4,8,15" deals 8 and leaves "4,15".
  unsigned long drawIndex;
  int dealt;
  const char* poolAfter;
};

TEST_F(NewGameTest, DealingFromThePoolTakesOutExactlyTheDealtId) {
  const PoolCase cases[] = {
      {"4,8,15", 0, 4, "8,15"}, {"4,8,15", 1, 8, "4,15"}, {"4,8,15", 2, 15, "4,8"}, {"7", 0, 7, "-1"},
  };
  installLevel(2, 20);
  for (bool fresh : {true, false}) {
    for (const PoolCase& c : cases) {
      SCOPED_TRACE(std::string(fresh ? "fresh board, pool " : "existing board, pool ") + c.pool);
      // The lambdas hold c by reference, so they may run only while the cases array exists.
      restore_ = [&c] { storeLists(2, c.pool, "4,8,15", 20); };
      restore_();
      reseed_ = [&c] { seedNextDraw(split(c.pool, ",").size(), c.drawIndex); };
      GameScene* board = deal(fresh, 2);
      expectShowsPuzzle(board, c.dealt);
      EXPECT_EQ(StoredKeys::pool(2).read(), c.poolAfter);
      EXPECT_EQ(StoredKeys::unsolved(2).read(), "4,8,15");
      // The fresh board has to go before the next case adds its own, and before the first
      // existing-board case, which then makes a board through dealBoard().
      if (fresh) {
        board->removeFromParent();
        step(1.0f / 60);
      }
    }
  }
}

TEST_F(NewGameTest, UsedUpPoolDealsUnsolvedIdsWithoutTakingThemOut) {
  GameScene* board = dealBoard(0);
  storeLists(0, "-1", "3,9", kRows);
  std::set<int> dealt;
  // Each index comes up twice, showing that an unsolved id can be dealt again once the pool is
  // used up.
  for (unsigned long index : {0ul, 1ul, 0ul, 1ul}) {
    seedNextDraw(2, index);
    board->clearAllNumsAndInitNew();
    dealt.insert(board->m_nGameId);
    expectShowsPuzzle(board, board->m_nGameId);
  }
  EXPECT_EQ(dealt, (std::set<int>{3, 9}));
  EXPECT_EQ(StoredKeys::pool(0).read(), "-1");
  EXPECT_EQ(StoredKeys::unsolved(0).read(), "3,9");
  // 7 is the level-complete prompt of an existing board; with 3 and 9 still unsolved it must not
  // appear.
  EXPECT_NE(StoredKeys::dialogId().read(), 7);
}

// The two ways of dealing ask under different dialog ids, and their texts differ only in the
// closing question mark, half-width on a fresh board and full-width on an existing one.
TEST_F(NewGameTest, LevelWithEverythingSolvedAsksForAHarderLevelAndStillDeals) {
  struct Case {
    bool fresh;
    int dialogId;
    const char* question;
  };
  const Case cases[] = {
      {true, 3, "Messagedd:当前难度您已全部通关，是否挑战更高难度的题目?"},
      {false, 7, "Messagedd:当前难度您已全部通关，是否挑战更高难度的题目？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fresh ? "fresh board" : "existing board");
    // Calls left from the previous case could otherwise satisfy the check for the question.
    host_->calls.clear();
    restore_ = [] { storeLists(3, "-1", "-1", kRows); };
    restore_();
    // With both lists used up the draw is over all rows of the level, so index 6 is puzzle 6
    // itself.
    reseed_ = [] { seedNextDraw(kRows, 6); };
    GameScene* board = deal(c.fresh, 3);
    EXPECT_EQ(StoredKeys::dialogId().read(), c.dialogId);
    EXPECT_TRUE(hostCalled(c.question));
    expectShowsPuzzle(board, 6);
    EXPECT_TRUE(board->isScheduled("upDateTimeAndShow"));
    EXPECT_EQ(StoredKeys::pool(3).read(), "-1");
    EXPECT_EQ(StoredKeys::unsolved(3).read(), "-1");
  }
}

TEST_F(NewGameTest, GrownDatabaseAppendsItsNewIdsToBothLists) {
  installLevel(0, 120);
  // The stored count of 100 against 120 installed rows makes ids 100 to 119 the new ones.
  storeLists(0, "5,17", "5,17", 100);
  GameScene* board = dealBoard(0);
  const std::string grown = "5,17," + idRange(100, 120);
  EXPECT_EQ(StoredKeys::unsolved(0).read(), grown);
  EXPECT_EQ(StoredKeys::pool(0).read(), RecordLists::removeIdFromList(grown, board->m_nGameId));
  // Rules out a dealt id that was never in the pool, which the comparison above might let through.
  EXPECT_NE(StoredKeys::pool(0).read(), grown);
  EXPECT_EQ(StoredKeys::poolRowCount(0).read(), 120);
}

TEST_F(NewGameTest, UsedUpPoolOfAGrownDatabaseStaysUsedUp) {
  installLevel(0, 12);
  storeLists(0, "-1", "-1", 10);
  // Aims at the first of the three entries in "-1,10,11", the mark itself, which must not be dealt
  // as an id.
  seedNextDraw(3, 0);
  GameScene* board = dealBoard(0);
  // The new ids follow the used-up mark in both lists, so both still count as used up: the level
  // is offered as complete and any of its puzzles is dealt.
  EXPECT_EQ(StoredKeys::pool(0).read(), "-1,10,11");
  EXPECT_EQ(StoredKeys::unsolved(0).read(), "-1,10,11");
  EXPECT_EQ(StoredKeys::dialogId().read(), 3);
  expectShowsPuzzle(board, board->m_nGameId);
}

TEST_F(NewGameTest, ChoosingANeverPlayedLevelThroughThePromptDealsFromAFreshPool) {
  GameScene* board = dealBoard(0);
  ASSERT_FALSE(StoredKeys::poolMade(4).read());
  std::set<int> dealt;
  // Stands in for the prompt's choice: the callback deals at the level held here.
  board->m_nPromptDif = 4;
  board->_DialogCallBack();
  dealt.insert(board->m_nGameId);
  EXPECT_EQ(board->m_nGameDif, 4);
  EXPECT_EQ(levelLabelText(board), "疯狂级");
  EXPECT_TRUE(StoredKeys::poolMade(4).read());
  EXPECT_EQ(StoredKeys::unsolved(4).read(), idRange(0, kRows));
  EXPECT_EQ(StoredKeys::pool(4).read(), RecordLists::removeIdFromList(idRange(0, kRows), board->m_nGameId));
  // Further new games keep dealing puzzles not dealt before.
  for (int game = 1; game < kRows; ++game) {
    board->clearAllNumsAndInitNew();
    EXPECT_TRUE(dealt.insert(board->m_nGameId).second) << "puzzle " << board->m_nGameId << " dealt twice";
  }
  EXPECT_EQ(StoredKeys::pool(4).read(), "-1");
}

TEST_F(NewGameTest, AcceptingTheHarderLevelOfferClosesTheBoardBelowCrazyAndCongratulatesAtCrazy) {
  {
    SCOPED_TRACE("Expert");
    GameScene* board = dealBoard(3);
    // Disabled by hand, so that finding the menu enabled later proves the callback did it.
    menuButtons()->setEnabled(false);
    board->_DialogChangeDifCallBack();
    EXPECT_EQ(board->parent(), nullptr);
    EXPECT_EQ(GameScene::getInstance(), nullptr);
    EXPECT_TRUE(menuButtons()->enabled());
    step(1.0f / 60);
  }
  {
    SCOPED_TRACE("Crazy");
    GameScene* board = dealBoard(4);
    menuButtons()->setEnabled(false);
    // The calls are compared as a whole list below, so those made while dealing must go first.
    host_->calls.clear();
    board->_DialogChangeDifCallBack();
    EXPECT_EQ(GameScene::getInstance(), board);
    EXPECT_EQ(board->parent(), stage());
    EXPECT_EQ(StoredKeys::dialogId().read(), 4);
    EXPECT_EQ(host_->calls, std::vector<std::string>{"Messagedd:恭喜您已通关最高难度！"});
    EXPECT_FALSE(menuButtons()->enabled());
    board->_DialogNoHigherCallBack();
    EXPECT_EQ(board->parent(), stage());
  }
}

TEST_F(NewGameTest, LevelWithoutPlayablePuzzlesStartsNoGameAndLeavesTheMenuUsable) {
  struct Case {
    const char* what;
    int rows;
    std::vector<int> broken;
  };
  const Case cases[] = {{"empty table", 0, {}}, {"only broken rows", 3, {0, 1, 2}}};
  for (const Case& c : cases) {
    for (bool fresh : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (fresh ? ", fresh board" : ", existing board"));
      // The level starts out playable because the existing board needs a game; its rows are
      // replaced only afterwards.
      installLevel(1, kRows);
      GameScene* board = fresh ? addBoard() : dealBoard(1);
      installLevel(1, c.rows, c.broken);
      menuButtons()->setEnabled(false);
      eng::Log::startCapture();
      if (fresh) {
        board->initNewGame(1);
      } else {
        board->clearAllNumsAndInitNew();
      }
      EXPECT_EQ(board->parent(), nullptr);
      EXPECT_EQ(GameScene::getInstance(), nullptr);
      EXPECT_TRUE(menuButtons()->enabled());
      EXPECT_TRUE(logged("no game on the board: the level has no playable puzzle"));
      step(1.0f / 60);
    }
  }
}

TEST_F(NewGameTest, BrokenAndVanishedIdsAreNeverListedNorDealt) {
  installLevel(2, 6, {1, 4});
  GameScene* board = dealBoard(2);
  EXPECT_EQ(StoredKeys::unsolved(2).read(), "0,2,3,5");
  const std::set<int> playable{0, 2, 3, 5};
  EXPECT_TRUE(playable.count(board->m_nGameId));

  // Lists left by an older database name a broken row and rows it no longer has.
  for (unsigned long index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    // Only 3 is playable, so a draw at any of the four positions must end there, and the
    // unplayable ids stay in the pool.
    storeLists(2, "1,40,3,60", "1,40,3,60", 6);
    seedNextDraw(4, index);
    board->clearAllNumsAndInitNew();
    expectShowsPuzzle(board, 3);
    EXPECT_EQ(StoredKeys::pool(2).read(), "1,40,60");
  }
  // A pool of nothing playable counts as used up: the unsolved list deals.
  storeLists(2, "1,40", "5", 6);
  board->clearAllNumsAndInitNew();
  expectShowsPuzzle(board, 5);
  EXPECT_EQ(StoredKeys::pool(2).read(), "1,40");
}

}  // namespace
