// The main menu: its buttons, the sound switch, the menu held until the update ends, the Back key,
// the level and record buttons, and replaying a solved puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/app/UpdateManifests.h"
#include "Classes/host/RecordingHost.h"
#include "Classes/menus/LiveMenuFixture.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "menus/GamePassShow.h"

namespace {

using MainMenu = LiveMenuFixture;

// Builds the menu's stage again, as a new launch would.
void relaunch() { eng::Engine::get().runStage(GameTypeSelect::createScene()); }

// Counts direct children that satisfy the predicate; a node nested deeper is not counted.
int childrenOfKind(eng::Node* parent, const std::function<bool(eng::Node*)>& is) {
  return static_cast<int>(std::count_if(parent->children().begin(), parent->children().end(), is));
}

// Searches the whole log of played sounds, so a test that asks about one particular tap has to
// call clearPlayed() just before it.
bool clickPlayed() {
  const auto& played = eng::SoundBoard::shared().played();
  return std::any_of(played.begin(), played.end(), [](const auto& p) { return p.file == "sound/click.mp3"; });
}

TEST_F(MainMenu, TheMenuIsTheStagesLayerAtZOrderTwoWithItsButtonsByTag) {
  EXPECT_EQ(menu()->parent(), stage());
  EXPECT_EQ(menu()->zOrder(), 2);
  const eng::Extent size = eng::Engine::get().visibleSize();
  // Fractions of the visible height, 0.08 apart: level 0 sits highest at 57% and level 4 lowest at
  // 25%.
  const float heights[5] = {0.57f, 0.49f, 0.41f, 0.33f, 0.25f};
  for (int level = 0; level < 5; ++level) {
    ASSERT_NE(button(level), nullptr) << level;
    EXPECT_EQ(button(level)->position(), (eng::Point2{size.width / 2, heights[level] * size.height})) << level;
  }
  for (int tag : {6, 7, 9, 10}) EXPECT_NE(button(tag), nullptr) << tag;
  // The two sound buttons share one spot, so the menu has to keep exactly one of them visible; the
  // tests below check both buttons for that reason.
  EXPECT_EQ(button(10)->position(), button(9)->position());
  // A false from read() does not prove that the key was stored, so the next check asks the store
  // for the key itself.
  EXPECT_FALSE(StoredKeys::isNews().read());
  EXPECT_TRUE(eng::SettingsStore::shared().contains("IsNews"));
  EXPECT_TRUE(logged("aaa zh"));
  EXPECT_NE(eng::AtlasCache::shared().find("bg_top.png"), nullptr) << "the menu loads the shared atlases";
}

// The menu here is the one SetUp built. The test writes no volume beforehand, so this is what the
// menu chooses when the player has never set one.
TEST_F(MainMenu, OnAFirstLaunchSoundIsOffAndTheSoundOffButtonShows) {
  EXPECT_TRUE(button(10)->visible());
  EXPECT_FALSE(button(9)->visible());
  EXPECT_EQ(eng::SoundBoard::shared().volume(), 0.0f);
  EXPECT_TRUE(logged("init nEffectVolume is 0.000000"));
}

TEST_F(MainMenu, TheStoredVolumeDecidesWhichSoundButtonShows) {
  const struct {
    float stored;
    bool on;
  } cases[] = {{0.0f, false}, {0.49f, false}, {0.5f, true}, {0.6f, true}, {1.0f, true}};
  // The switch point is 0.5 itself: 0.49 still shows the off button 10, and 0.5 is the first case
  // that shows the on button 9.
  for (const auto& c : cases) {
    StoredKeys::effectVolume().write(c.stored);
    // The stored volume is taken over while the menu is being built, so a new value needs a new
    // stage to show.
    relaunch();
    EXPECT_EQ(button(9)->visible(), c.on) << c.stored;
    EXPECT_EQ(button(10)->visible(), !c.on) << c.stored;
    // The volume is not rounded to on or off: a stored 0.49 shows the off button, yet the sound
    // board still gets 0.49.
    EXPECT_EQ(eng::SoundBoard::shared().volume(), c.stored);
  }
}

TEST_F(MainMenu, TappingTheSoundButtonsSwitchesSoundAndStoresIt) {
  // Button 10 comes first because it is the visible one on a first launch. Switching on gives 0.5,
  // the lowest volume that counts as on when the menu is built again.
  tap(centreOf(button(10)));
  EXPECT_TRUE(button(9)->visible());
  EXPECT_FALSE(button(10)->visible());
  EXPECT_EQ(eng::SoundBoard::shared().volume(), 0.5f);
  EXPECT_EQ(StoredKeys::effectVolume().read(), 0.5f);

  tap(centreOf(button(9)));
  EXPECT_FALSE(button(9)->visible());
  EXPECT_TRUE(button(10)->visible());
  EXPECT_EQ(eng::SoundBoard::shared().volume(), 0.0f);
  EXPECT_EQ(StoredKeys::effectVolume().read(), 0.0f);
  EXPECT_TRUE(eng::SettingsStore::shared().contains("mv_sd_effect_hwn"));
}

// The new volume goes to the sound board and not through the stored key, so button 9 shows here
// only if setMenuEnable looks at the live volume.
TEST_F(MainMenu, SetMenuEnableShowsTheButtonOfTheVolumeInForce) {
  eng::SoundBoard::shared().setVolume(0.6f);  // as the board's settings panel leaves it
  menu()->setMenuEnable();
  EXPECT_TRUE(button(9)->visible());
  EXPECT_FALSE(button(10)->visible());
  EXPECT_TRUE(logged("setMenuEnable nEffectVolume is 0.600000"));
  EXPECT_TRUE(logged("setAdCircle will go"));
}

TEST_F(MainMenu, TheMenuIgnoresTapsUntilTheUpdateLayerHasEnded) {
  // The fixture's packaged manifest names no server and lets the update layer give up quickly.
  // This one points at a local server object, which has to outlive the taps below, so the menu is
  // still held when they arrive.
  SilentServer silent;
  const std::string packaged = dataDir() + "packaged/";
  writePackagedManifest(packaged, silent.url("version.manifest"), silent.url("project.manifest"));
  // The temporary folder stands before Resources so that its manifest is the one found. The
  // relaunch has to follow, because the menu from SetUp has already finished its update.
  eng::Files::shared().setSearchPaths({packaged, SUDOKU_SOURCE_DIR "/Resources/"});
  relaunch();
  step(0.1f);

  tap(centreOf(button(0)));
  EXPECT_EQ(GameScene::getInstance(), nullptr);
  // The sound button is held as well as the level buttons: had this tap got through, 0.5 would be
  // stored.
  tap(centreOf(button(10)));
  EXPECT_EQ(StoredKeys::effectVolume().read(), 0.0f);

  // Ends the update by hand; the same tap on level 0 that did nothing above now deals a board.
  menu()->upDataCallBack();
  tap(centreOf(button(0)));
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->parent(), stage());
  EXPECT_EQ(board->zOrder(), 5);
  EXPECT_EQ(board->m_nGameDif, 0);
  EXPECT_FALSE(buttons()->enabled()) << "the board covers the menu";
}

// The first release is swallowed whichever key it is, here even Back. After that Enter does
// nothing, while Back and Backspace add one exitGame each, which makes the two calls compared at
// the end.
TEST_F(MainMenu, TheFirstKeyReleaseIsIgnoredThenBackAndBackspaceAskTheHostToEnd) {
  RecordingHost host;
  auto& router = eng::InputRouter::shared();
  router.keyReleased(eng::KeyCode::Back);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(logged("GameIndex::onKeyReleased is go"));

  router.keyReleased(eng::KeyCode::Enter);
  EXPECT_TRUE(host.calls.empty());
  router.keyReleased(eng::KeyCode::Back);
  EXPECT_TRUE(logged("back back back1111"));
  router.keyReleased(eng::KeyCode::Backspace);
  EXPECT_TRUE(logged("back back back22222"));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"exitGame", "exitGame"}));
}

TEST_F(MainMenu, BackStillReachesTheMenuWhileTheBoardCoversIt) {
  RecordingHost host;
  ASSERT_NE(dealBoard(2), nullptr);
  // Uses up the ignored first release, so that the Back after it counts.
  eng::InputRouter::shared().keyReleased(eng::KeyCode::Space);
  eng::InputRouter::shared().keyReleased(eng::KeyCode::Back);
  // Counts exitGame alone because dealing the board may have made other host calls.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "exitGame"), 1);
}

TEST_F(MainMenu, TheRecordsButtonOpensOneSolvedListOnly) {
  tap(centreOf(button(6)));
  GamePassShow* list = GamePassShow::getInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parent(), stage());
  EXPECT_EQ(list->zOrder(), 5);
  EXPECT_FALSE(buttons()->enabled());

  // Puts the open list behind the menu and enables the buttons by hand, the state in which the
  // records button can be pressed again while a list is still alive.
  list->setZOrder(0);
  buttons()->setEnabled(true);
  menu()->_FunctionCallBack(button(6));
  EXPECT_EQ(GamePassShow::getInstance(), list);
  // getInstance() returns one pointer however many lists exist, so the stage's children are
  // counted to rule out a second one.
  EXPECT_EQ(childrenOfKind(stage(), [](eng::Node* n) { return dynamic_cast<GamePassShow*>(n) != nullptr; }), 1);
  EXPECT_EQ(list->zOrder(), 5);
  EXPECT_TRUE(buttons()->enabled()) << "raising the open list leaves the menu as it was";
}

TEST_F(MainMenu, TheRatingButtonAsksTheHostOnlyUntilThePlayerHasRated) {
  RecordingHost host;
  tap(centreOf(button(7)));
  EXPECT_EQ(host.calls, std::vector<std::string>{"rateWithTip"});
  StoredKeys::rated().write(true);
  // Without this the click of the first tap would satisfy the last check, which is there to show
  // that the second tap reached the button even though the host was not called.
  eng::SoundBoard::shared().clearPlayed();
  tap(centreOf(button(7)));
  EXPECT_EQ(host.calls.size(), 1u);
  EXPECT_TRUE(clickPlayed());
}

TEST_F(MainMenu, ALevelChosenWhileAGameIsInProgressSlidesTheBoardBackAndAsks) {
  RecordingHost host;
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  const int dealt = board->m_nGameId;
  // Home has slid the board off to the right and dropped it behind the menu.
  const float W = eng::Engine::get().windowSize().width;
  board->setPosition(W, 0);
  board->setZOrder(0);
  // The timer is stopped here so that finding it scheduled later proves that choosing a level
  // started it again. Enabling the menu and clearing the host calls prepare the later checks in
  // the same way.
  board->unschedule("upDateTimeAndShow");
  menu()->setMenuEnable();
  host.calls.clear();

  // Level 3 is chosen over a running level 1 game, so m_nGameDif staying 1 shows that the choice
  // waits for the player's answer.
  menu()->_SetDifficulty(button(3));
  EXPECT_EQ(board->zOrder(), 5);
  EXPECT_TRUE(board->isScheduled("upDateTimeAndShow"));
  EXPECT_FALSE(buttons()->enabled());
  step(0.6f);
  EXPECT_FLOAT_EQ(board->position().x, 0);
  EXPECT_EQ(GameScene::getInstance(), board) << "no second board";
  EXPECT_EQ(board->m_nGameDif, 1) << "no new game was started";
  EXPECT_EQ(board->m_nGameId, dealt);
  EXPECT_EQ(StoredKeys::dialogId().read(), 8) << "the board asks whether to abandon its game";
  EXPECT_NE(std::find_if(host.calls.begin(), host.calls.end(),
                         [](const std::string& c) { return c.rfind("Messagedd:", 0) == 0; }),
            host.calls.end());
}

TEST_F(MainMenu, ReplayingASolvedPuzzleDealsItOnANewBoard) {
  RecordLists::addPassRecord({0, 0, "2024/1/1", "9:5", 100});
  RecordLists::addPassRecord({2, 1, "2024/1/2", "9:6", 200});
  // The argument is the record's number in the solved list. Record 1 holds level 2 and puzzle 1;
  // record 0, with level 0, is there so that a wrong pick shows.
  menu()->selectGameIDForPlay(1);
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->parent(), stage());
  EXPECT_EQ(board->zOrder(), 5);
  EXPECT_EQ(board->m_nGameDif, 2);
  EXPECT_EQ(board->m_nGameId, 1);
}

TEST_F(MainMenu, ReplayingASolvedPuzzleReusesTheBoardInProgress) {
  GameScene* board = dealBoard(0);
  ASSERT_NE(board, nullptr);
  const float W = eng::Engine::get().windowSize().width;
  board->setPosition(W, 0);
  board->setZOrder(0);
  RecordLists::addPassRecord({3, 2, "2024/1/2", "9:6", 200});

  // Record 0 holds level 3 and puzzle 2, both unlike the level 0 board in progress, so the old
  // board object must have taken over the new puzzle.
  menu()->selectGameIDForPlay(0);
  EXPECT_EQ(GameScene::getInstance(), board);
  EXPECT_EQ(board->zOrder(), 5);
  EXPECT_EQ(board->m_nGameDif, 3);
  EXPECT_EQ(board->m_nGameId, 2);
  step(0.6f);
  EXPECT_FLOAT_EQ(board->position().x, 0);
}

TEST_F(MainMenu, EveryButtonHandlerStartsWithTheClick) {
  // Level 0 comes last because it deals a board over the menu. The handlers are called directly,
  // so it does not matter that the records button has disabled the group by then.
  for (int tag : {6, 7, 9, 10, 0}) {
    eng::SoundBoard::shared().clearPlayed();
    tag < 5 ? menu()->_SetDifficulty(button(tag)) : menu()->_FunctionCallBack(button(tag));
    ASSERT_FALSE(eng::SoundBoard::shared().played().empty()) << tag;
    // Looks at the front of the log, since the click has to come before whatever else the handler
    // plays.
    EXPECT_EQ(eng::SoundBoard::shared().played().front().file, "sound/click.mp3") << tag;
  }
}

TEST_F(MainMenu, WithoutALiveMenuGetInstanceLogsAndGivesNull) {
  // Replacing the stage drops the menu. Capture starts after that, so the two log lines come from
  // the getInstance() call.
  eng::Engine::get().runStage(eng::Stage::create());
  eng::Log::startCapture();
  EXPECT_EQ(GameTypeSelect::getInstance(), nullptr);
  EXPECT_TRUE(logged("bingmap is null"));
  EXPECT_TRUE(logged("BigMapScene is NULL"));
}

}  // namespace
