// The game in progress between runs: keeping the board's game in the store's one slot and bringing
// it back exactly as it was.
#include <cstdint>
#include <cstdio>

#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/SaveNotice.h"
#include "board/SignRecord.h"
#include "board/StepRecord.h"
#include "datamanager/KeptGame.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/TextNode.h"

using namespace board;

namespace {

int markBits(const SignRecord* marks) {
  int bits = 0;
  for (int k = 0; k < 9; ++k) {
    if (marks != nullptr && marks->m_nSign[k] == 1) bits |= 1 << k;
  }
  return bits;
}

}  // namespace

bool GameScene::hasMoves() const {
  if (!m_bGameInProgress) return false;
  if (!StepRecord::getInstance()->m_vecUserStep.empty()) return true;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_nWriteNum[x][y] > 0) return true;
      if (m_nWriteNum[x][y] == 0 && markBits(signNode(x, y)) != 0) return true;
    }
  }
  return false;
}

bool GameScene::hasGameToContinue() {
  const GameScene* board = getInstance();
  return (board != nullptr && board->hasMoves()) || KeptGame::isKept();
}

bool GameScene::saveGameInProgress() {
  GameScene* board = getInstance();
  // A dealt game without a move is nothing to come back to; an older game in the slot stays.
  if (board == nullptr || !board->hasMoves()) return false;
  eng::log("autosave: level %d, puzzle %d", board->m_nGameDif, board->m_nGameId);
  TKeptGame game;
  game.nDif = board->m_nGameDif;
  game.nId = board->m_nGameId;
  game.givens = board->recordGivens();
  game.nUsedTime = board->m_nUsedTime;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      game.values[x][y] = board->m_nWriteNum[x][y];
      game.marks[x][y] = board->m_nWriteNum[x][y] == -1 ? 0 : markBits(board->signNode(x, y));
    }
  }
  const StepRecord* history = StepRecord::getInstance();
  game.steps = history->m_vecUserStep;
  game.stepIndex = history->m_nStepIndex;
  game.hintKnown = board->m_hintMemory.toText();
  eng::SettingsStore& store = eng::SettingsStore::shared();
  const std::uint64_t failedBefore = store.failedWrites();
  KeptGame::keep(game);
  // A keep the disk refused is told to the player, as a refused Save is.
  if (store.failedWrites() != failedBefore) SaveNotice::show(store.lastFailure());
  return true;
}

void GameScene::forgetSupersededKeptGame() {
  if (hasMoves()) KeptGame::forget();
}

bool GameScene::resumeKeptGame() {
  TKeptGame kept;
  if (!KeptGame::read(kept)) {
    eng::log("resumeKeptGame: no game is kept");
    return false;
  }
  const bool own = !kept.givens.empty();
  if (own ? !readOwnGivens(kept.givens, "resumeKeptGame") : !isDealable(kept.nDif, kept.nId, "resumeKeptGame")) {
    return false;
  }

  m_pSetUpPanel->setVisible(false);
  showPuzzleAfresh(kept.nDif, kept.nId, own);
  char text[16];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      // The givens come from the puzzle: a kept value never makes or unmakes one.
      if (m_nWriteNum[x][y] == -1) continue;
      const int v = kept.values[x][y] > 0 ? kept.values[x][y] : 0;
      m_nWriteNum[x][y] = v;
      SignRecord* marks = signNode(x, y);
      for (int k = 0; k < 9; ++k) {
        if ((kept.marks[x][y] & (1 << k)) != 0 && marks != nullptr) marks->setSignNum(k);
      }
      if (v == 0) continue;
      // As after a write: the digit shows, its cell's marks are hidden but kept.
      if (marks != nullptr) marks->setVisible(false);
      if (eng::TextNode* label = playerLabel(x, y)) {
        std::snprintf(text, sizeof text, "%d", v);
        label->setText(text);
        label->setColor(kPlayerColour);
      }
    }
  }
  // Repeats are red again, as they were when written.
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_nWriteNum[x][y] <= 0 || !seesDigit(x, y, m_nWriteNum[x][y])) continue;
      if (eng::TextNode* label = playerLabel(x, y)) label->setColor(kWrongColour);
      m_vecPtErrWrite.push_back(myPoint{x, y});
    }
  }
  StepRecord* history = StepRecord::getInstance();
  history->m_vecUserStep = kept.steps;
  history->m_nStepIndex = kept.stepIndex;
  m_hintMemory.loadText(kept.hintKnown, m_nGameNums, m_nAnswerNums);
  checkIsWriteALl();
  showLevelName(shownLevel());
  startClockLabel();
  m_nUsedTime = kept.nUsedTime;
  showUsedTime();
  m_bTouchDisable = false;
  touchDisable(true);
  resume();
  eng::log("resumeKeptGame: level %d, puzzle %d at %d s", m_nGameDif, m_nGameId, m_nUsedTime);
  return true;
}
