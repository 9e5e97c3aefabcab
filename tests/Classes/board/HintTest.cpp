// The hint: the board's grids as the logic library reads them, a wrong digit before any step, steps
// shown in stages (nudge, then pattern) and applied through the normal write path, what the hints of
// a game remember and when they give it up, the card's dismissal rules, and the hint switched off
// with the board's other controls.
#include <functional>
#include <map>

#include "BoardFixture.h"
#include "Classes/board/FlowFixture.h"
#include "board/HintCard.h"
#include "board/HintMemory.h"
#include "board/HintPlan.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Stage.h"

namespace {

using namespace boardtest;

// A Normal position whose next placement needs an elimination first (a pointing pair, then a naked
// single), as screen rows, and its solution.
const char* const kTwoStepPuzzle[9] = {
    "000500320", "390001840", "602000710", "000096134", "943157682",
    "061403597", "000005003", "030602008", "700008001",
};
const char* const kTwoStepSolution[9] = {
    "418579326", "397261845", "652384719", "275896134", "943157682",
    "861423597", "189745263", "534612978", "726938451",
};

// Every node of the subtree with this tag.
void collectTagged(eng::Node* root, int tag, std::vector<eng::Node*>& out) {
  if (root->tag() == tag) out.push_back(root);
  for (eng::Node* child : root->children()) collectTagged(child, tag, out);
}

class HintTest : public BoardFixture {
 protected:
  void write(int x, int y, int d) {
    touchCell(x, y);
    pressDigit(d);
  }
  // Shows another puzzle on the board, as a new game does.
  void replacePuzzle(const char* const puzzle[9], const char* const solution[9]) {
    for (auto& column : board_->m_pFrame) {
      for (eng::ImageNode* cell : column) cell->removeAllChildren();
    }
    loadPuzzle(puzzle, solution);
  }
  HintCard* card() const { return dynamic_cast<HintCard*>(board_->childByTag(board::kTagHintCard)); }
  void askForHint() { board_->_HintCallBack(hintButton()); }
  // Asks until the card shows the digit the hint ends in (the nudges and patterns before it seen);
  // false when it never does.
  bool askUntilTheDigitShows() {
    for (int asks = 0; asks < 40; ++asks) {
      askForHint();
      if (card() == nullptr) return false;
      if (!markedCells(HintCard::kTagPlacedDigit).empty()) return true;
    }
    return false;
  }
  eng::Button* hintButton() const {
    eng::Node* menu = board_->m_pTopBar->childByTag(board::kTagHintMenu);
    return menu ? dynamic_cast<eng::Button*>(menu->childByTag(board::kTagHintButton)) : nullptr;
  }
  eng::ButtonGroup* hintMenu() const {
    return dynamic_cast<eng::ButtonGroup*>(board_->m_pTopBar->childByTag(board::kTagHintMenu));
  }
  // The text of the card's labels of this tag, lines joined by spaces; "<none>" when there is none.
  std::string cardText(int tag) const {
    std::vector<eng::Node*> found;
    collectTagged(card(), tag, found);
    std::string text;
    for (eng::Node* n : found) {
      if (auto* label = dynamic_cast<eng::TextNode*>(n)) text += (text.empty() ? "" : " ") + label->text();
    }
    return found.empty() ? "<none>" : text;
  }
  // The cells (x, y) that carry a hint marker of this tag.
  std::vector<myPoint> markedCells(int tag) const {
    std::vector<eng::Node*> found;
    collectTagged(card(), tag, found);
    std::vector<myPoint> cells;
    for (eng::Node* n : found) {
      const eng::Point2 centre = centreOf(n);
      for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
          if (board_->m_pFrame[x][y]->boundingBox().contains(centre)) cells.push_back(myPoint{x, y});
        }
      }
    }
    return cells;
  }
};

TEST(HintPlanGrid, BoardColumnsBecomeTheColumnsOfTheRowMajorGrid) {
  int givens[9][9] = {};
  int writes[9][9] = {};
  struct Case {
    int x, y, given, write, expected;
  };
  const Case cases[] = {
      {2, 0, 7, -1, 7},  // a given in the top row, third from the left: r1c3
      {0, 5, 0, 4, 4},   // a player digit in the left column, sixth row: r6c1
      {8, 8, 0, 0, 0},   // an empty cell
      {3, 1, 0, 12, 0},  // a value outside 1..9 counts as empty
      {5, 6, 0, -1, 0},  // a stray given mark without a given
      {6, 2, 9, 3, 9},   // the given wins over anything in the player's layer
  };
  for (const Case& c : cases) {
    givens[c.x][c.y] = c.given;
    writes[c.x][c.y] = c.write;
  }
  const logic::Grid grid = HintPlan::toLogicGrid(givens, writes);
  for (const Case& c : cases) EXPECT_EQ(grid[c.y * 9 + c.x], c.expected) << "cell " << c.x << "," << c.y;
  int filled = 0;
  for (std::uint8_t v : grid) filled += v != 0;
  EXPECT_EQ(filled, 3);
}

TEST(HintPlanNudge, TheHousesToLookAtComeFromThePatternsCells) {
  struct Case {
    const char* what;
    std::vector<myPoint> cells;
    bool linesFirst;
    std::vector<int> houses;
  };
  const Case cases[] = {
      {"a whole box", {{3, 0}, {4, 0}, {5, 0}, {3, 1}, {4, 1}, {5, 1}, {3, 2}, {4, 2}, {5, 2}}, false, {19}},
      {"a whole row", {{0, 4}, {2, 4}, {5, 4}, {8, 4}}, false, {4}},
      {"a column", {{6, 0}, {6, 5}, {6, 8}}, false, {15}},
      {"box and row alike: the box", {{0, 1}, {2, 1}}, false, {18}},
      {"box and row alike, claiming: the row", {{0, 1}, {2, 1}}, true, {1}},
      {"one cell: its row, column and box", {{4, 3}}, false, {3, 13, 22}},
      {"an X-Wing's rows", {{1, 2}, {7, 2}, {1, 6}, {7, 6}}, false, {2, 6}},
      {"spread too wide", {{0, 0}, {4, 1}, {8, 2}, {1, 4}, {5, 5}, {7, 8}}, false, {}},
      {"nothing", {}, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HintPlan::nudgeHouses(c.cells, c.linesFirst), c.houses) << c.what;
}

TEST(HintPlanNudge, TheNudgeNamesTheHousesAndTheTechniqueInBothLanguages) {
  struct Case {
    std::vector<int> houses;
    const char* technique;
    bool chinese;
    const char* expected;
  };
  const Case cases[] = {
      {{19}, "Hidden single", false, "Look at box 2: a hidden single."},
      {{19}, "排除法", true, "看第 2 宫：排除法。"},
      {{3, 13, 22}, "Naked single", false, "Look at row 4, column 5 and box 5: a naked single."},
      {{3, 13, 22}, "唯余法", true, "看第 4 行、第 5 列和第 5 宫：唯余法。"},
      {{2, 6}, "X-Wing", false, "Look at row 3 and row 7: an X-Wing."},
      {{20}, "Pointing", false, "Look at box 3: pointing."},
      {{0}, "XY-Wing", false, "Look at row 1: an XY-Wing."},
      {{0}, "W-Wing", false, "Look at row 1: a W-Wing."},
      {{0}, "Unique rectangle type 1", false, "Look at row 1: a unique rectangle type 1."},
      {{0}, "Alternating inference chain", false, "Look at row 1: an alternating inference chain."},
      {{}, "X-Chain", false, "Look at the lit cells: an X-Chain."},
      {{}, "X链", true, "看亮起的格子：X链。"},
  };
  for (const Case& c : cases) EXPECT_EQ(HintPlan::nudgeText(c.houses, c.technique, c.chinese), c.expected);
}

TEST(HintPlanSteps, KnownMarksThatLeaveNoWayOnAreSetAsideRatherThanEndingTheHints) {
  int givens[9][9] = {};
  int writes[9][9] = {};
  int answers[9][9] = {};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      givens[x][y] = boardtest::puzzleAt(x, y);
      writes[x][y] = givens[x][y] != 0 ? -1 : 0;
      answers[x][y] = boardtest::solutionAt(x, y);
    }
  }
  // Every candidate of r1c3 (open) struck: no position has such a cell.
  std::vector<HintPlan::Mark> known;
  for (int d = 1; d <= 9; ++d) known.push_back(HintPlan::Mark{2, 0, d});
  const HintPlan plan = HintPlan::forBoard(givens, writes, answers, known, false);
  EXPECT_EQ(plan.kind, HintPlan::Kind::Steps);
  ASSERT_FALSE(plan.pages.empty());
  EXPECT_EQ(plan.pages[0].stage, HintPlan::Stage::Nudge);
  EXPECT_EQ(plan.digit, answers[plan.target.x][plan.target.y]);
}

TEST(HintMemoryRules, MarksAreKeptOnceAndGivenUpWithTheMovesUndone) {
  HintMemory memory;
  memory.learn({{1, 2, 5}, {3, 4, 6}}, 0);
  memory.learn({{1, 2, 5}, {0, 0, 7}, {9, 0, 1}, {0, 0, 0}}, 2);  // a repeat and two off the board
  ASSERT_EQ(memory.toText(), "325,546,117");
  memory.forgetFrom(3);
  EXPECT_EQ(memory.toText(), "325,546,117") << "nothing was shown after move 3";
  memory.forgetFrom(2);
  EXPECT_EQ(memory.toText(), "325,546") << "the repeat keeps the moment it was first shown";
  memory.forgetFrom(0);
  EXPECT_EQ(memory.toText(), "");
}

TEST(HintMemoryRules, AStoredTextComesBackWithoutWhatCannotBeSo) {
  int givens[9][9] = {};
  int answers[9][9] = {};
  givens[0][0] = 4;   // r1c1 is a given
  answers[1][0] = 3;  // r1c2 holds a 3
  HintMemory memory;
  memory.loadText("125,113,123,1000,99,abc,,908", givens, answers);
  // 113 lies in a given, 123 strikes the solution's digit, 1000, 99 and abc are no marks, 908 has no
  // digit.
  EXPECT_EQ(memory.toText(), "125");
  ASSERT_EQ(memory.marks().size(), 1u);
  EXPECT_EQ(memory.marks()[0].x, 1);
  EXPECT_EQ(memory.marks()[0].y, 0);
  memory.loadText("", givens, answers);
  EXPECT_TRUE(memory.marks().empty());
}

TEST(HintCardRules, ATouchOnTheCardAppliesOnTheButtonIsTheButtonsAndElsewhereDismisses) {
  const eng::Rect card{{10, 100}, {600, 150}};
  const eng::Rect button{{500, 880}, {64, 64}};
  struct Case {
    eng::Point2 at;
    eng::Rect button;
    HintCard::TouchOutcome outcome;
  };
  using O = HintCard::TouchOutcome;
  const Case cases[] = {
      {{300, 170}, button, O::Apply},          {{10, 100}, button, O::Apply},  // its edge is the card's
      {{532, 910}, button, O::LeaveToButton},  {{300, 600}, button, O::Dismiss},
      {{300, 99}, button, O::Dismiss},         {{532, 910}, eng::Rect{}, O::Dismiss},  // no button
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HintCard::outcomeFor(c.at, card, c.button), c.outcome) << c.at.x << "," << c.at.y;
  }
  EXPECT_EQ(HintCard::outcomeFor({0, 0}, eng::Rect{}, button), O::Dismiss) << "no card yet";
}

TEST_F(HintTest, AWrongDigitIsPointedOutFirstAndAskingAgainErasesIt) {
  write(4, 2, 7);  // the solution has 4 there
  write(6, 0, 9);  // right
  askForHint();
  ASSERT_NE(card(), nullptr);
  const std::vector<myPoint> wrong = markedCells(HintCard::kTagTargetCell);
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0], (myPoint{4, 2}));
  EXPECT_EQ(cardText(HintCard::kTagTextLine), "r3c5 的 7 不对。");
  EXPECT_EQ(board_->m_nWriteNum[4][2], 7) << "pointing it out changes nothing";

  const std::size_t steps = StepRecord::getInstance()->m_vecUserStep.size();
  askForHint();
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nWriteNum[4][2], 0);
  EXPECT_EQ(label(4, 2)->text(), "");
  EXPECT_TRUE(marks(4, 2)->visible());
  ASSERT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), steps + 1);
  EXPECT_FALSE(StepRecord::getInstance()->m_vecUserStep.back().isWrite);
  EXPECT_EQ(board_->m_nWriteNum[6][0], 9) << "a right digit is left alone";
}

TEST_F(HintTest, TheNextPlacementIsShownThenWrittenAsThePadWritesAndUndoTakesItBack) {
  board_->AutoSignAll();
  ASSERT_TRUE(askUntilTheDigitShows());
  const std::vector<myPoint> target = markedCells(HintCard::kTagTargetCell);
  ASSERT_EQ(target.size(), 1u);
  const int x = target[0].x;
  const int y = target[0].y;
  ASSERT_EQ(board_->m_nWriteNum[x][y], 0);
  EXPECT_EQ(cardText(HintCard::kTagPlacedDigit), std::to_string(solutionAt(x, y)));
  EXPECT_NE(cardText(HintCard::kTagTextLine), "<none>");

  eng::SoundBoard::shared().clearPlayed();
  askForHint();
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nWriteNum[x][y], solutionAt(x, y));
  EXPECT_EQ(label(x, y)->text(), std::to_string(solutionAt(x, y)));
  EXPECT_EQ(label(x, y)->color(), board::kPlayerColour);
  EXPECT_FALSE(marks(x, y)->visible());
  EXPECT_EQ(board_->m_nWriteCount, 1);
  // The pencil marks of the cells that see it lose the digit, as after any write.
  for (int k = 0; k < 9; ++k) {
    if (board_->m_nWriteNum[x][k] != 0) continue;
    for (int d : marksOf(x, k)) EXPECT_NE(d, solutionAt(x, y)) << "column cell " << x << "," << k;
  }
  ASSERT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 1u);
  EXPECT_EQ(played("sound/click.mp3"), 1);

  press(board::kTagUndo);
  EXPECT_EQ(board_->m_nWriteNum[x][y], 0);
  EXPECT_EQ(label(x, y)->text(), "");
  EXPECT_EQ(board_->m_nWriteCount, 0);
}

TEST_F(HintTest, StepsBeforeThePlacementArePagedAndOnlyTheLastPageWrites) {
  replacePuzzle(kTwoStepPuzzle, kTwoStepSolution);
  askForHint();
  askForHint();
  ASSERT_NE(card(), nullptr);
  ASSERT_FALSE(markedCells(HintCard::kTagEliminated).empty()) << "the first step only eliminates";
  EXPECT_TRUE(markedCells(HintCard::kTagTargetCell).empty());
  const std::string firstTitle = cardText(HintCard::kTagTitle);
  EXPECT_NE(firstTitle.find("1/"), std::string::npos) << firstTitle;

  int pages = 2;
  while (!markedCells(HintCard::kTagTargetCell).size() && pages < 30) {
    askForHint();
    ASSERT_NE(card(), nullptr);
    ++pages;
  }
  ASSERT_GE(pages, 2);
  const myPoint target = markedCells(HintCard::kTagTargetCell).front();
  EXPECT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 0u) << "paging writes nothing";
  // A tap on the card is the same as asking again.
  tap(centreOf(card()->childByTag(HintCard::kTagCard)));
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nWriteNum[target.x][target.y], kTwoStepSolution[target.y][target.x] - '0');
}

TEST_F(HintTest, EachAskGoesOneStageFurtherFromANudgeToTheDigit) {
  replacePuzzle(kTwoStepPuzzle, kTwoStepSolution);
  struct Stage {
    const char* what;
    bool housesLit, eliminated, digit;
  };
  const Stage stages[] = {
      {"the first step's nudge", true, false, false},
      {"the first step's pattern", false, true, false},
      {"the second step's nudge", true, false, false},
      {"the second step's pattern and digit", false, false, true},
  };
  for (const Stage& s : stages) {
    askForHint();
    ASSERT_NE(card(), nullptr) << s.what;
    EXPECT_EQ(!markedCells(HintCard::kTagNudgeHouse).empty(), s.housesLit) << s.what;
    EXPECT_EQ(!markedCells(HintCard::kTagEliminated).empty(), s.eliminated) << s.what;
    EXPECT_EQ(!markedCells(HintCard::kTagPlacedDigit).empty(), s.digit) << s.what;
    if (s.housesLit) {
      EXPECT_EQ(cardText(HintCard::kTagTextLine).rfind("看", 0), 0u) << cardText(HintCard::kTagTextLine);
    }
    EXPECT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 0u) << s.what;
  }
  askForHint();
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 1u);
}

TEST_F(HintTest, AStepShownOnAPatternPageIsNotShownAgainAndItsStruckPencilMarksGo) {
  replacePuzzle(kTwoStepPuzzle, kTwoStepSolution);
  board_->AutoSignAll();
  askForHint();
  askForHint();
  const std::string shown = cardText(HintCard::kTagTextLine);
  const std::vector<myPoint> struck = markedCells(HintCard::kTagEliminated);
  ASSERT_FALSE(struck.empty());
  const std::vector<HintPlan::Mark> known = board_->hintMemory().marks();
  ASSERT_EQ(known.size(), struck.size());
  for (const HintPlan::Mark& m : known) {
    for (int d : marksOf(m.x, m.y)) EXPECT_NE(d, m.digit) << "the struck mark stayed in " << m.x << "," << m.y;
  }
  board_->dismissHint();

  // Asked again, the hint goes on from what it showed: straight to the second step.
  askForHint();
  ASSERT_NE(card(), nullptr);
  int pages = 1;
  while (markedCells(HintCard::kTagPlacedDigit).empty() && pages < 10) {
    EXPECT_NE(cardText(HintCard::kTagTextLine), shown);
    askForHint();
    ++pages;
  }
  EXPECT_EQ(pages, 2) << "one step: its nudge and its pattern";
  EXPECT_NE(cardText(HintCard::kTagTextLine), shown);
}

TEST_F(HintTest, UndoingTheMoveAHintLedToBringsItsStepsBack) {
  replacePuzzle(kTwoStepPuzzle, kTwoStepSolution);
  askForHint();
  askForHint();
  const std::string first = cardText(HintCard::kTagTextLine);
  ASSERT_TRUE(askUntilTheDigitShows());
  askForHint();
  ASSERT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 1u);
  EXPECT_FALSE(board_->hintMemory().marks().empty());
  press(board::kTagUndo);
  EXPECT_TRUE(board_->hintMemory().marks().empty());
  askForHint();
  askForHint();
  EXPECT_EQ(cardText(HintCard::kTagTextLine), first);
  // An undo with nothing left to undo keeps what was shown.
  press(board::kTagUndo);
  EXPECT_FALSE(board_->hintMemory().marks().empty());
}

TEST_F(HintTest, ATapElsewhereOnlyClosesTheCard) {
  askForHint();
  ASSERT_NE(card(), nullptr);
  touchCell(0, 8);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nSelectX, -1) << "the cell under the tap is not selected as well";
  // The next tap acts again.
  touchCell(0, 8);
  EXPECT_EQ(board_->m_nSelectX, 0);
  EXPECT_EQ(board_->m_nSelectY, 8);
  EXPECT_EQ(board_->m_nWriteCount, 0) << "closing the card writes nothing";

  // A pad button the card leaves free is not pressed by the tap that closes the card either.
  touchCell(0, 8);
  askForHint();
  ASSERT_NE(card(), nullptr);
  eng::Node* nine = findNode(board_, "button", digitButtonTag(9));
  ASSERT_NE(nine, nullptr);
  ASSERT_FALSE(card()->cardWorldRect().contains(centreOf(nine)));
  tap(centreOf(nine));
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nSelectNum, -1) << "the digit was latched as well";
}

TEST_F(HintTest, TheHintButtonWhileTheCardIsOpenAppliesRatherThanClosing) {
  ASSERT_TRUE(askUntilTheDigitShows());
  const myPoint target = markedCells(HintCard::kTagTargetCell).front();
  tap(centreOf(hintButton()));
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(board_->m_nWriteNum[target.x][target.y], solutionAt(target.x, target.y));
}

TEST_F(HintTest, TheCardLeavesEveryCellVisible) {
  askForHint();
  ASSERT_NE(card(), nullptr);
  const eng::Rect cardRect = card()->cardWorldRect();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      EXPECT_GT(board_->m_pFrame[x][y]->boundingBox().minY(), cardRect.maxY()) << x << "," << y;
    }
  }
}

TEST_F(HintTest, TheHintGoesWithTheBoardsOtherControls) {
  askForHint();
  ASSERT_NE(card(), nullptr);
  press(board::kTagSettings);
  EXPECT_EQ(card(), nullptr) << "the panel closes the card";
  EXPECT_FALSE(hintMenu()->visible());
  EXPECT_FALSE(hintMenu()->enabled());
  askForHint();
  EXPECT_EQ(card(), nullptr) << "no hint behind the settings panel";
  press(board::kTagContinue);
  EXPECT_TRUE(hintMenu()->visible());
  EXPECT_TRUE(hintMenu()->enabled());
  askForHint();
  EXPECT_NE(card(), nullptr);
  board_->touchDisable(false);
  EXPECT_EQ(card(), nullptr);
  EXPECT_FALSE(hintMenu()->enabled());
}

TEST_F(HintTest, AHintForAChangedBoardIsWorkedOutAfreshInsteadOfApplied) {
  ASSERT_TRUE(askUntilTheDigitShows());
  const myPoint target = markedCells(HintCard::kTagTargetCell).front();
  // A change that does not pass through a touch, as a host callback would make it.
  board_->m_nWriteNum[target.x][target.y] = solutionAt(target.x, target.y);
  ASSERT_TRUE(askUntilTheDigitShows());
  EXPECT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), 0u);
  EXPECT_FALSE(markedCells(HintCard::kTagTargetCell).front() == target);
}

class HintGameTest : public FlowFixture {};

TEST_F(HintGameTest, AGameWonWithAHintIsBookedAsAnyWin) {
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  const int id = board->m_nGameId;
  int lastX = -1, lastY = -1;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (board->m_nWriteNum[x][y] != 0) continue;
      if (lastX == -1) {
        lastX = x;
        lastY = y;
        continue;
      }
      board->m_nWriteNum[x][y] = board->m_nAnswerNums[x][y];
    }
  }
  ASSERT_NE(lastX, -1);
  const std::string unsolvedBefore = StoredKeys::unsolved(1).read();
  // The nudge, the pattern, and then the digit.
  board->_HintCallBack(nullptr);
  board->_HintCallBack(nullptr);
  ASSERT_NE(board->childByTag(board::kTagHintCard), nullptr);
  board->_HintCallBack(nullptr);
  EXPECT_EQ(board->m_nWriteNum[lastX][lastY], board->m_nAnswerNums[lastX][lastY]);
  EXPECT_NE(board->childByTag(60), nullptr) << "the result panel is up";
  EXPECT_FALSE(board->isScheduled("upDateTimeAndShow"));
  ASSERT_EQ(StoredKeys::passCount().read(), 1);
  EXPECT_EQ(RecordLists::readPassRecord(0).nId, id);
  EXPECT_EQ(split(StoredKeys::unsolved(1).read(), ",").size() + 1, split(unsolvedBefore, ",").size());
  EXPECT_EQ(StoredKeys::poolPassCount(1).read(), 1);
}

}  // namespace
