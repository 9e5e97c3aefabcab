// Desktop keys as taps on the board's cells and buttons, and as answers to the host's dialogs.
#include "KeyActions.h"

#include <algorithm>
#include <utility>

#include "DesktopHost.h"
#include "ScriptRunner.h"
#include "board/BoardConstants.h"
#include "board/BoardRules.h"
#include "board/GameScene.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Node.h"
#include "host/MVTools.h"
#include "engine/core/ScrollPane.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"
#include "menus/GameTypeSelect.h"

namespace {

using Action = DesktopKey::Action;

void pressAndRelease(eng::KeyCode code) {
  eng::InputRouter::shared().keyPressed(code);
  eng::InputRouter::shared().keyReleased(code);
}

bool inside(int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 9; }

// The one cell whose player digit differs between two copies of the player layer, or {-1, -1}.
std::pair<int, int> changedCell(const int before[9][9], const int after[9][9]) {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (before[x][y] != after[x][y]) return {x, y};
    }
  }
  return {-1, -1};
}

}  // namespace

GameScene* KeyActions::playedBoard() const {
  GameScene* board = GameScene::getInstance();
  if (board == nullptr || !board->onStage() || !board->visible()) return nullptr;
  // Home, the settings panel and the result panel all stop the board's input this way.
  if ((!board->m_bGameInProgress && !board->m_bEntryMode) || board->m_bTouchDisable) return nullptr;
  if (host_.topModal() != nullptr) return nullptr;
  return board;
}

bool KeyActions::perform(const DesktopKey& key) {
  switch (key.action) {
    case Action::None:
      return false;
    case Action::Accept:
      if (host_.answer(true)) return true;
      if (tapPath(GameScene::getInstance(), {board::kTagNewGame})) return true;
      if (tapPath(GameTypeSelect::getInstance(), {GameTypeSelect::kMenuTag, GameTypeSelect::kContinueTag})) return true;
      pressAndRelease(eng::KeyCode::Enter);
      return true;
    case Action::Cancel:
      if (host_.answer(false)) return true;
      if (GameScene* board = playedBoard(); board != nullptr && takeBack(*board)) return true;
      pressAndRelease(eng::KeyCode::Back);
      return true;
    case Action::Quit:
      host_.quitNow();
      return true;
    case Action::KeyCard:
      return host_.showKeyCard();
    case Action::Fullscreen:
      // The window's own business: the shell takes it before it comes here.
      return false;
    case Action::Back:
      pressAndRelease(eng::KeyCode::Back);
      return true;
    case Action::Space:
      pressAndRelease(eng::KeyCode::Space);
      return true;
    default:
      break;
  }
  GameScene* board = playedBoard();
  // On the result panel Ctrl+N is its New Game, as Enter is.
  if (board == nullptr && key.action == Action::NewGame) return tapPath(GameScene::getInstance(), {board::kTagNewGame});
  if (board == nullptr) return false;
  // Any other board key is a tap beside an open hint card, which closes it first: the card would
  // otherwise take the tap (every tap off the card only closes it).
  if (key.action != Action::Hint) board->dismissHint();
  switch (key.action) {
    case Action::Paste:
      return board->pasteText(MVTools::clipboardText());
    case Action::CopyGivens:
      MVTools::setClipboardText(board->givensLine());
      return true;
    case Action::CopyPosition:
      MVTools::setClipboardText(board->positionLine());
      return true;
    case Action::Left:
      return move(*board, -1, 0);
    case Action::Right:
      return move(*board, 1, 0);
    case Action::Up:
      return move(*board, 0, -1);
    case Action::Down:
      return move(*board, 0, 1);
    case Action::Digit:
    case Action::Erase: {
      if (key.action == Action::Erase && board->m_nSelectX == -1) return false;
      const int x = board->m_nSelectX;
      const int y = board->m_nSelectY;
      const bool plain = board->m_nToolMode == board::kToolPlain;
      if (!tapButton(*board, key.action == Action::Erase ? board::kTagEraser : board::digitButtonTag(key.digit))) {
        return false;
      }
      if (plain && x != -1 && board->m_nSelectX == -1) remember(*board, x, y);
      return true;
    }
    case Action::Pencil:
      return tapButton(*board, board::kTagPen);
    case Action::Mark:
      return board->toggleMarkInSelectedCell(key.digit);
    case Action::NewGame:
      // The question a level button asks with a game in progress; Yes deals the same level.
      board->showPromptDialog(board->m_nGameDif);
      return true;
    case Action::Undo:
      return tapButton(*board, board::kTagUndo);
    case Action::Redo:
      return tapButton(*board, board::kTagRedo);
    case Action::Hint: {
      // A hint that writes or erases a digit drops the selection as the pad does; the arrows then go
      // on from the cell it changed.
      int before[9][9];
      std::copy(&board->m_nWriteNum[0][0], &board->m_nWriteNum[0][0] + 81, &before[0][0]);
      if (!tapButton(*board, board::kTagHintButton)) return false;
      const auto [x, y] = changedCell(before, board->m_nWriteNum);
      if (x != -1 && board->m_nSelectX == -1) remember(*board, x, y);
      return true;
    }
    default:
      return false;
  }
}

bool KeyActions::takeBack(GameScene& board) {
  if (board.hintTakesBackKey()) return true;
  // A tap on the latched digit lets go of it; a tap on the selected cell drops the selection.
  if (board.m_nToolMode == board::kToolLatched && board.m_nSelectNum >= 0) {
    return tapButton(board, board::digitButtonTag(board.m_nSelectNum + 1));
  }
  if (board.m_nSelectX != -1) {
    eng::ImageNode* cell = board.m_pFrame[board.m_nSelectX][board.m_nSelectY];
    if (cell == nullptr) return false;
    tapNode(*cell);
    return true;
  }
  return false;
}

bool KeyActions::tapPath(eng::Node* root, const std::vector<int>& tags) {
  if (root == nullptr || host_.topModal() != nullptr || !ScriptRunner::takesTaps(root, tags)) return false;
  eng::Node* button = root->findByTagPath(tags);
  if (button == nullptr || !button->onStage()) return false;
  tapNode(*button);
  return true;
}

bool KeyActions::wheel(int notches) {
  if (notches == 0 || host_.topModal() != nullptr) return false;
  RecordListLayer* list = GameLoadNoEnd::getInstance();
  if (list == nullptr || !list->onStage()) list = GamePassShow::getInstance();
  if (list == nullptr || !list->onStage() || !list->visible() || list->m_pScrollView == nullptr) return false;
  // A notch away from the player scrolls up, towards the highest records at the top of the
  // content, as dragging the list down does.
  eng::ScrollPane* pane = list->m_pScrollView;
  pane->setContentOffsetY(pane->contentOffsetY() - notches * kWheelStep);
  return true;
}

void KeyActions::remember(const GameScene& board, int x, int y) {
  lastX_ = x;
  lastY_ = y;
  lastBoardId_ = board.screenId();
  lastGameId_ = board.m_nGameId;
  lastLevel_ = board.m_nGameDif;
}

bool KeyActions::move(GameScene& board, int dx, int dy) {
  const int mode = board.m_nToolMode;
  if (mode != board::kToolPlain && mode != board::kToolPencil) return false;
  // In pencil mode the selection passes over the cells a tap could not put marks in.
  auto selectable = [&board, mode](int x, int y) {
    return mode == board::kToolPlain || BoardRules::takesPencilMarks(board.m_nWriteNum, x, y);
  };
  int x = board.m_nSelectX;
  int y = board.m_nSelectY;
  if (lastBoardId_ != board.screenId() || lastGameId_ != board.m_nGameId || lastLevel_ != board.m_nGameDif) lastX_ = lastY_ = -1;
  if (x == -1 && inside(lastX_, lastY_)) {
    x = lastX_;
    y = lastY_;
  } else if (x == -1) {
    // Nothing selected: the first cell from the top-left, row by row, that a tap would select.
    for (int k = 0; k < 81; ++k) {
      if (selectable(k % 9, k / 9)) {
        x = k % 9;
        y = k / 9;
        break;
      }
    }
    if (x == -1) return false;
    lastX_ = lastY_ = -1;
    eng::ImageNode* cell = board.m_pFrame[x][y];
    if (cell == nullptr) return false;
    tapNode(*cell);
    return true;
  }
  const bool fromSelection = board.m_nSelectX != -1;
  lastX_ = lastY_ = -1;
  int tx = x + dx;
  int ty = y + dy;
  while (inside(tx, ty) && !selectable(tx, ty)) {
    tx += dx;
    ty += dy;
  }
  if (!inside(tx, ty)) {
    // At the edge: a remembered cell is selected where it is; a selection stays as it is (a tap on
    // the selected cell would drop it).
    if (fromSelection || !selectable(x, y)) return false;
    tx = x;
    ty = y;
  }
  eng::ImageNode* cell = board.m_pFrame[tx][ty];
  if (cell == nullptr) return false;
  tapNode(*cell);
  return true;
}

bool KeyActions::tapButton(GameScene& board, int tag) {
  eng::Node* button = board.findByTagPath({tag});
  if (button == nullptr) return false;
  tapNode(*button);
  return true;
}

void KeyActions::tapNode(eng::Node& node) {
  eng::Rect world = node.worldTransform().applyRect(eng::Rect{{0, 0}, node.contentSize()});
  tap({world.midX(), world.midY()});
}

void KeyActions::tap(eng::Point2 world) {
  eng::InputRouter::shared().touchBegan(kTouchId, world);
  eng::InputRouter::shared().touchEnded(kTouchId, world);
}
