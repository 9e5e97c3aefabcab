// The list of saved unfinished games.
#pragma once

#include "engine/core/Pane.h"

// The saved-games list, opened from the board's settings panel.
class GameLoadNoEnd : public eng::Pane {
 public:
  static GameLoadNoEnd* create();
  static GameLoadNoEnd* createLayer();
  // The open list, or null.
  static GameLoadNoEnd* getInstance();
  // The player confirmed loading the chosen record: loads it on the board and closes the list.
  void _DialogCallBack();
};
