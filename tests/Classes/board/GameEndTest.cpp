// The end of a won game: booking the solve, the stars against the limits and the result panel.
#include <filesystem>
#include <fstream>
#include <set>

#include "Classes/board/FlowFixture.h"
#include "engine/core/Button.h"
#include "engine/core/Files.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"

namespace {

// Ends games on a dealt board by calling gameEndAccount directly and checks what that leaves
// behind: the panel nodes with tags 60 to 66, the stored records and the calls made to the host. A
// test sets the used time, and where needed the puzzle id or the stored lists, before the call,
// because the stars and records are worked out from them at that moment. The helpers read the
// panel back by tag and can put another star limits file in front of the shipped one. Buttons of
// the panel are then activated to follow the ways out of it.
class GameEndTest : public FlowFixture {
 protected:
  // The frames of the three stars, "full" or "empty" each.
  static std::string starsShown(GameScene* board) {
    std::string shown;
    for (int tag = 61; tag <= 63; ++tag) {
      auto* star = dynamic_cast<eng::ImageNode*>(board->childByTag(tag));
      // The message can never equal a star pattern, so a missing star fails the comparison and
      // names its tag.
      if (star == nullptr) return "<no star " + std::to_string(tag) + ">";
      // An image that is neither of the two becomes "?", which keeps one character per star and
      // shows which one is wrong.
      shown += star->imageName() == "spr_start_full.png" ? "*" : (star->imageName() == "spr_start_empty.png" ? "." : "?");
    }
    return shown;
  }

  // Null when the panel is not up or the tag belongs to no button. The tag is looked up among the
  // direct children of the result menu, not of the board.
  static eng::Button* panelButton(GameScene* board, int tag) {
    eng::Node* menu = board->childByTag(board::kTagResultMenu);
    return menu ? dynamic_cast<eng::Button*>(menu->childByTag(tag)) : nullptr;
  }

  static std::string text(GameScene* board, int tag) {
    auto* label = dynamic_cast<eng::TextNode*>(board->childByTag(tag));
    return label ? label->text() : "<none>";
  }

  // A game of the level ended after `seconds`, as the input code ends it.
  GameScene* winAfter(int level, int seconds) {
    GameScene* board = dealBoard(level);
    board->m_nUsedTime = seconds;
    // The clock stops before the accounting, so no later tick can move the time that was just set.
    board->unschedule("upDateTimeAndShow");
    board->gameEndAccount();
    return board;
  }

  // Puts a star limits file of this text first in the file search, or, for null, searches only a
  // folder with the atlases and no star limits file.
  void shadowStarLimits(const char* plistBody) {
    const std::string folder = dataDir() + "shadow/";
    // Clears what an earlier case wrote; otherwise the case without a file would still find the
    // previous limits.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "forshutdown");
    if (plistBody == nullptr) {
      for (const char* atlas : {"gameBtn", "gameDecorate"}) {
        std::filesystem::copy(std::string(SUDOKU_SOURCE_DIR "/Resources/") + atlas, folder + atlas);
      }
      // The shipped resources are left out of the search here, or their limits file would be found
      // after all.
      eng::Files::shared().setSearchPaths({folder});
      return;
    }
    std::ofstream(folder + "forshutdown/get_star_count.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" << plistBody
        << "</dict>\n</plist>\n";
    // The first folder with a match wins, so only the limits file is replaced and every other
    // resource still comes from the shipped folder.
    eng::Files::shared().setSearchPaths({folder, SUDOKU_SOURCE_DIR "/Resources/"});
  }
};

// A limit is inclusive and counted in seconds: 5 minutes are 300 s, so 300 still earns three stars
// and 301 earns two; 10 minutes are 600 s, so 601 earns one.
TEST_F(GameEndTest, StarsCountTheTimeAgainstTheLimitsOfTheLevel) {
  struct Case {
    int level;
    int seconds;
    const char* stars;
  };
  // Easy earns three stars up to 5 minutes and two up to 10; Crazy 30 and 60.
  const Case cases[] = {{0, 1, "***"},   {0, 300, "***"},  {0, 301, "**."},  {0, 600, "**."},
                        {0, 601, "*.."}, {4, 1800, "***"}, {4, 1801, "**."}, {4, 3601, "*.."}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.seconds) + " s");
    GameScene* board = winAfter(c.level, c.seconds);
    EXPECT_EQ(starsShown(board), c.stars);
    // Every case deals its own board, so the finished one leaves the stage first.
    board->removeFromParent();
    step(1.0f / 60);
  }
}

// The fallback works key by key: a key that is absent or holds no number takes its built-in limit
// and logs it, while a usable key beside it still counts.
TEST_F(GameEndTest, MissingStarLimitsFallBackToTheShippedLimits) {
  struct Case {
    const char* what;
    const char* plist;
    int level;
    int seconds;
    const char* stars;
    const char* logLine;
  };
  // With 2_3 at 1 minute, 61 s misses the third star but stays inside the fallback of 25 minutes
  // (1500 s) for the second; 1501 s misses both. In the last case 0_2 is 2 minutes, so 121 s gets
  // one star although it lies well inside the 5 minute fallback for three: missing the two-star
  // limit outweighs meeting the three-star one.
  const Case cases[] = {
      {"no file", nullptr, 1, 481, "**.", "star limits: no 1_3 in forshutdown/get_star_count.xml, using 8 minutes"},
      {"no file", nullptr, 3, 2401, "*..", "star limits: no 3_2 in forshutdown/get_star_count.xml, using 40 minutes"},
      {"two-star key missing", "<key>2_3</key><string>1</string>", 2, 61, "**.",
       "star limits: no 2_2 in forshutdown/get_star_count.xml, using 25 minutes"},
      {"two-star key missing", "<key>2_3</key><string>1</string>", 2, 1501, "*..",
       "star limits: no 2_2 in forshutdown/get_star_count.xml, using 25 minutes"},
      {"key without a number", "<key>0_3</key><string>soon</string><key>0_2</key><string>2</string>", 0, 121,
       "*..", "star limits: no 0_3 in forshutdown/get_star_count.xml, using 5 minutes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level) + ", " + std::to_string(c.seconds) + " s");
    shadowStarLimits(c.plist);
    GameScene* board = dealBoard(c.level);
    board->m_nUsedTime = c.seconds;
    // Capturing starts just before the accounting, so the line that is looked for must come from
    // this end of game and not from dealing the board.
    eng::Log::startCapture();
    board->gameEndAccount();
    EXPECT_EQ(starsShown(board), c.stars);
    EXPECT_TRUE(logged(c.logLine));
    // A missing limit must not cost the panel any of its nodes.
    for (int tag = 60; tag <= 66; ++tag) EXPECT_NE(board->childByTag(tag), nullptr) << "tag " << tag;
    board->removeFromParent();
    step(1.0f / 60);
    // The search path is shared by the whole process and outlives the board, so the shipped folder
    // is put back after each case.
    eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
  }
}

TEST_F(GameEndTest, ResultPanelShowsLevelAndTimeWithTheFourButtons) {
  GameScene* board = dealBoard(2);
  board->m_nUsedTime = 125;
  // 125 s is 2 minutes and 5 seconds. No clock tick runs between setting the time and ending the
  // game, so the label is brought into line by hand.
  board->m_pTimeLabel->setText("02:05");
  board->gameEndAccount();
  EXPECT_EQ(text(board, 64), "困难级");
  EXPECT_EQ(text(board, 65), "时间：    02:05");
  const struct {
    int tag;
    const char* label;
    bool shown;
  } buttons[] = {{38, "分享", false}, {39, "再来一局", true}, {40, "主菜单", true}, {41, "评论", true}};
  // The share button has to exist with its label even though it is hidden, so existence and
  // visibility are checked apart.
  for (const auto& b : buttons) {
    eng::Button* button = panelButton(board, b.tag);
    ASSERT_NE(button, nullptr) << "tag " << b.tag;
    EXPECT_EQ(button->visible(), b.shown) << "tag " << b.tag;
    bool labelled = false;
    // The label is one child among possibly several, so any text child with the right words will
    // do.
    for (eng::Node* child : button->children()) {
      if (auto* label = dynamic_cast<eng::TextNode*>(child)) labelled = labelled || label->text() == b.label;
    }
    EXPECT_TRUE(labelled) << "tag " << b.tag;
  }
  EXPECT_TRUE(board->m_bTouchDisable);
  EXPECT_EQ(eng::SoundBoard::shared().played().back().file, "sound/win.mp3");
  const std::vector<std::string> expectedCalls{"rateWithTip", "hideBannerAd"};
  // Guards the end() - 2 below, which would step outside the vector with fewer than two calls.
  ASSERT_GE(host_->calls.size(), 2u);
  // Only the last two calls are compared, in order: first the rating prompt, then the hiding of
  // the banner.
  EXPECT_EQ(std::vector<std::string>(host_->calls.end() - 2, host_->calls.end()), expectedCalls);
}

// A phone screen longer than the design area: 640 x 1136 design units.
class GameEndOnALongScreenTest : public GameEndTest {
 protected:
  // Set in the constructor because the test framework runs SetUp after it, and the screen size has
  // to be known by then.
  GameEndOnALongScreenTest() { pixelHeight_ = 1136; }
};

TEST_F(GameEndOnALongScreenTest, ResultPanelNodesSitOnTheirDesignHeights) {
  GameScene* board = winAfter(1, 30);
  ASSERT_EQ(eng::Engine::get().windowSize().height, 1136);
  eng::Node* panel = nullptr;
  // The panel picture is searched by image name among the children of node 60.
  for (eng::Node* child : board->childByTag(60)->children()) {
    auto* image = dynamic_cast<eng::ImageNode*>(child);
    if (image != nullptr && image->imageName() == "forshutdown/bg_game_end.png") panel = child;
  }
  ASSERT_NE(panel, nullptr);
  // The bottom edge lands at 0.3 H of the screen (340.8), although the centred backdrop it sits in
  // is taller than the screen.
  EXPECT_FLOAT_EQ(panel->parent()->localTransform().apply(panel->position()).y, 340.8f);
  // A design height d adds H x (d / 960) in single precision to that lift, so the level label sits
  // at 885.133301 rather than at 885.133362, the float nearest the exact height.
  const struct {
    const char* what;
    eng::Node* node;
    // Worked example for the time label: its design height is 405, so y = 340.8 + 1136 x 405 / 960
    // = 340.8 + 479.25 = 820.05.
    float y;
  } nodes[] = {{"level", board->childByTag(64), 885.133301f}, {"time", board->childByTag(65), 820.05f},
               {"new game", panelButton(board, 39), 695.8f}, {"rate", panelButton(board, 41), 447.3f}};
  for (const auto& n : nodes) {
    ASSERT_NE(n.node, nullptr) << n.what;
    // Compared with plain equality, not within a tolerance, so that a change in the order of the
    // float operations shows up.
    EXPECT_EQ(n.node->position().y, n.y) << n.what;
  }
}

TEST_F(GameEndTest, SolvingRemovesTheSavedGameOfThePuzzleAndLaterRecordsMoveDown) {
  GameScene* board = dealBoard(0);
  const int id = board->m_nGameId;
  // The three games differ in every field that is read back, so a field left behind when a record
  // moves down cannot pass unnoticed. Only the middle one carries the level and id of the board.
  const TSavedGame before{1, 3, "2024/1/1", "8:1", 11, 20, {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}, "", ""};
  const TSavedGame mine{0, id, "2024/1/2", "8:2", 22, 30, {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}, "", ""};
  const TSavedGame after{2, 4, "2024/1/3", "8:3", 33, 47, {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"}, "", ""};
  for (const TSavedGame& g : {before, mine, after}) RecordLists::saveGame(g);
  board->gameEndAccount();
  ASSERT_EQ(StoredKeys::savedGameCount().read(), 2);
  for (int k = 0; k < 2; ++k) {
    // Record 0 stays where it was; record 1 must now hold what was stored under number 2.
    const TSavedGame& want = k == 0 ? before : after;
    const TSavedGame got = RecordLists::readSavedGame(k);
    EXPECT_EQ(got.nDif, want.nDif);
    EXPECT_EQ(got.nId, want.nId);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.nUsedTime, want.nUsedTime);
    EXPECT_EQ(got.nProgress, want.nProgress);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(got.rows[j], want.rows[j]);
  }
  auto& store = eng::SettingsStore::shared();
  // Lowering the count is not enough: the keys under the freed last number have to be gone from
  // the store too.
  EXPECT_FALSE(store.contains(StoredKeys::savedGameDif(2).name));
  EXPECT_FALSE(store.contains(StoredKeys::savedGameRow(2, 8).name));
  EXPECT_FALSE(store.contains(StoredKeys::savedGameHour(2).name));
}

// The id is taken out of the middle, the front or the end of the list, and an emptied list is
// stored as "-1". The pass count rises only if the id was still on the list, while a solved record
// is added every time.
TEST_F(GameEndTest, SolvingTakesThePuzzleOffTheUnsolvedListOnceAndAlwaysAddsASolvedRecord) {
  struct Case {
    const char* unsolved;
    int passCountBefore;
    const char* unsolvedAfter;
    int passCountAfter;
  };
  const Case cases[] = {
      {"3,7,9", 4, "3,9", 5}, {"7,9", 0, "9", 1}, {"3,7", 1, "3", 2},
      {"7", 9, "-1", 10},     {"-1", 10, "-1", 10}, {"3,9", 2, "3,9", 2},
  };
  GameScene* board = dealBoard(1);
  int solved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unsolved);
    StoredKeys::unsolved(1).write(c.unsolved);
    StoredKeys::poolPassCount(1).write(c.passCountBefore);
    board->m_nGameId = 7;
    // Each round gets its own time, 100, 101 and so on, which ties the record read below to this
    // round.
    board->m_nUsedTime = 100 + solved;
    board->gameEndAccount();
    ++solved;
    EXPECT_EQ(StoredKeys::unsolved(1).read(), c.unsolvedAfter);
    EXPECT_EQ(StoredKeys::poolPassCount(1).read(), c.passCountAfter);
    // Integer division, so the share is cut off to whole thousandths and not rounded.
    EXPECT_EQ(StoredKeys::poolPassPercent(1).read(), c.passCountAfter * 1000 / kRows);
    ASSERT_EQ(StoredKeys::passCount().read(), solved);
    const TPassRecord record = RecordLists::readPassRecord(solved - 1);
    EXPECT_EQ(record.nDif, 1);
    EXPECT_EQ(record.nId, 7);
    EXPECT_EQ(record.nUsedTime, 100 + solved - 1);
    // The same board is ended again in the next round, so its panel is taken down first.
    for (int tag = 60; tag <= 66; ++tag) board->removeChildByTag(tag);
  }
}

TEST_F(GameEndTest, SolvedShareIsKeptInThousandths) {
  installLevel(3, 200);
  GameScene* board = dealBoard(3);
  // The dealt puzzle must be on the unsolved list, or the solve would not raise the count from 49.
  // With 50 of 200 solved the share is 50 x 1000 / 200 = 250.
  StoredKeys::unsolved(3).write(std::to_string(board->m_nGameId));
  StoredKeys::poolPassCount(3).write(49);
  board->gameEndAccount();
  EXPECT_EQ(StoredKeys::poolPassCount(3).read(), 50);
  EXPECT_EQ(StoredKeys::poolPassPercent(3).read(), 250);
}

TEST_F(GameEndTest, NewGameRemovesExactlyThePanelAndDealsTheSameLevelAgain) {
  GameScene* board = dealBoard(2);
  // The node pointers are kept, not just their number, so a node that was removed and built anew
  // would be noticed.
  const std::vector<eng::Node*> beforePanel(board->children().begin(), board->children().end());
  board->m_nUsedTime = 50;
  board->gameEndAccount();
  // Seven nodes: the tags 60 to 66.
  ASSERT_EQ(board->children().size(), beforePanel.size() + 7);
  // Drops the calls made by the win, so the banner call checked at the end can only come from the
  // new game.
  host_->calls.clear();
  eng::Button* newGame = panelButton(board, 39);
  ASSERT_NE(newGame, nullptr);
  newGame->activate();
  // Compared as sets, because the order of the children does not matter here.
  EXPECT_EQ(std::set<eng::Node*>(board->children().begin(), board->children().end()),
            std::set<eng::Node*>(beforePanel.begin(), beforePanel.end()));
  EXPECT_EQ(board->m_nGameDif, 2);
  EXPECT_EQ(board->m_nUsedTime, 0);
  EXPECT_EQ(board->m_pProgress->contentSize().width, 0);
  EXPECT_FALSE(board->m_bTouchDisable);
  EXPECT_TRUE(board->isScheduled("upDateTimeAndShow"));
  expectShowsPuzzle(board, board->m_nGameId);
  EXPECT_TRUE(hostCalled("showBannerAd"));
}

TEST_F(GameEndTest, HomeClosesTheBoardAndWakesTheMenu) {
  GameScene* board = winAfter(0, 10);
  // Disabled by hand first, so the check at the end proves that Home enables them.
  menuButtons()->setEnabled(false);
  panelButton(board, 40)->activate();
  EXPECT_EQ(board->parent(), nullptr);
  EXPECT_EQ(GameScene::getInstance(), nullptr);
  EXPECT_TRUE(menuButtons()->enabled());
}

TEST_F(GameEndTest, RateAsksForARatingUntilThePlayerHasRatedThenOpensTheMarket) {
  const struct {
    bool rated;
    const char* call;
  } cases[] = {{false, "rateWithTip"}, {true, "openApplicationMarket"}};
  // One board serves both cases, which also shows that the rated flag is read at each press and
  // not when the panel is built.
  GameScene* board = winAfter(0, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rated);
    StoredKeys::rated().write(c.rated);
    host_->calls.clear();
    panelButton(board, 41)->activate();
    // The whole list is compared, so a second call to the host would fail as well.
    EXPECT_EQ(host_->calls, std::vector<std::string>{c.call});
    EXPECT_EQ(board->parent(), stage());
  }
}

}  // namespace
