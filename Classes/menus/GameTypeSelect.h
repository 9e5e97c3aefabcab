// The main menu: the level buttons, records, rating, the sound switch and the Back key.
#pragma once

#include <string>

#include "app/ScreenInstance.h"
#include "logic/SudokuGeometry.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Pane.h"

namespace eng {
class Stage;
}

// The main menu layer, the root of everything the player sees. Its stage is the game's only stage;
// every other screen is a layer added to that stage on top of the menu.
class GameTypeSelect : public eng::Pane {
 public:
  // The menu of every button (tag 13) and, in it, the Continue button.
  static constexpr int kMenuTag = 13;
  static constexpr int kContinueTag = 16;
  // Where the Continue button's centre sits, as a fraction of the height: in the gap between the
  // title's image and the Easy button, clear of both at every height (the gap is narrowest, 68
  // units, at the 960 units of screens wider than 2 : 3).
  static constexpr float kContinueHeight = 0.64f;

  // The game's one stage with the main menu in it at z-order 2.
  [[nodiscard]] static eng::Stage* createScene();
  // A new main menu, built and autoreleased; null when building fails.
  [[nodiscard]] static GameTypeSelect* create();
  // The live main menu; null (with two log lines) when there is none.
  static GameTypeSelect* getInstance();

  // Builds the menu (disabled, under the update layer); false only when the layer itself fails.
  bool init() override;
  // Runs the engine's own handling only.
  void onEnterStage() override;
  // Clears the live instance once the menu has left the stage.
  void onLeaveStage() override;
  // The only key handler of the game: the first key release is ignored whatever the key; after it,
  // every Back or Backspace release asks the host to end the game and other keys do nothing.
  void onKeyReleased(eng::KeyCode key);

  // True while the menu's buttons take taps (after the launch update check, with no screen over it).
  bool takesTaps() const;
  // Shows the menu whole and centred in the window as it is now, at one uniform scale, with its
  // backdrop and bottom bar across the whole window and its buttons sized for the arrangement.
  void fitToWindow();
  // Makes the menu usable again after another screen covered it.
  void setMenuEnable();
  // The resource update layer has ended.
  void upDataCallBack();
  // Lays the resource update layer over the menu.
  void _updataDB();
  // A level button (tag 0..4): a new board for that level, or the board in progress slid back to ask.
  void _SetDifficulty(eng::Node* sender);
  // The records (6), rating (7), sound-on (9) and sound-off (10) buttons; other tags only click.
  void _FunctionCallBack(eng::Node* sender);
  // Starts replaying solved record recordIndex on a new or the existing board.
  void selectGameIDForPlay(int recordIndex);
  // The "Your puzzle" button (tag 11): an empty board in entry mode; with a game in progress the board
  // slides back and asks first, and a board left in entry mode just slides back.
  void _OwnPuzzleCallBack(eng::Node* sender);
  // Plays givens as a puzzle of one's own on a new or the existing board, as the entry's Play would;
  // "" when it started, else why not ("no solution", "more than one solution", "no board").
  std::string playOwnPuzzle(const logic::Grid& givens);
  // The Continue button: back to the game in progress (the board slid back, or the kept game on a
  // new board); nothing but the click when there is none.
  void _ContinueCallBack(eng::Node* sender);

  // False until the first key release has reached the menu.
  bool m_bBackKeyArmed{};

 private:
  // The instance pointer: set when the menu is built, cleared when it leaves the stage or dies.
  ScreenInstance<GameTypeSelect> m_instance{this};
};
