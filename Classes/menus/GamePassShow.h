// The list of solved puzzles.
#pragma once

#include "engine/core/Pane.h"

// The solved-puzzles list, opened from the main menu.
class GamePassShow : public eng::Pane {
 public:
  static GamePassShow* create();
  static GamePassShow* createLayer();
  // The open list, or null.
  static GamePassShow* getInstance();
  // The player confirmed replaying the chosen record: hands it to the main menu and closes the list.
  void _DialogCallBack();
};
