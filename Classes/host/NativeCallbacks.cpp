// The incoming half of the host bridge: dialog answers routed to the question asked last, the rating
// and the surface size after a turn of the device.
#include "host/NativeCallbacks.h"

#include "app/AppDelegate.h"
#include "board/GameScene.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "host/DialogQuestions.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

void goTobackMessage() {
  // The question this run asked last, never the stored id, which may be stale or another copy's.
  // It stays pending: a second acceptance without a new question repeats the same answer.
  const int id = DialogQuestions::pending();
  switch (id) {
    case 1:
      if (GameLoadNoEnd* list = GameLoadNoEnd::getInstance()) list->_DialogCallBack();
      break;
    case 2:
      if (GamePassShow* list = GamePassShow::getInstance()) list->_DialogCallBack();
      break;
    case 3:
    case 7:
      if (GameScene* board = GameScene::getInstance()) board->_DialogChangeDifCallBack();
      break;
    case 4:
      if (GameScene* board = GameScene::getInstance()) board->_DialogNoHigherCallBack();
      break;
    case 5:
      if (GameScene* board = GameScene::getInstance()) board->_DialogIsRestart();
      break;
    case 6:
      if (GameScene* board = GameScene::getInstance()) board->_DialogIsSaveGame();
      break;
    case 8:
      if (GameScene* board = GameScene::getInstance()) board->_DialogCallBack();
      break;
    case 9:
    case 10:
    case 11:
      // A puzzle of one's own was refused: the board stays in entry mode to edit it.
      break;
    default:
      eng::log("goTobackMessage: no dialog %d to answer", id);
      break;
  }
}

void rateWithTip3() { StoredKeys::rated().write(true); }

void surfaceSizeChanged(int width, int height) {
  if (width <= 0 || height <= 0) {
    eng::log("surfaceSizeChanged: ignored a surface of %d x %d", width, height);
    return;
  }
  eng::View* view = eng::Engine::get().view();
  if (view == nullptr) {
    eng::log("surfaceSizeChanged: no view yet for a surface of %d x %d", width, height);
    return;
  }
  view->setFrameSize(eng::Extent{static_cast<float>(width), static_cast<float>(height)});
  AppDelegate::screenChanged();
}
