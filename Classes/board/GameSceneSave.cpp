// Saving and resuming unfinished games, restarting, replaying solved puzzles and booking solves.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/SaveNotice.h"
#include "board/StepRecord.h"
#include "datamanager/CDateManager.h"
#include "datamanager/RecordLists.h"
#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SlideBy.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "menus/GameLoadNoEnd.h"

using namespace board;

void GameScene::nowTexts(std::string& date, std::string& hour) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  date = text;
  std::snprintf(text, sizeof text, "%d:%d", local.tm_hour, local.tm_min);
  hour = text;
}

void GameScene::saveNotEndGame() {
  TSavedGame game;
  game.nDif = m_nGameDif;
  game.nId = m_nGameId;
  nowTexts(game.date, game.hour);
  game.nUsedTime = m_nUsedTime;
  game.givens = recordGivens();
  // A puzzle without blank cells has no progress to speak of; never divide by its zero.
  game.nProgress = m_nNeedWriteCount > 0 ? m_nWriteCount * 100 / m_nNeedWriteCount : 0;
  char line[64];
  for (int j = 0; j < 9; ++j) {
    const int* v = m_nWriteNum[j];
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d,%d", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    game.rows[j] = line;
  }
  game.hintKnown = m_hintMemory.toText();
  // One batch: a kill during the save leaves the old record or the new one, never a mix.
  eng::SettingsStore& store = eng::SettingsStore::shared();
  const std::uint64_t failedBefore = store.failedWrites();
  RecordLists::saveGame(game);
  // A save the disk refused is told to the player; the game goes on as it was.
  if (store.failedWrites() != failedBefore) SaveNotice::show(store.lastFailure());
}

void GameScene::_DialogIsSaveGame() { saveNotEndGame(); }

void GameScene::readNotEndGame() {
  eng::log("readNotEndGame is go");
  eng::Node* host = parent();
  if (host == nullptr) {
    eng::log("readNotEndGame: the board is not on the stage");
    return;
  }
  const float W = eng::Engine::get().windowSize().width;
  GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
  if (list == nullptr) {
    list = GameLoadNoEnd::createLayer();
    if (list == nullptr) {
      eng::log("readNotEndGame: the saved-games list could not be built");
      return;
    }
    host->addChild(list, 20);
  }
  // It waits just right of the screen and slides in from there, also when it was left open.
  list->stopAllTweens();
  list->setAnchor(eng::Point2{0, 0});
  list->setPosition(W, 0);
  list->runTween(eng::SlideBy::create(0.5f, eng::Point2{-W, 0}));
  MVTools::setAdCircle(false, eng::Point2{0.15f, 0.85f}, 1.0f);
  setSetMenuEnable(false);
}

void GameScene::loadGameForSelect(int recordIndex) {
  const int count = RecordLists::savedGameCount();
  if (recordIndex < 0 || recordIndex >= count) {
    eng::log("loadGameForSelect: no saved game %d of %d", recordIndex, count);
    setSetMenuEnable(true);
    return;
  }
  const TSavedGame saved = RecordLists::readSavedGame(recordIndex);
  const bool own = !saved.givens.empty();
  if (own ? !readOwnGivens(saved.givens, "loadGameForSelect") : !isDealable(saved.nDif, saved.nId, "loadGameForSelect")) {
    // The board keeps its game; its settings panel works again as after Back on the list.
    setSetMenuEnable(true);
    return;
  }

  forgetSupersededKeptGame();
  m_pSetUpPanel->setVisible(false);
  touchDisable(true);
  setSetMenuEnable(false);
  showPuzzleAfresh(saved.nDif, saved.nId, own);
  m_nUsedTime = saved.nUsedTime;

  char text[8];
  for (int j = 0; j < 9; ++j) {
    eng::log("load string is %s", saved.rows[j].c_str());
    const std::vector<int> values = split(saved.rows[j], ",");
    for (int k = 0; k < 9; ++k) {
      // A short line reads its missing numbers as empty cells.
      const int v = k < static_cast<int>(values.size()) ? values[k] : 0;
      // The givens come from the database: a stored value never makes a given or unmakes one, and
      // nothing outside -1..9 reaches the grid.
      const bool given = m_nWriteNum[j][k] == -1;
      if (given) {
        if (v != -1) eng::log("load: %d at %d,%d would overwrite a given, not applied", v, j, k);
        continue;
      }
      if (v < 0 || v > 9) {
        eng::log("load: %d at %d,%d is not a digit of an open cell, not applied", v, j, k);
        continue;
      }
      m_nWriteNum[j][k] = v;
      eng::log("m_nWriteNum[%d][%d] is %d", j, k, v);
      if (v != 0) {
        if (eng::TextNode* label = playerLabel(j, k)) {
          std::snprintf(text, sizeof text, "%d", v);
          label->setText(text);
          eng::log("%d,%d is set value", j, k);
        }
      }
    }
  }
  m_hintMemory.loadText(saved.hintKnown, m_nGameNums, m_nAnswerNums);
  checkIsWriteALl();
  showLevelName(shownLevel());
  resume();
}

void GameScene::showPuzzleAfresh(int level, int id, bool own) {
  clearCellContents();
  clearGameData();
  m_nGameDif = level;
  m_nGameId = id;
  if (own) {
    fillGridsFromOwn();
  } else {
    m_bOwnPuzzle = false;
    // The callers have checked the row with isDealable.
    (void)fillGridsFromRow(m_nGameDif, m_nGameId);
  }
  drawNumsBasic();
}

void GameScene::clearGameData() {
  // A hint belongs to the position it was worked out for, and what hints showed to the game.
  dismissHint();
  m_hintMemory.clear();
  recoverFrameColor();
  if (m_nSelectNum != -1) {
    if (eng::Node* marker = childByTag(digitIndicatorTag(m_nSelectNum + 1))) marker->setVisible(false);
    m_nSelectNum = -1;
  }
  m_nNeedWriteCount = 0;
  m_nWriteCount = 0;
  m_nSelectX = -1;
  m_nSelectY = -1;
  m_nToolMode = kToolPlain;
  // The tool lights follow the mode back to plain selection.
  setIndicatorVisible(kTagPencilIndicator, false);
  setIndicatorVisible(kTagEraserIndicator, false);
  m_vecPtErrWrite.clear();
  eng::log("m_vecPtErrWrite is clear by game data");
  StepRecord::getInstance()->clearUserStep();
  if (m_pProgress != nullptr) m_pProgress->setContentSize(eng::Extent{0, 12});
  if (m_bEntryMode) {
    m_bEntryMode = false;
    showEntryControls(false);
  }
}

void GameScene::_DialogIsRestart() {
  const bool own = m_bOwnPuzzle;
  if (!own && !isDealable(m_nGameDif, m_nGameId, "_DialogIsRestart")) return;
  forgetSupersededKeptGame();
  clearCellContents();
  clearGameData();
  if (own) {
    fillGridsFromOwn();
  } else {
    // isDealable has checked the row above.
    (void)fillGridsFromRow(m_nGameDif, m_nGameId);
  }
  drawNumsBasic();
  restartClock();
  updateProgress(0);
  touchDisable(true);
  m_pSetUpPanel->setVisible(false);
}

void GameScene::initPassGame(int recordIndex, bool freshBoard) {
  const int count = RecordLists::passCount();
  const TPassRecord record = RecordLists::readPassRecord(recordIndex);
  const bool own = !record.givens.empty();
  const bool playable = own ? readOwnGivens(record.givens, "initPassGame") : isDealable(record.nDif, record.nId, "initPassGame");
  if (recordIndex < 0 || recordIndex >= count || !playable) {
    eng::log("initPassGame: solved record %d of %d cannot be replayed", recordIndex, count);
    // A board made for this replay has nothing to show; a reused one keeps its game.
    if (freshBoard) abandonBoard("the solved puzzle cannot be replayed");
    return;
  }
  m_nGameDif = record.nDif;
  m_nGameId = record.nId;
  // _DialogIsRestart and the fill below start the puzzle from its givens: for an own puzzle those
  // are the record's, read just now.
  m_bOwnPuzzle = own;
  if (!freshBoard) {
    showLevelName(shownLevel());
    _DialogIsRestart();
    return;
  }
  CDateManager::ShareDataManager()->ReadMapNumsPoint(m_nGameDif);
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  eng::log("language is %s", tools::getLanguage().c_str());
  m_bTouchDisable = false;
  // As for a new game: the history may still hold the steps of a board that is gone.
  StepRecord::getInstance()->clearUserStep();
  showLevelName(shownLevel());
  if (own) {
    fillGridsFromOwn();
  } else {
    // isDealable has checked the row above.
    (void)fillGridsFromRow(m_nGameDif, m_nGameId);
  }
  drawNumsBasic();
  startClockLabel();
}

void GameScene::savePassGame() {
  TPassRecord record;
  record.nDif = m_nGameDif;
  record.nId = m_nGameId;
  nowTexts(record.date, record.hour);
  record.nUsedTime = m_nUsedTime;
  record.givens = recordGivens();
  RecordLists::addPassRecord(record);
}
