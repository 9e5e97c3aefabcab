// The main menu: the level buttons, records, rating, the sound switch and the Back key.
#pragma once

#include "engine/core/KeyCode.h"
#include "engine/core/Pane.h"

namespace eng {
class Stage;
}

// The main menu layer, the root of everything the player sees. Its stage is the game's only stage;
// every other screen is a layer added to that stage on top of the menu.
class GameTypeSelect : public eng::Pane {
 public:
  // The game's one stage with the main menu in it at z-order 2.
  static eng::Stage* createScene();
  // A new main menu, built and autoreleased; null when building fails.
  static GameTypeSelect* create();
  // The live main menu; null (with two log lines) when there is none.
  static GameTypeSelect* getInstance();

  bool init() override;
  void onEnterStage() override;
  void onLeaveStage() override;
  // The only key handler of the game: the second and later Back or Backspace releases ask the host
  // to end the game.
  void onKeyReleased(eng::KeyCode key);

  // Makes the menu usable again after another screen covered it.
  void setMenuEnable();
  // The resource update layer has ended.
  void upDataCallBack();
  // Lays the resource update layer over the menu.
  void _updataDB();
  void _SetDifficulty(eng::Node* sender);
  void _FunctionCallBack(eng::Node* sender);
  // Starts replaying solved record recordIndex on a new or the existing board.
  void selectGameIDForPlay(int recordIndex);

  bool m_bBackKeyArmed{};

 private:
  static GameTypeSelect* s_instance;
};
