// Answers from the host: each question asked reaches its handler on the live screen only, whatever
// the store says, and the rating report is kept.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/host/RecordingHost.h"
#include "Classes/menus/LiveMenuFixture.h"
#include "app/AppDelegate.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Stage.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "host/NativeCallbacks.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

namespace {

// Asks questions through DialogQuestions::ask, gives the host's yes through goTobackMessage, and
// checks which screen acted. The fixture deals a level 1 board and writes one digit into it, so a
// restart or a new deal shows as a lost digit, while a save shows in the stored count. A table
// covers the ids on a live board; further tests cover repeated questions, a differing stored id,
// the two lists and missing screens. The last tests send surface sizes and check that the game
// survives them.
class DialogRouting : public LiveMenuFixture {
 protected:
  void SetUp() override {
    LiveMenuFixture::SetUp();
    board_ = dealBoard(1);
    ASSERT_NE(board_, nullptr);
    // A digit of the player's in the first blank cell, to see whether a handler cleared it.
    firstBlank(board_, blankX_, blankY_);
    // Both start at -1, so this stops a board without a blank cell before they are used as array
    // indices.
    ASSERT_GE(blankX_, 0);
    board_->m_nWriteNum[blankX_][blankY_] = board_->m_nAnswerNums[blankX_][blankY_];
  }

  // Zero marks an empty cell. This reads through board_, so it may be called only while the board
  // is still open.
  bool playerDigitKept() const { return board_->m_nWriteNum[blankX_][blankY_] != 0; }

  GameScene* board_ = nullptr;
  int blankX_ = -1;
  int blankY_ = -1;
};

// What each answer does to a board dealt at Normal (level 1).
struct Answer {
  int id;
  const char* handler;
  // Runs before the question is asked; null when the board needs no preparation.
  std::function<void(GameScene*)> arrange;
  // The board pointer may be stale if the answer closed the board, so a check for that case must
  // not read through it.
  std::function<void(GameScene*, bool digitKept)> check;
};

// GoogleTest finds this function by its name and uses it to print the parameter in its output,
// instead of the raw bytes of the struct.
void PrintTo(const Answer& answer, std::ostream* out) { *out << "dialog " << answer.id << " -> " << answer.handler; }

void boardUntouched(GameScene* board, bool digitKept) {
  EXPECT_EQ(GameScene::getInstance(), board);
  EXPECT_EQ(board->m_nGameDif, 1);
  EXPECT_TRUE(digitKept);
  // The count starts at 0, so this rules out the save handler, which would leave the board itself
  // unchanged.
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);
}

void boardClosed(GameScene*, bool) {
  EXPECT_EQ(GameScene::getInstance(), nullptr);
  // With the board gone the menu has to take input again, so its button group must be enabled.
  EXPECT_TRUE(static_cast<eng::ButtonGroup*>(GameTypeSelect::getInstance()->childByTag(13))->enabled());
}

// Ids 3 and 7 share a handler and both close the board. Ids 1 and 2 are real questions, but they
// belong to lists that are not open here, so the board must ignore them.
const Answer kAnswers[] = {
    {3, "_DialogChangeDifCallBack", nullptr, boardClosed},
    {4, "_DialogNoHigherCallBack", nullptr, boardUntouched},
    {5, "_DialogIsRestart", nullptr,
     [](GameScene* board, bool digitKept) {
       EXPECT_EQ(GameScene::getInstance(), board);
       // A restart keeps the same board and level but clears what the player wrote.
       EXPECT_FALSE(digitKept);
       EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);
     }},
    {6, "_DialogIsSaveGame", nullptr,
     [](GameScene* board, bool digitKept) {
       EXPECT_EQ(GameScene::getInstance(), board);
       EXPECT_TRUE(digitKept);
       EXPECT_EQ(StoredKeys::savedGameCount().read(), 1);
       // The new record is in slot 0 and carries the level of the dealt board, 1.
       EXPECT_EQ(StoredKeys::savedGameDif(0).read(), 1);
     }},
    {7, "_DialogChangeDifCallBack", nullptr, boardClosed},
    {8, "_DialogCallBack", [](GameScene* board) { board->m_nPromptDif = 3; },
     [](GameScene* board, bool digitKept) {
       EXPECT_EQ(GameScene::getInstance(), board);
       // The arrange step set m_nPromptDif to 3, so the yes takes the board from level 1 to 3, and
       // the new deal drops the digit.
       EXPECT_EQ(board->m_nGameDif, 3);
       EXPECT_FALSE(digitKept);
     }},
    {0, "nothing (no question was ever asked)", nullptr, boardUntouched},
    {9, "nothing", nullptr, boardUntouched},
    {-1, "nothing", nullptr, boardUntouched},
    {1, "the saved-games list, which is not open", nullptr, boardUntouched},
    {2, "the solved list, which is not open", nullptr, boardUntouched},
};

class DialogAnswer : public DialogRouting, public ::testing::WithParamInterface<Answer> {};

TEST_P(DialogAnswer, ReachesTheHandlerOfItsQuestion) {
  const Answer& answer = GetParam();
  SCOPED_TRACE(std::string("dialog ") + std::to_string(answer.id) + " -> " + answer.handler);
  if (answer.arrange) answer.arrange(board_);
  // Ids 1 to 8 have a text and are really asked. Ids 9 and -1 are only written to the store, and
  // for 0 nothing is done at all, so the final read expects the store's initial 0.
  if (DialogQuestions::text(answer.id) != nullptr) {
    DialogQuestions::ask(answer.id);
  } else if (answer.id != 0) {
    // No question has this id: only the store names it, and the store does not route.
    StoredKeys::dialogId().write(answer.id);
  }
  goTobackMessage();
  step(0.1f);
  // The digit is read only while a board is live. After a close, board_ must not be followed, so
  // false is passed, which boardClosed ignores.
  answer.check(board_, GameScene::getInstance() ? playerDigitKept() : false);
  EXPECT_EQ(StoredKeys::dialogId().read(), answer.id) << "the id stays stored";
}

INSTANTIATE_TEST_SUITE_P(Ids, DialogAnswer, ::testing::ValuesIn(kAnswers), [](const auto& info) {
  const int id = info.param.id;
  // GoogleTest allows only letters, digits and underscores in a test name, so -1 becomes "minus1"
  // and 3 becomes "id3".
  return id < 0 ? std::string("minus") + std::to_string(-id) : "id" + std::to_string(id);
});

TEST_F(DialogRouting, TheLaterOfTwoQuestionsIsTheOneAnswered) {
  RecordingHost host;
  DialogQuestions::ask(6);
  DialogQuestions::ask(5);
  goTobackMessage();
  EXPECT_FALSE(playerDigitKept()) << "the restart ran";
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0) << "the save did not";
  // Both questions were shown by the host, yet only the later one, the restart, ran on the yes.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Messagedd:是否确定存储？", "Messagedd:是否确定重新开始"}));
}

// The stored id is not what an answer goes by: another copy of the game may have written its own
// question's id since, or the write of this one's may have failed.
TEST_F(DialogRouting, AYesAnswersTheQuestionOnScreenWhateverTheStoreHolds) {
  const struct {
    const char* what;
    int stored;
  } stores[] = {{"another copy asked to restart", 5}, {"the write of the id was lost", 0}, {"a stale id", 8}};
  for (const auto& store : stores) {
    SCOPED_TRACE(store.what);
    DialogQuestions::ask(6);
    // Must come after ask, which stores its own id 6. Routing by the stored value would restart on
    // 5, do nothing on 0 and change the level on 8, and each of these would fail a check below.
    StoredKeys::dialogId().write(store.stored);
    goTobackMessage();
    EXPECT_TRUE(playerDigitKept()) << "the board was not restarted";
    EXPECT_EQ(GameScene::getInstance(), board_);
    EXPECT_EQ(board_->m_nGameDif, 1);
    // Stays 1 in all three rounds, because saving the same puzzle again replaces its record.
    EXPECT_EQ(StoredKeys::savedGameCount().read(), 1) << "the save ran";
  }
}

TEST_F(DialogRouting, AStoredIdFromAnEarlierRunIsNoQuestionOnScreen) {
  StoredKeys::dialogId().write(5);
  goTobackMessage();
  // Id 5 is the restart question; had the stored id been routed, the digit would be gone.
  EXPECT_TRUE(playerDigitKept());
  EXPECT_EQ(DialogQuestions::pending(), 0);
}

TEST_F(DialogRouting, ASecondAcceptanceRepeatsTheSameHandler) {
  DialogQuestions::ask(6);
  goTobackMessage();
  // A changed time shows that the second yes really saves again: the record count stays 1, but
  // slot 0 now holds 77.
  board_->m_nUsedTime = 77;
  goTobackMessage();
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 1) << "the same puzzle is saved in place";
  EXPECT_EQ(StoredKeys::savedGameUsedTime(0).read(), 77);
}

using ListAnswers = LiveMenuFixture;

TEST_F(ListAnswers, TheSolvedListsQuestionIsAnsweredByTheSolvedList) {
  RecordLists::addPassRecord({0, 0, "2024/3/1", "8:0", 90});
  RecordLists::addPassRecord({2, 1, "2024/3/2", "8:5", 95});
  menu()->_FunctionCallBack(button(6));
  GamePassShow* list = GamePassShow::getInstance();
  ASSERT_NE(list, nullptr);
  // Picks the second record, level 2 and puzzle 1. The first has 0 for both, so replaying the
  // wrong row would show in the checks below.
  list->m_nChosenIndex = 1;
  DialogQuestions::ask(2);
  goTobackMessage();
  EXPECT_EQ(GamePassShow::getInstance(), nullptr) << "the list closes";
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr) << "the chosen puzzle is replayed";
  EXPECT_EQ(board->m_nGameDif, 2);
  EXPECT_EQ(board->m_nGameId, 1);
}

TEST_F(ListAnswers, TheSavedGamesQuestionIsAnsweredByTheSavedGamesList) {
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  TSavedGame saved;
  // Level 3 and puzzle 2 differ from the level 1 board, so loading this record is visible in
  // m_nGameDif.
  saved.nDif = 3;
  saved.nId = 2;
  for (std::string& row : saved.rows) row = "0,0,0,0,0,0,0,0,0";
  RecordLists::saveGame(saved);
  board->readNotEndGame();
  GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
  ASSERT_NE(list, nullptr);
  list->m_nChosenIndex = 0;

  DialogQuestions::ask(2);  // the other list's question
  goTobackMessage();
  // Question 2 belongs to the solved list, which is not open. The saved-games list must stay open
  // and load nothing, although a row is chosen.
  EXPECT_EQ(GameLoadNoEnd::getInstance(), list);
  EXPECT_EQ(board->m_nGameDif, 1);

  DialogQuestions::ask(1);
  goTobackMessage();
  EXPECT_EQ(GameLoadNoEnd::getInstance(), nullptr) << "the list closes";
  // The saved game is loaded into the board already open, which goes from level 1 to 3, rather
  // than into a new one.
  EXPECT_EQ(GameScene::getInstance(), board);
  EXPECT_EQ(board->m_nGameDif, 3);
  EXPECT_EQ(board->m_nGameId, 2);
}

using DialogRoutingWithoutScreens = EngineFixture;

TEST_F(DialogRoutingWithoutScreens, AnAnswerForAScreenThatIsGoneDoesNothing) {
  ASSERT_EQ(GameScene::getInstance(), nullptr);
  ASSERT_EQ(GameLoadNoEnd::getInstance(), nullptr);
  ASSERT_EQ(GamePassShow::getInstance(), nullptr);
  for (int id = 1; id <= 8; ++id) {
    DialogQuestions::ask(id);
    // Built after the question is asked, so the question's own Messagedd call is not recorded and
    // any entry would come from the answer.
    RecordingHost host;
    goTobackMessage();
    EXPECT_TRUE(host.calls.empty()) << "dialog " << id;
  }
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0);
  // An answer must not create a screen either, so the stage stays empty.
  EXPECT_EQ(stage()->children().size(), 0u);
}

TEST_F(DialogRoutingWithoutScreens, TheRatingReportIsStored) {
  EXPECT_FALSE(StoredKeys::rated().read());
  rateWithTip3();
  EXPECT_TRUE(StoredKeys::rated().read());
}

TEST_F(DialogRouting, ASurfaceReportWithoutASizeLeavesTheGameAsItIs) {
  const eng::Extent before = eng::Engine::get().windowSize();
  const struct {
    // One side zero, the other side zero, a negative width, and both zero: a single side that is
    // not positive is enough to have the report ignored.
    int w, h;
  } reports[] = {{0, 720}, {1280, 0}, {-1280, 720}, {0, 0}};
  for (const auto& r : reports) {
    surfaceSizeChanged(r.w, r.h);
    EXPECT_EQ(eng::Engine::get().windowSize(), before) << r.w << " x " << r.h;
    EXPECT_TRUE(logged("surfaceSizeChanged: ignored a surface of " + std::to_string(r.w) + " x " + std::to_string(r.h)));
  }
  EXPECT_FALSE(board_->landscape());
  EXPECT_TRUE(playerDigitKept());
}

TEST_F(DialogRouting, ATurnOfTheDeviceLaysTheBoardOutForItsShapeAndKeepsTheGame) {
  const int seconds = board_->m_nUsedTime;
  // Held sideways, then upright again at a phone's size.
  surfaceSizeChanged(1280, 720);
  EXPECT_EQ(eng::Engine::get().windowSize(), (eng::Extent{1280, 720}));
  EXPECT_TRUE(board_->landscape());
  surfaceSizeChanged(720, 1280);
  // The upright size goes through fitDesignSize, so the expected value is taken from there and not
  // assumed to be 720 x 1280.
  EXPECT_EQ(eng::Engine::get().windowSize(), AppDelegate::fitDesignSize(720, 1280));
  EXPECT_FALSE(board_->landscape());
  EXPECT_EQ(GameScene::getInstance(), board_);
  EXPECT_TRUE(playerDigitKept());
  // No frame is stepped in this test, so the clock must read exactly as before; a board dealt anew
  // for the new shape would also lose the digit.
  EXPECT_EQ(board_->m_nUsedTime, seconds);
}

}  // namespace
