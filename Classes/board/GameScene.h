// The board: the state of a game in progress and the nodes that show it.
#pragma once

#include <string>
#include <vector>

#include "board/myPoint.h"
#include "engine/core/Pane.h"
#include "engine/core/Touch.h"

namespace eng {
class Button;
class FilledRect;
class ImageNode;
class TextNode;
class TouchListener;
}  // namespace eng

// The board layer. Every 9 x 9 grid is indexed [x][y]: x the column from the left, y the row from
// the top. Its sources are split by concern: state and lifecycle, drawing, HUD, input, feedback,
// pencil marks, undo, starting, saving and the game end.
//
// The fields are public: the menus, the host bridge and the tests read the board's state directly.
class GameScene : public eng::Pane {
 public:
  // A new board, built and autoreleased; null when building fails.
  static GameScene* create();
  // The same as create(); what the main menu calls.
  static GameScene* createLayer();
  // The board on stage, or null.
  static GameScene* getInstance();

  bool init() override;
  void onEnterStage() override;
  void onLeaveStage() override;
  // The board's touch handler: always takes the touch.
  bool onTouchBegan(const eng::Touch& touch);

  // --- rule checks ---
  // The box 0..8 of a cell: x/3 + (y/3)*3.
  int getFrameInWhichNine(int x, int y);
  // Recounts the progress; true exactly when the board is full and obeys the rules.
  bool checkIsWriteALl();

  // --- drawing and highlighting ---
  void drawGameBasic();
  void drawNumsBasic();
  void changeFrameColor(int line, int kind, int colour, int selX, int selY);
  // prefix + the corner suffix of the cell's place in its box; "" when it is not a box corner.
  std::string getCornerTurnNum(const std::string& prefix, int x, int y);
  void recoverFrameColor();
  void changeSingleFrameColor(int x, int y, int colour);
  void showSameNum(int digit);
  void showAllWrite();

  // --- HUD and settings panel ---
  void drawGameBtn();
  void upDateTimeAndShow(float dt);
  void _SetUpCallBack(eng::Node* sender);
  void _HomeCallBack(eng::Node* sender);
  // true ENABLES the board's controls, false disables them.
  void touchDisable(bool enable);
  void setSetMenuEnable(bool enable);
  void showBanner();
  void showPromptDialog(int level);
  void delayToSetZorder(eng::Node* node);

  // --- input ---
  void _numCallBack(eng::Node* sender);
  void _functionCallBack(eng::Node* sender);

  // --- conflicts and completion feedback ---
  void checkIsFinish(int x, int y, int d);
  void checkErrNumColor();
  void updateProgress(int delta);

  // --- pencil marks ---
  void AutoSignAll();
  void AutoSignDelete();
  void compareNumsForSigle(const int column[9], const int row[9], const int box[9], int x, int y);
  void removeSignByWrite(int x, int y, int d);

  // --- undo and redo ---
  void getStepBackOrGo(int x, int y, int oldNum, int newNum, bool forward);
  void _playerCallBack(eng::Node* sender);

  // --- new game ---
  void initNewGame(int level);
  void clearAllNumsAndInitNew();
  void _DialogCallBack();
  void _DialogChangeDifCallBack();
  void _DialogNoHigherCallBack();

  // --- saving, resuming and replaying ---
  void saveNotEndGame();
  void _DialogIsSaveGame();
  void readNotEndGame();
  void loadGameForSelect(int recordIndex);
  void clearGameData();
  void _DialogIsRestart();
  void initPassGame(int recordIndex, bool freshBoard);
  void savePassGame();

  // --- game end ---
  void gameEndAccount();
  void _GameEndCallBack(eng::Node* sender);

  // --- state, in declaration order ---
  int m_nPromptDif{};
  eng::ImageNode* m_pFrame[9][9]{};
  eng::ImageNode* m_pSelectFrame{};
  bool m_bShowBanner{};
  bool m_bTouchDisable{};
  eng::Point2 m_ptNumBtn[9]{};
  int m_nGameId{};
  int m_nGameDif{};
  int m_nSelectX{};
  int m_nSelectY{};
  int m_nGameNums[9][9]{};
  int m_nWriteNum[9][9]{};
  int m_nNeedWriteCount{};
  int m_nWriteCount{};
  int m_nAnswerNums[9][9]{};
  int m_nSelectNum{};
  int m_nToolMode{};
  int m_nUsedTime{};
  std::vector<myPoint> m_vecPtErrWrite;
  eng::FilledRect* m_pProgress{};
  eng::ImageNode* m_pTopBar{};
  eng::ImageNode* m_pSetUpPanel{};
  eng::TextNode* m_pTimeLabel{};
  eng::Button* m_pItemSoundOn{};
  eng::Button* m_pItemSoundOff{};
  eng::Button* m_pItemContinue{};

 private:
  static GameScene* s_instance;

  // Helpers of drawing, the HUD, input, feedback, pencil marks and undo.

  // Helpers of starting, saving and the game end.
};
