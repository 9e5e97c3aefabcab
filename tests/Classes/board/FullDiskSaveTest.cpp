// Saving on a disk with no room: the player is told, and the game on the board goes on untouched.
#include <gtest/gtest.h>

#include <string>

#include "Classes/board/BoardFixture.h"
#include "Classes/menus/LiveMenuFixture.h"
#include "board/SaveNotice.h"
#include "datamanager/KeptGame.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Button.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/TextNode.h"
#include "host/DialogQuestions.h"
#include "host/NativeCallbacks.h"
#include "host/tools.h"
#include "support/FullDisk.h"

namespace {

// Lets a disk fill up under the settings store and checks that a refused save leaves a notice on
// the stage while the board keeps its state. SetUp reopens the store so that its files go through
// disk_, then deals level 1 and gives the board one right digit and 95 seconds, which a wrong
// reset would lose. The tests switch disk_ between full and free, start a save by button, by
// question or by the autosave call, and then read the notice, the board and the stored records.
class FullDiskSave : public LiveMenuFixture {
 protected:
  void SetUp() override {
    LiveMenuFixture::SetUp();
    // Every file of the store passes through the disk from its next opening on.
    eng::SettingsStore::shared().close();
    ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir() + "settings.sqlite"));
    board_ = dealBoard(1);
    ASSERT_NE(board_, nullptr);
    firstBlank(board_, blankX_, blankY_);
    ASSERT_GE(blankX_, 0);
    board_->m_nWriteNum[blankX_][blankY_] = board_->m_nAnswerNums[blankX_][blankY_];
    board_->m_nUsedTime = 95;
  }
  void TearDown() override {
    disk_.full(false);
    LiveMenuFixture::TearDown();
  }

  // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
  void press(int tag) {
    auto* button = dynamic_cast<eng::Button*>(boardtest::findNode(board_, "button", tag));
    ASSERT_NE(button, nullptr) << "no button with tag " << tag;
    button->activate();
  }

  // A missing notice, one without children and one whose first child is no text all read as "", so
  // a comparison with the expected words fails in each case.
  std::string noticeText() const {
    eng::Node* notice = stage()->childByTag(SaveNotice::kTag);
    if (notice == nullptr || notice->children().empty()) return "";
    auto* label = dynamic_cast<eng::TextNode*>(notice->children().front().get());
    return label ? label->text() : "";
  }

  FullDisk disk_;
  GameScene* board_ = nullptr;
  int blankX_ = -1;
  int blankY_ = -1;
};

TEST_F(FullDiskSave, ASaveTheFullDiskRefusesIsToldAndTheBoardPlaysOn) {
  // Restart asked and declined, then the disk fills, then Save is asked and accepted.
  press(board::kTagSettings);
  press(board::kTagRestart);
  step(0.1f);
  disk_.full(true);
  press(board::kTagSettings);
  press(board::kTagSave);
  // The yes has to reach the Save question and not the Restart asked before it; a restart would
  // show in the digit and clock checks below.
  goTobackMessage();
  step(0.1f);

  EXPECT_EQ(GameScene::getInstance(), board_);
  EXPECT_NE(board_->m_nWriteNum[blankX_][blankY_], 0) << "the player's digit is kept";
  // At least 95, because the steps above may let the clock run on.
  EXPECT_GE(board_->m_nUsedTime, 95) << "the clock was not reset";
  EXPECT_EQ(noticeText(), "未能保存：磁盘已满");
  EXPECT_EQ(RecordLists::savedGameCount(), 0) << "nothing half saved";
  for (int tag : {board::kTagHome, board::kTagSettings}) {
    EXPECT_NE(boardtest::findNode(board_, "button", tag), nullptr) << "the board's buttons stay, tag " << tag;
  }

  step(SaveNotice::kSeconds);
  EXPECT_EQ(stage()->childByTag(SaveNotice::kTag), nullptr) << "the notice goes by itself";

  // Room again: the same Save now keeps the game.
  disk_.full(false);
  DialogQuestions::ask(6);
  goTobackMessage();
  step(0.1f);
  EXPECT_EQ(stage()->childByTag(SaveNotice::kTag), nullptr);
  ASSERT_EQ(RecordLists::savedGameCount(), 1);
  EXPECT_EQ(RecordLists::readSavedGame(0).nDif, 1);
}

TEST_F(FullDiskSave, TheAutosaveOnTheWayToTheBackgroundIsToldToo) {
  disk_.full(true);
  // True comes back although the disk took nothing, so the result does not tell whether a game was
  // stored; the notice and the counts do.
  EXPECT_TRUE(GameScene::saveGameInProgress());
  EXPECT_EQ(noticeText(), "未能保存：磁盘已满");
  EXPECT_EQ(RecordLists::savedGameCount(), 0);
  EXPECT_FALSE(KeptGame::isKept()) << "nothing half kept";
}

// The opening words follow the language, and the full-disk reason has a Chinese wording. The I/O
// error reason is passed on unchanged, so in "zh" it stands in English after the Chinese opening.
TEST(SaveNoticeText, NamesTheReasonInTheLanguageOfTheGame) {
  const struct {
    const char* language;
    const char* reason;
    const char* text;
  } cases[] = {
      {"zh", "the disk is full", "未能保存：磁盘已满"},
      {"en", "the disk is full", "Not saved: the disk is full"},
      {"en", "disk I/O error", "Not saved: disk I/O error"},
      {"zh", "disk I/O error", "未能保存：disk I/O error"},
  };
  for (const auto& c : cases) {
    tools::setLanguage(c.language);
    EXPECT_EQ(SaveNotice::text(c.reason), c.text) << c.language << " " << c.reason;
  }
  // The language is set for the whole process, so it must not stay at the last case's value by
  // chance.
  tools::setLanguage("zh");
}

}  // namespace
