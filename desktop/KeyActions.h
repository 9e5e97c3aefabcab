// Carries out a desktop key on the running game: taps on the board, answers to the host's dialogs.
#pragma once

#include <cstdint>

#include "DesktopKey.h"
#include "engine/core/Geometry.h"

class DesktopHost;
class GameScene;

namespace eng {
class Node;
}  // namespace eng

// Board keys become taps on the board's own cells and buttons, through the engine's touch router,
// so the board's rules for modes, feedback, pencil marks and undo apply to them unchanged. They
// act only while the board is the screen being played: a game in progress, the board taking input,
// no host dialog showing. Accept and Cancel answer the topmost host dialog first.
class KeyActions {
 public:
  // The touch id of the taps keys make, apart from the mouse's, so a held button is left alone.
  static constexpr int kTouchId = 1;

  // Acts through host (not owned), which must outlive this object.
  explicit KeyActions(DesktopHost& host) : host_(host) {}

  // Carries the key out; true when it did something (a board key on a board that does not take
  // input, an arrow at the edge or Erase without a selection does nothing and returns false).
  bool perform(const DesktopKey& key);

  // The board that board keys act on now, or null.
  GameScene* playedBoard() const;

 private:
  bool move(GameScene& board, int dx, int dy);
  // Notes a cell of this board's game for the next arrow to move on from.
  void remember(const GameScene& board, int x, int y);
  bool tapButton(GameScene& board, int tag);
  void tapNode(eng::Node& node);
  void tap(eng::Point2 world);

  DesktopHost& host_;
  // The cell a digit or erase key last wrote in plain mode, or a hint key last changed, where the
  // selection is dropped:
  // the next arrow moves on from there instead of jumping back to the top-left cell.
  int lastX_ = -1;
  int lastY_ = -1;
  // The board (by its id: a new board may take a freed one's address) and puzzle that cell belongs
  // to: another game starts from the top-left again.
  std::uint64_t lastBoardId_ = 0;
  int lastGameId_ = -1;
  int lastLevel_ = -1;
};
