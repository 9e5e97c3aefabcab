// The board: the state of a game in progress and the nodes that show it.
#pragma once

#include <string>
#include <vector>

#include "board/HintPlan.h"
#include "board/myPoint.h"
#include "engine/core/Pane.h"
#include "engine/core/Touch.h"

class HintCard;

namespace eng {
class Button;
class ButtonGroup;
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
  // Saves the live board's game as Save does (saveNotEndGame) when a game is in progress on it
  // (dealt, loaded, restarted or replayed, and not won); true when it saved, false with nothing
  // written when there is no board or no game in progress. Called when the app goes to the
  // background and when the run ends, so quitting never loses the game.
  static bool saveGameInProgress();

  // --- game end ---
  void gameEndAccount();
  void _GameEndCallBack(eng::Node* sender);

  // --- the hint ---
  // Tags of the hint button in the top bar, its menu, and the hint card on the board layer.
  static constexpr int kTagHintButton = 70;
  static constexpr int kTagHintMenu = 71;
  static constexpr int kTagHintCard = 72;
  // Builds the hint button in the top bar beside the settings button; called by drawGameBtn.
  void drawHintButton();
  // The hint button's handler (also a tap on the card): with no card open, works out the hint and
  // shows its first page; with one open, applies it (the next page, or the last page's digit written
  // or the wrong digit erased through the board's normal write path). Does nothing while the board's
  // controls are disabled.
  void _HintCallBack(eng::Node* sender);
  // True while a hint card is open.
  bool hintIsOpen() const { return m_pHintCard != nullptr; }
  // Closes an open hint card and its highlights; nothing when none is open.
  void dismissHint();
  // The Back key while a hint card is open closes the card: true when it did (the key is the
  // card's), false when no card was open.
  bool hintTakesBackKey();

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
  // True from the moment a puzzle's digits are drawn until the game is won.
  bool m_bGameInProgress{};

 private:
  static GameScene* s_instance;

  // Helpers of drawing, the HUD, input, feedback, pencil marks and undo.
  // prefix + the shape suffix of the cell's place in its box ("center.png" off the corners).
  std::string cellFrameName(const std::string& prefix, int x, int y);
  // The cell's player digit label (tag 56), or null for a given or before the digits are drawn.
  eng::TextNode* playerLabel(int x, int y) const;
  // The cell's pencil-mark node (tag 57), or null for a given or before the digits are drawn.
  class SignRecord* signNode(int x, int y) const;
  // Shows or hides the board's child with this tag (the mode and digit indicators).
  void setIndicatorVisible(int tag, bool visible);
  // Scales the cell up and back down, the board's "look here" pulse.
  void pulseCell(int x, int y);
  // Highlights the cell's row, column and box and puts the selection frame on it.
  void selectCell(int x, int y);
  // Acts on a touched cell according to the tool mode.
  void actOnCell(int x, int y);
  // Erases the player digit of a cell, with its undo step, progress and wrong-entry re-test.
  void eraseDigit(int x, int y);
  // Writes digit d with its undo step and every check; yellow tints the cell. True when the write
  // won the game (the clock is stopped and the game end has run).
  bool writeDigit(int x, int y, int d, bool yellow);
  // True when another cell of the column, the row or the box (off those lines) shows v.
  bool seesDigit(int x, int y, int v) const;
  // Colours red every player digit that differs from the solution.
  void markWrongEntries();
  // Closes the settings panel and lets the board run again.
  void closeSetUpPanel();
  // The sound buttons of the panel show the state of the effect volume.
  void syncSoundButtons();

  eng::TouchListener* m_pTouchListener{};

  // Helpers and state of the hint.
  // Shows page m_nHintPage of m_hintPlan, making the card when none is open.
  void showHintPage();
  // Moves the open hint on: its next page, or on the last one the write or erase it ends in.
  void applyHint();
  // Where the card may go: under the grid, as wide as the grid, above the banner when the board has
  // room for one.
  eng::Rect hintCardArea() const;
  // The hint button's menu (tag 71) in the top bar, or null before it is built.
  eng::ButtonGroup* hintMenu() const;

  HintPlan m_hintPlan;
  // The position the open hint was worked out for, so a hint never applies to a board that changed.
  logic::Grid m_hintGrid{};
  int m_nHintPage{-1};
  HintCard* m_pHintCard{};

  // A board can be built and dropped without ever reaching the stage, so leaving the stage is not
  // its only way out: this member clears the instance pointer when its board is destroyed, and
  // getInstance() never hands out a freed board.
  struct InstanceReset {
    GameScene* board;
    ~InstanceReset() {
      if (GameScene::s_instance == board) GameScene::s_instance = nullptr;
    }
  };
  InstanceReset m_instanceReset{this};

  // Helpers of starting, saving and the game end.
  // The level's name in the current language for the level label; "" for a level outside 0..4.
  static std::string levelName(int level);
  // Shows the level's name in the top bar's level label (tag 55); nothing when the label is missing.
  void showLevelName(int level);
  // Makes the level's pool and unsolved list on its first game, or extends both when the database
  // has grown; returns the pool text the deal draws from. Unplayable rows are never put in a list.
  std::string makeOrExtendPool(int level);
  // Deals an id of the level with the one random draw r: from the pool (taking the id out), else
  // from the unsolved list, else any puzzle after asking the level-complete question with dialog
  // promptId and promptText. An id that is not playable is never dealt: the deal draws again from
  // the playable ids of the same list. -1 (logged) when the level has no playable puzzle.
  int dealPuzzleId(int level, const std::string& poolText, unsigned long r, bool fromFreshBoard);
  // True when id names a playable puzzle of the level (whose rows are read first); logs why not.
  bool isDealable(int level, int id, const char* what);
  // Fills the puzzle and solution grids from row id of the level; false (logged, grids untouched)
  // when that row is not a playable puzzle.
  bool fillGridsFromRow(int level, int id);
  // Removes every cell's digit label and pencil marks.
  void clearCellContents();
  // Creates the clock label on the top bar, starts the clock and puts the level label beside it.
  void startClockLabel();
  // Restarts the clock of an existing board from 00:00.
  void restartClock();
  // Gives up a board that has no game to show: logs why, makes the main menu usable again and takes
  // the board off the stage.
  void abandonBoard(const char* why);
  // The star limits of a level in minutes (three stars, two stars) from the star limits file; the
  // shipped values, with a log line, for a missing file or key.
  static void starLimits(int level, int& threeStarMinutes, int& twoStarMinutes);
  // The stars a game of usedSeconds earns: a time exactly on a limit earns the better rating.
  static int starsFor(int usedSeconds, int threeStarMinutes, int twoStarMinutes);
  // Books a solve in one batch of the store: the saved game of the puzzle goes, the id leaves the
  // unsolved list, the level's counters go up and a solved record is added.
  void bookSolve();
  // Builds the result panel (nodes tagged 60 to 66) over the finished board.
  void showResultPanel(int stars);
  // The local date "year/month/day" and time of day "hour:minute" now.
  static void nowTexts(std::string& date, std::string& hour);
};
