// A puzzle of the player's own: entering and pasting givens, the Play check and grade, and copying.
#include <algorithm>
#include <cstdio>
#include <string>

#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/StepRecord.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "logic/PuzzleText.h"

using namespace board;

namespace {

// Runs the mode in which the player types or pastes a puzzle, then turns it into a game.
// enterEntryMode empties the board, and the digits collect in the player's layer, m_nWriteNum,
// until Play is pressed. The Play callback copies them into a grid, playOwnPuzzle accepts it only
// with exactly one solution, and startOwnPuzzle makes them the givens and sets the clock going.
// Board arrays are indexed [x][y] while a logic::Grid is one row after another, so conversions go
// through y * 9 + x. The remaining functions rebuild an own puzzle from a stored line and write
// the board out as text.
constexpr int kDialogNoSolution = 9;
constexpr int kDialogSeveralSolutions = 10;
constexpr int kDialogNotAPuzzle = 11;
const char* const kClockTimer = "upDateTimeAndShow";

// The digits entered on the board (player layer, 1..9; givens too when there are any) as a grid.
logic::Grid enteredGrid(const int givens[9][9], const int writes[9][9]) {
  logic::Grid g{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const int v = givens[x][y] != 0 ? givens[x][y] : writes[x][y];
      g[y * 9 + x] = static_cast<std::uint8_t>(v >= 1 && v <= 9 ? v : 0);
    }
  }
  return g;
}

}  // namespace

// The Play button is built the first time entry begins and afterwards only shown or hidden. It and
// the title text must be in place before placeNodes runs, because that positions the button by its
// tag and, in portrait, centres the title by its width.
void GameScene::showEntryControls(bool entry) {
  if (m_pTopBar == nullptr) return;
  if (eng::Node* hint = m_pTopBar->childByTag(kTagHintMenu)) hint->setVisible(!entry);
  if (eng::Node* top = m_pTopBar->childByTag(kTagTopBarMenu)) {
    if (eng::Node* settings = top->childByTag(kTagSettings)) settings->setVisible(!entry);
  }
  eng::Node* menu = m_pTopBar->childByTag(kTagEntryMenu);
  if (menu == nullptr && entry) {
    // A plain text button: the art has no Play button of its own.
    const float barH = m_pTopBar->contentSize().height;
    eng::FilledRect* face = eng::FilledRect::create(eng::Rgba{255, 255, 255, 230}, eng::Extent{150, barH * 0.7f});
    eng::TextNode* label = eng::TextNode::createWithSystemFont(isChinese() ? "开始" : "Play", "Arial", 34);
    label->setColor(kTextColour);
    // The middle of the face: half of 150, and half of 0.7 of the bar's height.
    label->setPosition(75, barH * 0.35f);
    face->addChild(label);
    eng::Button* play = eng::Button::create(face, nullptr, [this](eng::Button* b) { _PlayEntryCallBack(b); });
    play->setTag(kTagPlayEntry);
    eng::ButtonGroup* group = eng::ButtonGroup::create({play});
    // At the bar's origin, so a position worked out in the bar's space also holds for the button
    // inside the group.
    group->setPosition(0, 0);
    m_pTopBar->addChild(group, 0, kTagEntryMenu);
    menu = group;
  }
  if (menu != nullptr) menu->setVisible(entry);
  if (m_pTimeLabel != nullptr) m_pTimeLabel->setVisible(!entry);
  if (entry) {
    if (auto* label = dynamic_cast<eng::TextNode*>(m_pTopBar->childByTag(kTagLevelLabel))) {
      label->setText(isChinese() ? "自定义" : "Your puzzle");
    }
  }
  // Play, the title and the clock take the places of the mode the board is in now.
  placeNodes();
}

// Discards everything entered so far. m_bEntryMode has to be set before showEntryControls, whose
// placeNodes call reads it to choose where the title goes.
void GameScene::enterEntryMode() {
  unschedule(kClockTimer);
  clearCellContents();
  clearGameData();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      m_nGameNums[x][y] = 0;
      m_nAnswerNums[x][y] = 0;
      m_nWriteNum[x][y] = 0;
    }
  }
  // With this off, recordGivens returns an empty line while digits are being entered.
  m_bOwnPuzzle = false;
  m_nGameId = -1;
  m_nGameDif = 0;
  m_nUsedTime = 0;
  drawNumsBasic();
  // The givens being entered are no game yet: nothing to save, no clock.
  m_bGameInProgress = false;
  m_bEntryMode = true;
  if (m_pTimeLabel != nullptr) m_pTimeLabel->setText("00:00");
  showEntryControls(true);
}

void GameScene::initEntry() {
  MVTools::showBannerView();
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  m_bTouchDisable = false;
  StepRecord::getInstance()->clearUserStep();
  enterEntryMode();
}

void GameScene::restartEntry() {
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  m_bTouchDisable = false;
  touchDisable(true);
  enterEntryMode();
}

// The text is read before the board is cleared, so a refused paste leaves the digits already
// entered as they were. Outside entry mode it returns false without a dialog.
bool GameScene::pasteText(const std::string& text) {
  if (!m_bEntryMode) return false;
  const logic::PuzzleRead read = logic::PuzzleText::readOne(text);
  if (!read.ok()) {
    eng::log("paste refused: %s", read.error.c_str());
    DialogQuestions::askWith(kDialogNotAPuzzle, read.error);
    return false;
  }
  enterEntryMode();
  char digit[4];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const int d = read.grid[y * 9 + x];
      if (d == 0) continue;
      // Pasted digits go to the player's layer, just where Play and givensLine look for them
      // during entry.
      m_nWriteNum[x][y] = d;
      if (eng::TextNode* label = playerLabel(x, y)) {
        std::snprintf(digit, sizeof digit, "%d", d);
        label->setText(digit);
        label->setColor(kPlayerColour);
      }
    }
  }
  // Repeats show red as they do when typed.
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const int d = m_nWriteNum[x][y];
      if (d == 0 || !seesDigit(x, y, d)) continue;
      if (eng::TextNode* label = playerLabel(x, y)) label->setColor(kWrongColour);
      m_vecPtErrWrite.push_back(myPoint{x, y});
    }
  }
  int count = 0;
  for (std::uint8_t d : read.grid) count += d != 0 ? 1 : 0;
  updateProgress(count);
  return true;
}

// Returns an empty string once the game has started, otherwise the reason for refusal.
// _PlayEntryCallBack compares that text to pick its dialog, so the wording must stay the same in
// both places.
std::string GameScene::playOwnPuzzle(const logic::Grid& givens) {
  logic::Grid solution{};
  // Counting up to 2 is enough to tell one solution from several; an empty board gives 2 and is
  // refused.
  const int n = logic::GridSolver::countSolutions(givens, 2, &solution);
  if (n == 0) return "no solution";
  if (n > 1) return "more than one solution";
  const logic::Rating rating = logic::HumanRater::rate(givens);
  // A negative level from the rater is treated as harder than Crazy.
  startOwnPuzzle(givens, solution, rating.level < 0 ? int(logic::kBeyondCrazy) : rating.level);
  return "";
}

void GameScene::_PlayEntryCallBack(eng::Node*) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  if (!m_bEntryMode || m_bTouchDisable) return;
  // enteredGrid returns a separate grid, so startOwnPuzzle can clear the board's arrays without
  // losing the givens.
  const std::string why = playOwnPuzzle(enteredGrid(m_nGameNums, m_nWriteNum));
  if (why.empty()) return;
  eng::log("own puzzle refused: %s", why.c_str());
  DialogQuestions::ask(why == "no solution" ? kDialogNoSolution : kDialogSeveralSolutions);
}

// Expects givens already known to have the one solution passed in; nothing is checked again here.
// The own grids are stored before fillGridsFromOwn copies them to the board, and drawNumsBasic
// follows that copy.
void GameScene::startOwnPuzzle(const logic::Grid& givens, const logic::Grid& solution, int grade) {
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  clearCellContents();
  clearGameData();
  m_ownGivens = givens;
  m_ownSolution = solution;
  // The board keeps one of the dealt levels, for the stars and the records: past Crazy it is Crazy.
  m_nGameDif = std::min(grade, int(logic::kCrazy));
  m_bBeyondCrazy = grade > logic::kCrazy;
  m_nGameId = -1;
  fillGridsFromOwn();
  drawNumsBasic();
  showLevelName(shownLevel());
  m_bTouchDisable = false;
  touchDisable(true);
  // There may be no clock label yet when the board was opened straight into entry, so it is
  // created here; otherwise the existing one is restarted.
  if (m_pTimeLabel == nullptr) {
    m_nUsedTime = 0;
    startClockLabel();
  } else {
    restartClock();
  }
  eng::log("own puzzle: level %d", grade);
}

// Turns the row-by-row grids back into [x][y], so index 11 fills column 2 of row 1. Setting
// m_bOwnPuzzle makes recordGivens return these givens from now on.
void GameScene::fillGridsFromOwn() {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      m_nGameNums[x][y] = m_ownGivens[y * 9 + x];
      m_nAnswerNums[x][y] = m_ownSolution[y * 9 + x];
    }
  }
  m_bOwnPuzzle = true;
}

// The members change only after the line has been read and found to have one solution, so a
// failure keeps the previous own puzzle. The board's arrays are left alone; fillGridsFromOwn
// copies the result there.
bool GameScene::readOwnGivens(const std::string& line, const char* what) {
  const logic::PuzzleRead read = logic::PuzzleText::readOne(line);
  logic::Grid solution{};
  if (!read.ok() || logic::GridSolver::countSolutions(read.grid, 2, &solution) != 1) {
    eng::log("%s: the givens \"%s\" are no puzzle with one solution", what, line.c_str());
    return false;
  }
  m_ownGivens = read.grid;
  m_ownSolution = solution;
  // Records keep Crazy for a puzzle past it, so its name is worked out again.
  m_bBeyondCrazy = logic::HumanRater::rate(read.grid).level > logic::kCrazy;
  return true;
}

// During entry the typed digits count as the givens, since m_nGameNums was zeroed; in play the
// player's own digits are left out.
std::string GameScene::givensLine() const {
  if (m_bEntryMode) return logic::PuzzleText::line(enteredGrid(m_nGameNums, m_nWriteNum));
  logic::Grid g{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) g[y * 9 + x] = static_cast<std::uint8_t>(m_nGameNums[x][y]);
  }
  return logic::PuzzleText::line(g);
}

// Unlike givensLine, this includes the player's digits during play as well.
std::string GameScene::positionLine() const {
  return logic::PuzzleText::line(enteredGrid(m_nGameNums, m_nWriteNum));
}

// Taken from the stored givens rather than the board; an empty string means the puzzle is not the
// player's own.
std::string GameScene::recordGivens() const { return m_bOwnPuzzle ? logic::PuzzleText::line(m_ownGivens) : ""; }
