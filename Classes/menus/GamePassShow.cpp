// The solved-puzzles list: its art, rows, store operations and what Back and a confirmed replay do.
#include "menus/GamePassShow.h"

#include "app/ScreenFit.h"

#include "board/BoardConstants.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/TextNode.h"
#include "host/MVTools.h"
#include "menus/GameTypeSelect.h"

// Feeds the inherited list with solved puzzles: count, rows and deletion go to RecordLists, while
// Back and a confirmed replay go to the main menu, which owns the choice of board. Unlike the
// saved-games list it also loads its own art and adds a title. The instance pointer kept by
// setLive lets goTobackMessage deliver the answer to dialog 2.
GamePassShow* GamePassShow::create() { return eng::makeAutoreleased<GamePassShow>(); }

GamePassShow* GamePassShow::createLayer() { return create(); }

GamePassShow* GamePassShow::getInstance() { return ScreenInstance<GamePassShow>::get(); }

void GamePassShow::setLive(bool live) {
  if (live) {
    m_instance.set();
  } else {
    m_instance.clear();
  }
}

void GamePassShow::prepareArt() {
  // Opened from the main menu, where no board may have loaded the buttons and decorations.
  // A missing atlas is logged by the cache; the list goes on with empty sprites.
  for (const char* atlas : {"gameBtn/gameBtn0.plist", "gameDecorate/gameDecorate0.plist"}) {
    (void)eng::AtlasCache::shared().addAtlas(atlas);
  }
}

void GamePassShow::addTitle() {
  const eng::Extent win = ScreenFit::screenArea();
  // The Chinese title is an atlas frame, so its atlas has to be loaded before this runs; the
  // English one is a separate file.
  eng::ImageNode* title = board::isChinese()
                              ? eng::ImageNode::createFromFrame("spr_prompt_pass_record_cn.png")
                              : eng::ImageNode::createFromFile("forshutdown/spr_prompt_pass_record_en.png");
  title->setPosition(win.width / 2, 0.96f * win.height);
  addChild(title);
}

int GamePassShow::storedCount() const { return RecordLists::passCount(); }

eng::Node* GamePassShow::createSaveShow(int index) {
  const TPassRecord record = RecordLists::readPassRecord(index);
  const float sx = ScreenFit::screenArea().width / 640;
  eng::Node* row = makeRow();
  addRowText(row, levelName(record.nDif), 36, 95 * sx, 40);
  // There is no progress to show, so the time stands alone on the level's line at y 40.
  addRowText(row, formatSeconds(record.nUsedTime), 36, 250 * sx, 40);
  eng::TextNode* date = addRowText(row, record.date, 30, 440 * sx, 0.66f * kRowHeight);
  addRowText(row, displayHour(record.hour), 30, 440 * sx, 0.33f * kRowHeight);
  addDeleteButton(row, date);
  return row;
}

void GamePassShow::removeStoredRecord(int k) { RecordLists::removePassRecord(k); }

void GamePassShow::goBack() {
  // Opening the list disabled the menu's buttons; this enables them again and refreshes the sound
  // and Continue buttons.
  if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->setMenuEnable();
}

void GamePassShow::confirmChoice(int index) {
  // The menu replays the record on the board in progress if there is one, otherwise on a new
  // board.
  if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->selectGameIDForPlay(index);
  MVTools::setAdCircle(false, eng::Point2{0, 0}, 1.0f);
}
