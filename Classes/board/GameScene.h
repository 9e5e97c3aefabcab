// The board: the state of a game in progress and the nodes that show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ScreenInstance.h"
#include "board/BoardRules.h"
#include "board/HintCard.h"
#include "board/HintMemory.h"
#include "board/HintPlan.h"
#include "board/myPoint.h"
#include "engine/core/Pane.h"
#include "engine/core/Touch.h"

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
  [[nodiscard]] static GameScene* create();
  // The same as create(); what the main menu calls.
  [[nodiscard]] static GameScene* createLayer();
  // The board on stage, or null.
  static GameScene* getInstance();
  // This board's id: no other board of the process has the same one.
  std::uint64_t screenId() const { return m_instance.id(); }

  // Builds the board (atlases, touch listener, bars, panel, grid, controls); false when the layer
  // itself fails.
  bool init() override;
  // Seeds the puzzle pool's random generator with the seconds of the time of day.
  void onEnterStage() override;
  // Clears the instance pointer and drops the board's atlases and touch listener.
  void onLeaveStage() override;
  // The board's touch handler: always takes the touch.
  bool onTouchBegan(const eng::Touch& touch);

  // --- rule checks ---
  // The box 0..8 of cell (x column 0..8, y row 0..8): x/3 + (y/3)*3.
  int getFrameInWhichNine(int x, int y);
  // Recounts the progress; true exactly when the board is full and obeys the rules.
  bool checkIsWriteALl();

  // --- drawing and highlighting ---
  // Builds the 81 cell sprites, the selection frame and the resting colours; once per board.
  void drawGameBasic();
  // Draws the digits of m_nGameNums: givens get a label and -1 in m_nWriteNum, blanks an empty
  // player label, pencil marks and 0; counts the blanks into m_nNeedWriteCount.
  void drawNumsBasic();
  // Recolours one line with colour code colour (kCellBlue, kCellRed or kCellGreen), leaving out the
  // selected cell (selX column, selY row, both -1 for none): kind kLineRow colours row selY except
  // column line and, with a selection, puts the selection frame on it; kind kLineColumn colours
  // column selX except row selY; kind kLineBox colours box line (0..8). Other values only log.
  void changeFrameColor(int line, int kind, int colour, int selX, int selY);
  // prefix + the corner suffix of cell (x column, y row) in its box; "" when it is not a box corner.
  std::string getCornerTurnNum(const std::string& prefix, int x, int y);
  // Puts every cell back to its box's resting colour and hides the selection frame.
  void recoverFrameColor();
  // Recolours cell (x column, y row) with colour code colour, kCellBlue .. kCellResting (the cell's
  // own box colour); other codes only log.
  void changeSingleFrameColor(int x, int y, int colour);
  // Turns yellow and pulses every cell that shows digit (1..9), given or written.
  void showSameNum(int digit);
  // Turns yellow every cell that holds a player digit (what the eraser can clear).
  void showAllWrite();

  // --- HUD and settings panel ---
  // Builds every control of the board and the settings panel; once per board.
  void drawGameBtn();
  // The row of four tools (pencil, fill, clear, eraser), with the pencil and eraser indicators.
  void drawToolRow();
  // The separator line and the number pad, with the latched-digit indicators.
  void drawNumberPad();
  // Undo and redo, in their menu.
  void drawHistoryButtons();
  // Home, the settings button and the hint button in the top bar.
  void drawTopBarButtons();
  // The settings panel's title, buttons and sound switch on its card.
  void drawSetUpPanel();
  // The clock tick: one more second played, shown as mm:ss or hh:mm:ss; dt is ignored.
  void upDateTimeAndShow(float dt);
  // The settings panel's buttons, told apart by the sender's tag (kTagSoundOn .. kTagCheck).
  void _SetUpCallBack(eng::Node* sender);
  // The top bar's Home and settings buttons, by the sender's tag.
  void _HomeCallBack(eng::Node* sender);
  // true ENABLES the board's controls (tool, number, undo/redo and top-bar menus), false disables them.
  void touchDisable(bool enable);
  // Enables or disables the settings panel's menu and hides or shows the top-bar menu to match.
  void setSetMenuEnable(bool enable);
  // Asks for a banner when there is room for one, and lets touches reach the board again.
  void showBanner();
  // Asks whether to end the game in progress for a new game of level (0..4), answered as dialog 8.
  void showPromptDialog(int level);
  // The end of the Home slide: the board goes to z-order 0; node is ignored.
  void delayToSetZorder(eng::Node* node);

  // --- input ---
  // The number pad: the digit is digitOfButtonTag of the sender's tag, acted on by the tool mode.
  void _numCallBack(eng::Node* sender);
  // The tool buttons (pen, clear marks, fill marks, eraser), by the sender's tag.
  void _functionCallBack(eng::Node* sender);

  // --- conflicts and completion feedback ---
  // Feedback after digit d (1..9) was written into cell (x column, y row): marks a repeat red, and
  // celebrates a full row, column or box and a ninth copy of d.
  void checkIsFinish(int x, int y, int d);
  // Re-tests every cell marked as a repeat and gives those that no longer repeat their normal colour.
  void checkErrNumColor();
  // Moves the progress numerator by delta filled blanks (0 resets it) and redraws the bar.
  void updateProgress(int delta);

  // --- pencil marks ---
  // Marks every empty cell with the digits its column, row and box lack.
  void AutoSignAll();
  // Clears the marks of every cell that is not a given.
  void AutoSignDelete();
  // Marks cell (x column, y row) with the digits 1..9 missing from the nine values of its column,
  // row and box (0 for an empty cell, -1 ignored).
  void compareNumsForSigle(const int column[9], const int row[9], const int box[9], int x, int y);
  // After digit d (1..9) was written at (x column, y row), removes mark d from the empty cells of
  // that column, row and box.
  void removeSignByWrite(int x, int y, int d);

  // --- undo and redo ---
  // Applies one history step to cell (x column, y row): forward writes newNum, back writes oldNum
  // (0 empties the cell, 1..9 a player digit). A given and a value outside 0..9 are never written.
  void getStepBackOrGo(int x, int y, int oldNum, int newNum, bool forward);
  // The undo (kTagUndo) and redo (kTagRedo) buttons.
  void _playerCallBack(eng::Node* sender);

  // --- new game ---
  // Deals a new puzzle of level (0..4) on a board just created, with an empty history; a level with
  // nothing playable gives the board up.
  void initNewGame(int level);
  // Deals a new puzzle of the level in m_nGameDif on this board, after clearing the last game.
  void clearAllNumsAndInitNew();
  // The new-game prompt was accepted: a new game of the level it asked about.
  void _DialogCallBack();
  // The offer of a harder level was accepted: below Crazy the board closes, at Crazy a
  // congratulation is asked for.
  void _DialogChangeDifCallBack();
  // The highest-level message was closed: nothing to do.
  void _DialogNoHigherCallBack();

  // --- saving, resuming and replaying ---
  // Saves the game in progress, replacing an earlier save of the same puzzle.
  void saveNotEndGame();
  // The save was confirmed: saves the game in progress.
  void _DialogIsSaveGame();
  // Slides the saved-games list in over the board; nothing (logged) off the stage.
  void readNotEndGame();
  // Replaces the game with saved game recordIndex (0 .. count - 1 of the saved-games list); a
  // missing record or a vanished puzzle leaves the game as it was (logged).
  void loadGameForSelect(int recordIndex);
  // Resets the per-game state: colours, latch, tool mode and its lights, counts, wrong entries,
  // undo history and progress bar.
  void clearGameData();
  // Starts the current puzzle over from an empty player layer and 00:00.
  void _DialogIsRestart();
  // Replays solved record recordIndex (0 .. count - 1 of the solved list); freshBoard tells a board
  // created for it (true) from one brought back (false). A record that cannot be replayed keeps a
  // reused board's game and gives a fresh board up.
  void initPassGame(int recordIndex, bool freshBoard);
  // Adds the current puzzle to the solved list.
  void savePassGame();
  // Keeps the live board's game in the game-in-progress slot of the store (digits, marks, clock
  // and undo history) when it has a move in it (hasMoves); true when it kept it, false with nothing
  // written when there is no board or no move. Called when the app goes to the background and when
  // the run ends, so quitting never loses the game; the saved-games list is left alone.
  static bool saveGameInProgress();
  // True while a game is in progress on this board with at least one move made: a digit written
  // or erased, or a pencil mark shown.
  bool hasMoves() const;
  // True when the main menu has a game to continue: the live board's game with a move in it, else
  // the game kept in the slot.
  static bool hasGameToContinue();
  // Replaces the board's game with the one kept in the slot, exactly as it was kept (digits, marks
  // in every open cell, conflicts in red, the clock, the undo history), clock running; false
  // (logged, board untouched) when the slot is empty or its puzzle cannot be dealt.
  [[nodiscard]] bool resumeKeptGame();
  // Toggles pencil mark d (1..9) in the selected cell, whatever the tool mode; false (nothing
  // changed) with no cell selected or a digit in it.
  bool toggleMarkInSelectedCell(int d);

  // --- a puzzle of the player's own ---
  // Opens this board, just created, empty in entry mode: the pad, the keys and taps write givens, and
  // Play checks them. No clock runs and nothing is saved until play starts.
  void initEntry();
  // Empties the board into entry mode after a game: the answer to the question that it would end.
  void restartEntry();
  // The Play button of entry mode: a grid with no solution or with several is refused with its
  // message (dialogs 9 and 10) and stays to be edited; one with a single solution is graded and played.
  void _PlayEntryCallBack(eng::Node* sender);
  // Puts the puzzle read from text (the puzzle reader's forms) in entry mode as the givens entered so
  // far; text that holds no single puzzle is refused with the reader's reason (dialog 11) and changes
  // nothing. False outside entry mode and when refused.
  bool pasteText(const std::string& text);
  // Plays givens as a puzzle of the player's own on this board: "" when it started, else why not
  // ("no solution", "more than one solution").
  std::string playOwnPuzzle(const logic::Grid& givens);
  // The current puzzle's givens as one line of 81 ('.' a blank); in entry mode the digits entered.
  std::string givensLine() const;
  // The current position, givens and the player's digits, as one line of 81.
  std::string positionLine() const;
  // The givens a record keeps for the current puzzle: the line for a puzzle of one's own, else "".
  std::string recordGivens() const;

  // --- game end ---
  // Books the solve and shows the result panel; called once per won game.
  void gameEndAccount();
  // The result panel's buttons, by the sender's tag (kTagNewGame, kTagResultHome, kTagRate).
  void _GameEndCallBack(eng::Node* sender);

  // --- the hint ---
  // Builds the hint button in the top bar beside the settings button; called by drawGameBtn.
  void drawHintButton();
  // The hint button's handler (also a tap on the card): with no card open, works out the hint from
  // what earlier hints showed and shows its first page; with one open, goes one stage further (the
  // card's next text page, the next page of the hint, or on the last one the digit written or the
  // wrong digit erased through the board's normal write path). Does nothing while the board's
  // controls are disabled.
  void _HintCallBack(eng::Node* sender);
  // The eliminations this game's hints have shown (see HintMemory).
  const HintMemory& hintMemory() const { return m_hintMemory; }
  // Where the hint card goes on this board now: its cells, the room under the grid and the buttons
  // it may lie over, in the board's space; no footers.
  HintCard::Layout hintCardLayout() const;
  // Closes an open hint card and its highlights; nothing when none is open.
  void dismissHint();
  // The Back key while a hint card is open closes the card: true when it did (the key is the
  // card's), false when no card was open.
  bool hintTakesBackKey();

  // --- layout ---
  // Places every node of the board for the window's current size: the portrait layout on screens
  // from square to tall, the landscape one (grid on the left, controls beside it) on wider ones.
  // Called once the board is built and whenever the window changes; the game, the selection and
  // any open panel or card carry on.
  void layoutBoard();
  // True while the board has its landscape arrangement.
  bool landscape() const { return m_bLandscape; }
  // The grid's cells' rectangle on the board layer.
  eng::Rect gridRect() const;
  // Cell x, y's rectangle on the board layer as laid out (a pulse does not inflate it); empty
  // before the cells are drawn.
  eng::Rect cellRect(int x, int y) const;
  // Landscape: the part of the block beside the grid under the top bar's controls and labels (the
  // tools, the pad, undo and redo); empty in portrait.
  eng::Rect controlBlock() const;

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
  // True while an empty board takes the givens of a puzzle of one's own (no game in progress then).
  bool m_bEntryMode{};
  // True while the puzzle played is one of the player's own: m_nGameDif is its grade, m_nGameId -1,
  // and its givens and solution are m_ownGivens and m_ownSolution.
  bool m_bOwnPuzzle{};
  // True while the own puzzle played needs more than any dealt level: it plays and is booked as
  // Crazy (m_nGameDif), and its name says "beyond Crazy".
  bool m_bBeyondCrazy{};
  logic::Grid m_ownGivens{};
  logic::Grid m_ownSolution{};

 private:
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
  // True when no cell of the house is empty in m_nWriteNum (givens count as filled).
  bool houseIsFull(BoardRules::House kind, int index) const;
  // Colours red every player digit that differs from the solution.
  void markWrongEntries();
  // Closes the settings panel and lets the board run again.
  void closeSetUpPanel();
  // The sound buttons of the panel show the state of the effect volume.
  void syncSoundButtons();

  eng::TouchListener* m_pTouchListener{};

  // Helpers and state of the layout.
  // Places the nodes for the window's size and shape (and for entering givens or playing), without
  // touching the board's own position, the selection frame, the result panel or the hint card.
  void placeNodes();
  void layoutPortrait(eng::Extent win);
  void layoutLandscape(eng::Extent win);
  // The progress bar's length at 100 %: the window's width in portrait, the grid's in landscape.
  float progressSpan() const;
  // Sizes the progress bar for the share of blanks filled (m_nWriteCount of m_nNeedWriteCount) at
  // this thickness.
  void showProgress(float thickness);
  // Places the result panel, when one is shown, whole and centred at one scale.
  void layoutResultPanel();
  // The hint button where the portrait top bar has it.
  void placeHintButton();
  // Puts each mode and digit indicator on its button.
  void placeIndicators();
  // The top bar's labels' colour and its z-order, for its image shown or left out (landscape).
  void setTopBarLook(bool onBackground);
  // The top bar's buttons and labels.
  std::vector<eng::Node*> topBarItems() const;
  // The shorter side of the block's smallest touch target at its own size, in design units (1
  // when there is none).
  float smallestTarget() const;
  eng::ImageNode* m_pBackground{};
  eng::ImageNode* m_pSeparator{};
  bool m_bLandscape{};
  // Landscape: the top of the block's tools, under the level and the clock, the scale the block is
  // drawn at (below 1 where the window is too narrow for it at its own size) and its width as drawn.
  float m_blockBelowLabels{};
  float m_blockScale{1};
  float m_blockWidth{};
  // The scale the grid's cells are drawn at: 1 but where a window nearer square leaves too little
  // width beside the grid for the block at a scale whose buttons are big enough to tap.
  float m_gridScale{1};
  // The area the result panel was laid out in, and where it is shown now.
  eng::Extent m_resultArea{};
  eng::Affine m_resultFit{};

  // Helpers and state of the hint.
  // Shows page m_nHintPage of m_hintPlan, making the card when none is open.
  void showHintPage();
  // Moves the open hint on: the card's next text page, else the hint's next page, or on the last one
  // the write or erase it ends in.
  void applyHint();
  // Where the card may go: under the grid, as wide as the grid, above the banner when the board has
  // room for one.
  eng::Rect hintCardArea() const;
  // The rectangles of the board's tool, number-pad and undo buttons, in the board's space.
  std::vector<eng::Rect> controlRects() const;
  // What going on from the open hint's page does, in the language asked for.
  std::string hintFooter(bool zh) const;
  // The hint button's menu (tag 71) in the top bar, or null before it is built.
  eng::ButtonGroup* hintMenu() const;

  // Keeps the eliminations of a pattern page and takes them out of the player's pencil marks, through
  // the pencil path.
  void learnFromPage(const HintPlan::Page& page);

  HintPlan m_hintPlan;
  HintMemory m_hintMemory;
  // The position the open hint was worked out for, so a hint never applies to a board that changed.
  logic::Grid m_hintGrid{};
  int m_nHintPage{-1};
  HintCard* m_pHintCard{};

  // The instance pointer: set when the board is built, cleared when it leaves the stage or dies.
  ScreenInstance<GameScene> m_instance{this};

  // Helpers of a puzzle of one's own.
  // Shows the entry controls (Play, the "Your puzzle" label) instead of the hint and the settings
  // button, or the other way round.
  void showEntryControls(bool entry);
  // Takes the board into a game of the own puzzle of givens and solution, graded grade (up to beyond
  // Crazy, which plays as Crazy): grids, digits, level label and a clock from 00:00.
  void startOwnPuzzle(const logic::Grid& givens, const logic::Grid& solution, int grade);
  // Fills the puzzle and solution grids from m_ownGivens and m_ownSolution.
  void fillGridsFromOwn();
  // Reads a record's givens line into the own puzzle's givens and solution; false (logged) when the
  // line is no puzzle with exactly one solution.
  bool readOwnGivens(const std::string& line, const char* what);
  // Empties the board's cells, grids and history into entry mode.
  void enterEntryMode();

  // Helpers of starting, saving and the game end.
  // The level's name in the current language for the level label; "" for a level outside 0..4.
  static std::string levelName(int level);
  // The level the top bar and the result panel name: m_nGameDif, or beyond Crazy for an own puzzle
  // that needs more than Crazy.
  int shownLevel() const;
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
  [[nodiscard]] bool fillGridsFromRow(int level, int id);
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
  // Clears the board's game and draws puzzle id of level (known to be dealable), or with own the
  // puzzle of one's own read into m_ownGivens, with nothing written, for a load or a resume to fill in.
  void showPuzzleAfresh(int level, int id, bool own);
  // Shows m_nUsedTime on the clock label, as mm:ss or hh:mm:ss.
  void showUsedTime();
  // A new game, a restart or a load ends this board's game: when it had a move in it, it was the
  // game in progress, and the slot's copy of it (or of an older one) goes.
  void forgetSupersededKeptGame();
};
