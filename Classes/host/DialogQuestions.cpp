// The confirmation questions by dialog id, Chinese and English, and asking one of them.
#include "host/DialogQuestions.h"

#include "board/BoardConstants.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "host/MVTools.h"

namespace {

struct Question {
  const char* zh;
  const char* en;
};

// Ids 3 and 7 ask the same; the Chinese forms differ only in the question mark. The leading spaces
// of some English forms are the indentation those texts were written with.
const Question kQuestions[] = {
    {"这个操作将结束正在进行中的游戏，是否确定?", "    Load the game will end the one in progress. Are you sure?"},
    {"是否重新开始这个游戏", "    Do you want to restart the game?"},
    {"当前难度您已全部通关，是否挑战更高难度的题目?", "    You've passed all this level, try higher?"},
    {"恭喜您已通关最高难度！", "    You have passed the highest level!"},
    {"是否确定重新开始", "Restart this puzzle from the beginning?"},
    {"是否确定存储？", "Save this game?"},
    {"当前难度您已全部通关，是否挑战更高难度的题目？", "    You've passed all this level, try higher?"},
    {"您有一个进行中的数独，开始新一个将会结束目前的数独。",
     "You have a Sudoku in progress. Starting a new one will end the one in progress."},
    // The checks of a puzzle of the player's own; either answer goes back to editing it.
    {"这道题无解", "This puzzle has no solution"},
    {"这道题不止一个解", "This puzzle has more than one solution"},
    {"这段文字读不出一道题：", "The text is not a puzzle: "},
};
constexpr int kCount = static_cast<int>(sizeof kQuestions / sizeof kQuestions[0]);

}  // namespace

int DialogQuestions::pending_ = 0;

int DialogQuestions::pending() { return pending_; }

const char* DialogQuestions::text(int dialogId) {
  if (dialogId < 1 || dialogId > kCount) return nullptr;
  const Question& q = kQuestions[dialogId - 1];
  return board::isChinese() ? q.zh : q.en;
}

void DialogQuestions::ask(int dialogId) { askWith(dialogId, ""); }

void DialogQuestions::askWith(int dialogId, const std::string& detail) {
  const char* question = text(dialogId);
  if (question == nullptr) {
    eng::log("DialogQuestions: no question has the dialog id %d", dialogId);
    return;
  }
  // Before the host is asked: a host may answer from inside the call.
  pending_ = dialogId;
  StoredKeys::dialogId().write(dialogId);
  MVTools::MessageforAndorid(question + detail);
}
