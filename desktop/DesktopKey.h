// What a desktop key means to the game, independent of how it was typed or scripted.
#pragma once

// One key's meaning. Board actions act on the board as the matching tap would; the others answer
// the host's dialogs or reach the game as the phone's keys.
struct DesktopKey {
  enum class Action {
    None,
    Left,    // the selection one cell left (board)
    Right,   // one cell right (board)
    Up,      // one cell up (board)
    Down,    // one cell down (board)
    Digit,   // the number-pad button of digit (board)
    Erase,   // the eraser on the selected cell (board)
    Pencil,  // the pencil button (board)
    Undo,    // the undo button (board)
    Redo,    // the redo button (board)
    Accept,  // accepts the topmost host dialog, else the game's Enter key
    Cancel,  // cancels the topmost host dialog, else the phone's Back key
    Back,    // the phone's Back key
    Space,   // the game's Space key
    Hint,    // the hint button (board)
    Paste,          // the clipboard's text as the givens being entered (board in entry mode)
    CopyGivens,     // the puzzle's givens onto the clipboard as one line of 81 (board)
    CopyPosition,   // the position, givens and written digits, onto the clipboard (board)
    Mark,    // toggles the pencil mark of digit in the selected cell, whatever the mode (board)
    NewGame, // a new game of the board's level, asked first; New Game on the result panel
    Quit,    // ends the run at once (the game in progress is kept)
    KeyCard, // the card listing the keys
    Fullscreen,  // the window fullscreen on or off
  };
  Action action = Action::None;
  int digit = 0;  // 1..9 for Digit and Mark

  bool operator==(const DesktopKey& other) const { return action == other.action && digit == other.digit; }
};
