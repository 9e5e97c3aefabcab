// Carries out a desktop key on the running game: taps on the board, answers to the host's dialogs.
#pragma once

#include <cstdint>
#include <vector>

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
// no host dialog showing. Accept and Cancel answer the topmost host dialog first; with none, Accept
// is New Game on the result panel or Continue on the main menu, and Cancel on the board takes back
// the smallest thing showing (the hint card, a latched digit, the selection) before it is the
// phone's Back key.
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

  // Scrolls the open saved-games list (else the solved-puzzles list) by notches of the mouse wheel
  // (positive: towards the top of the list, as dragging down does), through the list's own scroll
  // pane; false when no list is open or a host overlay covers it.
  bool wheel(int notches);
  // The design units one wheel notch scrolls: one row.
  static constexpr float kWheelStep = 80;

 private:
  bool move(GameScene& board, int dx, int dy);
  // Escape on the board: closes the hint card, else lets go of the latched digit, else drops the
  // selection; false when none of these shows.
  bool takeBack(GameScene& board);
  // Taps the visible button at the tag path under root; false when there is none.
  bool tapPath(eng::Node* root, const std::vector<int>& tags);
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
