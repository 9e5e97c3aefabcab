// The saved-games list: its rows, its store operations and what Back and a confirmed load do.
#include "menus/GameLoadNoEnd.h"

#include "app/ScreenFit.h"

#include <cstdio>

#include "board/GameScene.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/TextNode.h"
#include "host/MVTools.h"

// Feeds the inherited list with unfinished games: count, rows and deletion go to RecordLists,
// while Back and a confirmed choice go to the board. Both look the board up when they run and skip
// that step if there is none. The instance pointer kept by setLive is how goTobackMessage finds
// this list.
GameLoadNoEnd* GameLoadNoEnd::create() { return eng::makeAutoreleased<GameLoadNoEnd>(); }

GameLoadNoEnd* GameLoadNoEnd::createLayer() { return create(); }

GameLoadNoEnd* GameLoadNoEnd::getInstance() { return ScreenInstance<GameLoadNoEnd>::get(); }

void GameLoadNoEnd::setLive(bool live) {
  if (live) {
    m_instance.set();
  } else {
    m_instance.clear();
  }
}

int GameLoadNoEnd::storedCount() const { return RecordLists::savedGameCount(); }

eng::Node* GameLoadNoEnd::createSaveShow(int index) {
  const TSavedGame game = RecordLists::readSavedGame(index);
  // Column positions assume a width of 640 and stretch with the screen area: at width 960 the
  // factor is 1.5, so the level sits at x 142.5.
  const float sx = ScreenFit::screenArea().width / 640;
  eng::Node* row = makeRow();
  addRowText(row, levelName(game.nDif), 36, 95 * sx, 40);
  addRowText(row, formatSeconds(game.nUsedTime), 30, 250 * sx, 0.66f * kRowHeight);
  // The longest 32-bit int takes 11 characters, so with the percent sign and terminator 13 of the
  // 16 bytes are used.
  char progress[16];
  std::snprintf(progress, sizeof progress, "%d%%", game.nProgress);
  addRowText(row, progress, 30, 250 * sx, 0.33f * kRowHeight);
  eng::TextNode* date = addRowText(row, game.date, 30, 440 * sx, 0.66f * kRowHeight);
  addRowText(row, displayHour(game.hour), 30, 440 * sx, 0.33f * kRowHeight);
  addDeleteButton(row, date);
  return row;
}

void GameLoadNoEnd::removeStoredRecord(int k) { RecordLists::removeSavedGame(k); }

void GameLoadNoEnd::goBack() {
  MVTools::setAdCircle(true, eng::Point2{0.15f, 0.1f}, 1.0f);
  if (GameScene* board = GameScene::getInstance()) board->setSetMenuEnable(true);
}

void GameLoadNoEnd::confirmChoice(int index) {
  if (GameScene* board = GameScene::getInstance()) board->loadGameForSelect(index);
}
