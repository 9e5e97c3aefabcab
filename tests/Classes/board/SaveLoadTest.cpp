// Saving and loading unfinished games, restarting, and replaying solved puzzles on the board.
#include <regex>

#include "Classes/board/FlowFixture.h"
#include "app/AppDelegate.h"
#include "board/SignRecord.h"
#include "datamanager/KeptGame.h"
#include "engine/core/Button.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "menus/GameLoadNoEnd.h"

namespace {

// The tests call the board's methods directly and compare its grids and labels with the stored
// records. In m_nWriteNum, -1 stands for a given, 0 for an open cell and 1 to 9 for a player's
// digit; saved lines use the same values.
class SaveLoadTest : public FlowFixture {
 protected:
  // The first open cells of the board, in grid order.
  static std::vector<std::pair<int, int>> openCells(GameScene* board, int count) {
    // Givens hold -1 and written cells their digit, so only 0 counts as open. Fewer cells than
    // asked for come back when the board runs out of them.
    std::vector<std::pair<int, int>> cells;
    for (int k = 0; k < 9 && static_cast<int>(cells.size()) < count; ++k) {
      for (int i = 0; i < 9 && static_cast<int>(cells.size()) < count; ++i) {
        if (board->m_nWriteNum[k][i] == 0) cells.emplace_back(k, i);
      }
    }
    return cells;
  }

  // Writes the solution digit into the cell as the player would have (grid and label).
  static void writeAnswer(GameScene* board, int k, int i) {
    // Changes only the grid and the label. The filled count and the progress bar stay stale until
    // the caller runs checkIsWriteALl, and no undo step is recorded.
    board->m_nWriteNum[k][i] = board->m_nAnswerNums[k][i];
    auto* label = dynamic_cast<eng::TextNode*>(board->m_pFrame[k][i]->childByTag(board::kTagDigitLabel));
    ASSERT_NE(label, nullptr);
    label->setText(std::to_string(board->m_nAnswerNums[k][i]));
  }

  // Givens have no digit label, so they answer "<given>", while an open cell without a digit
  // answers an empty text.
  static std::string labelText(GameScene* board, int k, int i) {
    auto* label = dynamic_cast<eng::TextNode*>(board->m_pFrame[k][i]->childByTag(board::kTagDigitLabel));
    return label ? label->text() : "<given>";
  }

  // Stores a saved game whose lines are given as texts.
  static void storeSavedGame(int dif, int id, int seconds, const std::vector<std::string>& lines) {
    TSavedGame game;
    game.nDif = dif;
    game.nId = id;
    game.date = "2024/3/9";
    game.hour = "7:5";
    game.nUsedTime = seconds;
    game.nProgress = 10;
    // Lines that the caller leaves out are stored as empty texts.
    for (int j = 0; j < 9; ++j) game.rows[j] = j < static_cast<int>(lines.size()) ? lines[j] : "";
    RecordLists::saveGame(game);
  }

  // The nine stored lines of a good puzzle with nothing written yet.
  static std::vector<std::string> blankLines(int id) {
    std::vector<std::string> lines;
    for (int k = 0; k < 9; ++k) {
      std::string line;
      for (int i = 0; i < 9; ++i) line += (i ? "," : "") + std::string(flowtest::givenOf(id, k, i) ? "-1" : "0");
      lines.push_back(line);
    }
    return lines;
  }
};

// Saves the same puzzle twice, once directly and once through the dialog's answer, then once more
// under another id. Level and puzzle id together decide whether a record is rewritten or added.
TEST_F(SaveLoadTest, SavingThePuzzleAgainRewritesItsOneRecordAndAnotherPuzzleIsAdded) {
  GameScene* board = dealBoard(1);
  const auto cells = openCells(board, 2);
  writeAnswer(board, cells[0].first, cells[0].second);
  board->checkIsWriteALl();
  board->m_nUsedTime = 30;
  board->saveNotEndGame();

  writeAnswer(board, cells[1].first, cells[1].second);
  board->checkIsWriteALl();
  board->m_nUsedTime = 95;
  board->_DialogIsSaveGame();

  ASSERT_EQ(StoredKeys::savedGameCount().read(), 1);
  const TSavedGame saved = RecordLists::readSavedGame(0);
  EXPECT_EQ(saved.nDif, 1);
  EXPECT_EQ(saved.nId, board->m_nGameId);
  EXPECT_EQ(saved.nUsedTime, 95);
  // Whole-number division drops the fraction.
  EXPECT_EQ(saved.nProgress, 2 * 100 / board->m_nNeedWriteCount);
  // Month, day, hour and minute are written without leading zeros, as in 2024/3/9 and 7:5.
  EXPECT_TRUE(std::regex_match(saved.date, std::regex("[0-9]{4}/([1-9]|1[0-2])/([1-9]|[12][0-9]|3[01])")));
  EXPECT_TRUE(std::regex_match(saved.hour, std::regex("([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9])")));
  for (int j = 0; j < 9; ++j) {
    std::string expected;
    for (int i = 0; i < 9; ++i) expected += (i ? "," : "") + std::to_string(board->m_nWriteNum[j][i]);
    EXPECT_EQ(saved.rows[j], expected) << "line " << j;
  }

  // Changing the id alone is enough to make this another puzzle to the list; the remainder keeps
  // it within the test's rows.
  board->m_nGameId = (board->m_nGameId + 1) % kRows;
  board->saveNotEndGame();
  ASSERT_EQ(StoredKeys::savedGameCount().read(), 2);
  EXPECT_EQ(RecordLists::readSavedGame(1).nId, board->m_nGameId);
  EXPECT_EQ(RecordLists::readSavedGame(0).nUsedTime, 95);
}

TEST_F(SaveLoadTest, SavedProgressIsFilledBlanksInWholePercent) {
  struct Case {
    int filled;
    int blanks;
    int percent;
  };
  // The share is cut, not rounded: 1 of 3 is 100 / 3 = 33. The last case has no blanks at all and
  // must store 0 rather than divide by zero.
  const Case cases[] = {{7, 50, 14}, {1, 3, 33}, {50, 50, 100}, {0, 51, 0}, {0, 0, 0}};
  GameScene* board = dealBoard(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.filled) + " of " + std::to_string(c.blanks));
    board->m_nWriteCount = c.filled;
    board->m_nNeedWriteCount = c.blanks;
    board->saveNotEndGame();
    // Each save is of the same puzzle, so record 0 is rewritten every time and always holds the
    // latest case.
    EXPECT_EQ(StoredKeys::savedGameProgress(0).read(), c.percent);
  }
}

// Saves a game, then fills the same board with another game's leftovers, so that anything loading
// fails to reset shows up in the checks.
TEST_F(SaveLoadTest, LoadingBringsBackDigitsSecondsAndLevelWithoutMarksOrHistory) {
  GameScene* board = dealBoard(2);
  const int savedId = board->m_nGameId;
  const auto cells = openCells(board, 3);
  for (const auto& [k, i] : cells) writeAnswer(board, k, i);
  board->checkIsWriteALl();
  board->m_nUsedTime = 754;
  board->saveNotEndGame();

  // Another game in progress, with marks, history and a wrong entry.
  board->m_nGameDif = 0;
  // Deals a new puzzle of the level in m_nGameDif, which is why the level is set first.
  board->clearAllNumsAndInitNew();
  const auto other = openCells(board, 1);
  // Index 2 stands for digit 3. The mark is set directly in the record, without drawing it.
  dynamic_cast<SignRecord*>(board->m_pFrame[other[0].first][other[0].second]->childByTag(board::kTagMarks))->m_nSign[2] = 1;
  StepRecord::getInstance()->userWriteNums(other[0].first, other[0].second, 0, 5, true);
  board->m_vecPtErrWrite.push_back(myPoint{other[0].first, other[0].second});
  board->m_nUsedTime = 12;
  board->m_pSetUpPanel->setVisible(true);

  board->loadGameForSelect(0);
  EXPECT_EQ(board->m_nGameDif, 2);
  expectShowsPuzzle(board, savedId);
  EXPECT_EQ(board->m_nUsedTime, 754);
  EXPECT_EQ(levelLabelText(board), "困难级");
  for (const auto& [k, i] : cells) {
    EXPECT_EQ(board->m_nWriteNum[k][i], board->m_nAnswerNums[k][i]);
    EXPECT_EQ(labelText(board, k, i), std::to_string(board->m_nAnswerNums[k][i]));
  }
  EXPECT_EQ(board->m_nWriteCount, 3);
  EXPECT_TRUE(StepRecord::getInstance()->m_vecUserStep.empty());
  EXPECT_TRUE(board->m_vecPtErrWrite.empty());
  for (int k = 0; k < 9; ++k) {
    for (int i = 0; i < 9; ++i) {
      auto* marks = dynamic_cast<SignRecord*>(board->m_pFrame[k][i]->childByTag(board::kTagMarks));
      // A given has no marks node.
      if (marks == nullptr) continue;
      for (int d = 0; d < 9; ++d) ASSERT_EQ(marks->m_nSign[d], 0) << k << "," << i;
    }
  }
  EXPECT_FALSE(board->m_pSetUpPanel->visible());
  EXPECT_FALSE(board->m_bTouchDisable);
  // Loading leaves the record in the list.
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 1);
}

// Each case stores one damaged first line over an otherwise good record of puzzle 0 and loads it.
// Both the grid and the labels are checked, since either could go wrong alone.
TEST_F(SaveLoadTest, BadSavedLinesNeverChangeTheGivensNorPutNonDigitsOnTheBoard) {
  // Puzzle 0 line 0 is 1,0,3,0,5,0,7,0,9: givens at even places.
  struct Case {
    const char* what;
    const char* line0;
    int expected[9];
  };
  // Givens come from the puzzle and stay -1 whatever the line says. On open cells a value from 1
  // to 9 is kept and anything else becomes 0: of 12, -7, 10 and 3 only the 3 survives. Missing
  // places read as 0 and places after the ninth are dropped.
  const Case cases[] = {
      {"short line", "-1,4", {-1, 4, -1, 0, -1, 0, -1, 0, -1}},
      {"empty line", "", {-1, 0, -1, 0, -1, 0, -1, 0, -1}},
      {"out of range", "-1,12,-1,-7,-1,10,-1,3,-1", {-1, 0, -1, 0, -1, 0, -1, 3, -1}},
      {"digit on a given", "6,2,6,0,6,0,6,0,6", {-1, 2, -1, 0, -1, 0, -1, 0, -1}},
      {"given mark on an open cell", "-1,-1,-1,-1,-1,-1,-1,-1,-1", {-1, 0, -1, 0, -1, 0, -1, 0, -1}},
      {"too long", "-1,8,-1,8,-1,8,-1,8,-1,8,8", {-1, 8, -1, 8, -1, 8, -1, 8, -1}},
  };
  GameScene* board = dealBoard(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's record so that the one stored next is again record 0.
    RecordLists::removeSavedGame(0);
    std::vector<std::string> lines = blankLines(0);
    lines[0] = c.line0;
    storeSavedGame(0, 0, 60, lines);
    board->loadGameForSelect(0);
    expectShowsPuzzle(board, 0);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(board->m_nWriteNum[0][i], c.expected[i]) << "place " << i;
      const int given = flowtest::givenOf(0, 0, i);
      const std::string shown = c.expected[i] > 0 ? std::to_string(c.expected[i]) : "";
      EXPECT_EQ(labelText(board, 0, i), given ? "<given>" : shown) << "place " << i;
    }
  }
}

TEST_F(SaveLoadTest, AStoredUsedTimeOutsideHundredHoursIsClampedWhenLoadedAndTheClockCountsOn) {
  struct Case {
    int stored;
    int loaded;
  };
  // The upper limit is 359999 seconds, which is 99:59:59, one second short of 100 hours.
  const Case cases[] = {
      {-1, 0}, {INT32_MIN, 0}, {0, 0}, {1234, 1234}, {359999, 359999}, {360000, 359999}, {INT32_MAX, 359999},
  };
  GameScene* board = dealBoard(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    RecordLists::removeSavedGame(0);
    storeSavedGame(0, 0, 60, blankLines(0));
    // The record is stored with a harmless time first, then the key is overwritten directly, so
    // that loading meets exactly this value.
    StoredKeys::savedGameUsedTime(0).write(c.stored);
    eng::Log::startCapture();
    board->loadGameForSelect(0);
    EXPECT_EQ(board->m_nUsedTime, c.loaded);
    int notices = 0;
    for (const std::string& line : eng::Log::captured()) notices += line.find("has a used time of") != std::string::npos;
    // Clamping is logged once; a time within the range is loaded silently.
    EXPECT_EQ(notices, c.stored == c.loaded ? 0 : 1);
    // The clock runs on from there, never backwards.
    step(2.05f);
    // Two ticks fit in 2.05 seconds. The limit applies only on loading: from 359999 the clock goes
    // on to 360001.
    EXPECT_EQ(board->m_nUsedTime, c.loaded + 2);
  }
}

// Three kinds of record that cannot be loaded: puzzle 500 is not in the database, level 9 does not
// exist, and there is no record 7. After each the game in progress must be unchanged, down to its
// clock and the written digit.
TEST_F(SaveLoadTest, LoadingARecordOfAVanishedPuzzleLeavesTheBoardAsItWas) {
  GameScene* board = dealBoard(0);
  const int id = board->m_nGameId;
  const auto cells = openCells(board, 1);
  writeAnswer(board, cells[0].first, cells[0].second);
  board->m_nUsedTime = 40;
  storeSavedGame(0, 500, 99, blankLines(0));
  storeSavedGame(9, 1, 99, blankLines(1));
  board->readNotEndGame();
  for (int record : {0, 1, 7}) {
    SCOPED_TRACE(record);
    // Puts the panel into the blocked state it has while the list is open, so each round shows
    // that a failed load releases it again.
    board->setSetMenuEnable(false);
    board->loadGameForSelect(record);
    EXPECT_EQ(board->m_nGameId, id);
    EXPECT_EQ(board->m_nGameDif, 0);
    EXPECT_EQ(board->m_nUsedTime, 40);
    EXPECT_EQ(board->m_nWriteNum[cells[0].first][cells[0].second], board->m_nAnswerNums[cells[0].first][cells[0].second]);
    // The settings panel is usable again, as after Back on the list.
    EXPECT_FALSE(board->m_pTopBar->childByTag(board::kTagTopBarMenu)->visible());
  }
}

TEST_F(SaveLoadTest, RestartKeepsThePuzzleAndEmptiesThePlayerLayerClockAndProgress) {
  GameScene* board = dealBoard(3);
  const int id = board->m_nGameId;
  for (const auto& [k, i] : openCells(board, 4)) writeAnswer(board, k, i);
  board->checkIsWriteALl();
  board->m_nUsedTime = 77;
  // The label is set by hand because no clock tick has run; otherwise it would read 00:00 already
  // and the check after the restart would prove nothing.
  board->m_pTimeLabel->setText("01:17");
  board->m_pSetUpPanel->setVisible(true);

  board->_DialogIsRestart();
  expectShowsPuzzle(board, id);
  EXPECT_EQ(board->m_nGameDif, 3);
  for (int k = 0; k < 9; ++k) {
    for (int i = 0; i < 9; ++i) {
      // Givens keep their -1 through a restart; every other cell must be back to 0.
      if (board->m_nWriteNum[k][i] != -1) {
        ASSERT_EQ(board->m_nWriteNum[k][i], 0);
      }
    }
  }
  EXPECT_EQ(board->m_nUsedTime, 0);
  EXPECT_EQ(board->m_pTimeLabel->text(), "00:00");
  EXPECT_EQ(board->m_nWriteCount, 0);
  EXPECT_EQ(board->m_pProgress->contentSize().width, 0);
  EXPECT_FALSE(board->m_pSetUpPanel->visible());
  // One tick later the label reads 00:01, which shows that the clock was restarted and not merely
  // reset.
  step(1.05f);
  EXPECT_EQ(board->m_pTimeLabel->text(), "00:01");
}

// Record 1 is replayed, level 2 and puzzle 7, on a board that has dealt nothing and on one with a
// game under way. Record 0 is there so that using the wrong index would show a different puzzle.
TEST_F(SaveLoadTest, ReplayShowsTheSolvedPuzzleOnAFreshAndOnAReusedBoardWithoutTouchingThePools) {
  RecordLists::addPassRecord(TPassRecord{4, 2, "2024/1/1", "9:30", 400});
  RecordLists::addPassRecord(TPassRecord{2, 7, "2024/1/2", "10:0", 500});
  for (bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "fresh board" : "reused board");
    GameScene* board = nullptr;
    if (fresh) {
      board = addBoard();
    } else {
      board = dealBoard(0);
      board->m_nUsedTime = 300;
    }
    // Read after the board is set up, because dealing on the reused board draws from pool 0
    // itself.
    const std::string pool0 = StoredKeys::pool(0).read();
    const std::string unsolved0 = StoredKeys::unsolved(0).read();
    board->initPassGame(1, fresh);
    EXPECT_EQ(board->m_nGameDif, 2);
    expectShowsPuzzle(board, 7);
    EXPECT_EQ(levelLabelText(board), "困难级");
    EXPECT_EQ(board->m_nUsedTime, 0);
    ASSERT_NE(board->m_pTimeLabel, nullptr);
    EXPECT_EQ(board->m_pTimeLabel->text(), "00:00");
    EXPECT_TRUE(board->isScheduled("upDateTimeAndShow"));
    // No pool has been made for level 2, so the puzzle came from the solved record and not from a
    // deal.
    EXPECT_FALSE(StoredKeys::poolMade(2).read());
    EXPECT_EQ(StoredKeys::pool(0).read(), pool0);
    EXPECT_EQ(StoredKeys::unsolved(0).read(), unsolved0);
    // The replayed puzzle's own solution wins.
    for (int k = 0; k < 9; ++k) {
      for (int i = 0; i < 9; ++i) {
        // Fills only the open cells; the givens stay marked -1.
        if (board->m_nWriteNum[k][i] == 0) board->m_nWriteNum[k][i] = flowtest::answerOf(7, k, i);
      }
    }
    EXPECT_TRUE(board->checkIsWriteALl());
    // Takes the board away and lets a frame pass, so the next round starts without it.
    board->removeFromParent();
    step(1.0f / 60);
  }
}

// The undo history is one shared object that outlives any board, so every way of starting a game
// has to empty it. Otherwise the first undo could write into a cell of the new puzzle.
TEST_F(SaveLoadTest, EveryWayOfStartingAGameEmptiesTheUndoHistory) {
  storeSavedGame(1, 3, 60, blankLines(3));
  RecordLists::addPassRecord(TPassRecord{2, 7, "2024/1/2", "10:0", 500});
  struct Case {
    const char* name;
    // A fresh board has no puzzle yet, and the start function deals the first one; otherwise a
    // game is already in progress.
    bool freshBoard;
    void (*start)(GameScene*);
  };
  const Case cases[] = {
      {"new game", true, [](GameScene* b) { b->initNewGame(0); }},
      {"new game after the result panel", false, [](GameScene* b) { b->clearAllNumsAndInitNew(); }},
      {"new-game prompt", false,
       [](GameScene* b) {
         // Opens the prompt and then answers it, as the player would by confirming.
         b->showPromptDialog(3);
         b->_DialogCallBack();
       }},
      {"restart", false, [](GameScene* b) { b->_DialogIsRestart(); }},
      {"load", false, [](GameScene* b) { b->loadGameForSelect(0); }},
      {"replay", true, [](GameScene* b) { b->initPassGame(0, true); }},
      {"replay on a reused board", false, [](GameScene* b) { b->initPassGame(0, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene* board = c.freshBoard ? addBoard() : dealBoard(0);
    // A step left over from the last game, on a cell that may be a given of the next one.
    StepRecord::getInstance()->userWriteNums(0, 0, 0, 4, true);
    c.start(board);
    EXPECT_EQ(StepRecord::getInstance()->m_nStepIndex, 0);
    EXPECT_TRUE(StepRecord::getInstance()->m_vecUserStep.empty());
    board->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(SaveLoadTest, WhatHintsShowedIsSavedWithTheGameAndOnlyLoadingBringsItBack) {
  storeSavedGame(1, 3, 60, blankLines(3));
  RecordLists::addPassRecord(TPassRecord{2, 7, "2024/1/2", "10:0", 500});
  GameScene* board = dealBoard(1);
  board->loadGameForSelect(0);
  EXPECT_TRUE(board->hintMemory().marks().empty()) << "a game saved without it has none";
  // Two candidates of the first open cell that are not its digit, as a hint would have struck them.
  const auto [x, y] = openCells(board, 1).front();
  const int answer = board->m_nAnswerNums[x][y];
  // Steps to the next digit and wraps after 9: an answer of 9 gives 1 and 2, an answer of 4 gives
  // 5 and 6. Neither can equal the answer.
  const int d1 = answer % 9 + 1, d2 = d1 % 9 + 1;
  // Each mark is stored as one number, row, column and digit, counting from 1: x = 1, y = 0 and
  // digit 2 give 122.
  const std::string known = std::to_string((y + 1) * 100 + (x + 1) * 10 + d1) + "," +
                            std::to_string((y + 1) * 100 + (x + 1) * 10 + d2);
  // The third mark strikes the true answer. Loading must drop it, since it would rule out the
  // digit that belongs there.
  StoredKeys::savedGameHintKnown(0).write(known + "," + std::to_string((y + 1) * 100 + (x + 1) * 10 + answer));
  board->loadGameForSelect(0);
  ASSERT_EQ(board->hintMemory().marks().size(), 2u) << "the mark that strikes the solution is dropped";
  EXPECT_EQ(board->hintMemory().marks()[0].digit, d1);
  // Erased before saving, so what is read next can only have been written by the save.
  StoredKeys::savedGameHintKnown(0).erase();
  board->saveNotEndGame();
  // The two good marks come back in their old order, without the dropped one.
  EXPECT_EQ(StoredKeys::savedGameHintKnown(0).read(), known);

  struct Case {
    const char* name;
    void (*start)(GameScene*);
  };
  const Case cases[] = {
      {"new game after the result panel", [](GameScene* b) { b->clearAllNumsAndInitNew(); }},
      {"restart", [](GameScene* b) { b->_DialogIsRestart(); }},
      {"replay on a reused board", [](GameScene* b) { b->initPassGame(0, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading brings the marks back for each round, so that there is something for the next way of
    // starting to clear.
    board->loadGameForSelect(0);
    ASSERT_FALSE(board->hintMemory().marks().empty());
    c.start(board);
    EXPECT_TRUE(board->hintMemory().marks().empty());
  }
}

// Switches the pencil or the eraser on, then restarts or loads. Both the tool mode and its light
// must go back, as a light left on would show a tool that is no longer active.
TEST_F(SaveLoadTest, RestartAndLoadPutOutTheLightOfTheToolInUse) {
  storeSavedGame(0, 2, 60, blankLines(2));
  struct Tool {
    int button;
    int indicator;
  };
  for (const Tool tool : {Tool{board::kTagPen, board::kTagPencilIndicator}, Tool{board::kTagEraser, board::kTagEraserIndicator}}) {
    for (bool load : {false, true}) {
      SCOPED_TRACE(std::to_string(tool.button) + (load ? " then load" : " then restart"));
      GameScene* board = dealBoard(0);
      auto* button = dynamic_cast<eng::Button*>(board->childByTag(board::kTagToolMenu)->childByTag(tool.button));
      ASSERT_NE(button, nullptr);
      // Pressing the button through its own handler sets the mode and the light together, as a tap
      // does.
      button->activate();
      ASSERT_TRUE(board->childByTag(tool.indicator)->visible());
      if (load) {
        board->loadGameForSelect(0);
      } else {
        board->_DialogIsRestart();
      }
      EXPECT_EQ(board->m_nToolMode, board::kToolPlain);
      EXPECT_FALSE(board->childByTag(tool.indicator)->visible());
      board->removeFromParent();
      step(1.0f / 60);
    }
  }
}

// Puzzle 300 is not in the database, and record 5 does not exist. A reused board keeps its game,
// while a fresh board has nothing to show and removes itself.
TEST_F(SaveLoadTest, ReplayOfAVanishedPuzzleKeepsAReusedBoardAndDropsAFreshOne) {
  RecordLists::addPassRecord(TPassRecord{1, 300, "2024/1/1", "9:30", 400});
  GameScene* board = dealBoard(0);
  const int id = board->m_nGameId;
  board->initPassGame(0, false);
  EXPECT_EQ(board->m_nGameDif, 0);
  expectShowsPuzzle(board, id);
  board->initPassGame(5, false);
  expectShowsPuzzle(board, id);
  board->removeFromParent();
  step(1.0f / 60);

  GameScene* fresh = addBoard();
  // Disabled beforehand, because a fresh board that gives up must hand control back to the menu.
  menuButtons()->setEnabled(false);
  fresh->initPassGame(0, true);
  EXPECT_EQ(fresh->parent(), nullptr);
  EXPECT_TRUE(menuButtons()->enabled());
}

// The list starts one window width to the right, as a sibling of the board at z-order 20, and has
// reached the left edge after 0.6 seconds.
TEST_F(SaveLoadTest, LoadButtonSlidesTheSavedGamesListInOverTheBoard) {
  GameScene* board = dealBoard(0);
  const float W = eng::Engine::get().windowSize().width;
  board->readNotEndGame();
  GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parent(), board->parent());
  EXPECT_EQ(list->zOrder(), 20);
  EXPECT_EQ(list->position().x, W);
  step(0.6f);
  EXPECT_EQ(list->position().x, 0);
  EXPECT_EQ(list->position().y, 0);
  // The board's settings panel takes no touch while the list is up.
  EXPECT_TRUE(board->m_pTopBar->childByTag(board::kTagTopBarMenu)->visible());
}

// Unlike saved games, solved records are not merged: the same puzzle solved twice gives two
// records, in the order of solving.
TEST_F(SaveLoadTest, SolvedRecordsAreAddedForEverySolveOfThePuzzle) {
  GameScene* board = dealBoard(1);
  board->m_nUsedTime = 61;
  board->savePassGame();
  board->m_nUsedTime = 45;
  board->savePassGame();
  ASSERT_EQ(StoredKeys::passCount().read(), 2);
  for (int k = 0; k < 2; ++k) {
    const TPassRecord record = RecordLists::readPassRecord(k);
    EXPECT_EQ(record.nDif, 1);
    EXPECT_EQ(record.nId, board->m_nGameId);
    EXPECT_TRUE(std::regex_match(record.date, std::regex("[0-9]{4}/[0-9]{1,2}/[0-9]{1,2}")));
    EXPECT_TRUE(std::regex_match(record.hour, std::regex("[0-9]{1,2}:[0-9]{1,2}")));
  }
  EXPECT_EQ(RecordLists::readPassRecord(0).nUsedTime, 61);
  EXPECT_EQ(RecordLists::readPassRecord(1).nUsedTime, 45);
}

}  // namespace

namespace {

class AutosaveStateTest : public SaveLoadTest {};

// Follows one game through every state in which the app might leave: no board, nothing dealt, no
// move, in play, won and restarted. The kept game is stored apart from the saved-games list, and
// the return value tells whether there was something to keep.
TEST_F(AutosaveStateTest, OnlyAGameWithAMoveAndNotYetWonIsKeptOnTheWayOut) {
  EXPECT_FALSE(GameScene::saveGameInProgress()) << "no board";
  GameScene* board = addBoard();
  EXPECT_FALSE(GameScene::saveGameInProgress()) << "a board with nothing dealt";
  board->initNewGame(2);
  EXPECT_FALSE(GameScene::saveGameInProgress()) << "a dealt game without a move";
  EXPECT_FALSE(KeptGame::isKept());

  const auto cells = openCells(board, 1);
  writeAnswer(board, cells[0].first, cells[0].second);
  board->checkIsWriteALl();
  AppDelegate app;
  // Going to the background stops the engine loop and keeps the game; the return to the foreground
  // comes before the kept copy is read.
  app.enteredBackground();
  EXPECT_FALSE(eng::Engine::get().loopRunning());
  app.enteredForeground();
  TKeptGame kept;
  ASSERT_TRUE(KeptGame::read(kept)) << "going to the background keeps the game";
  EXPECT_EQ(kept.nDif, 2);
  EXPECT_EQ(kept.nId, board->m_nGameId);
  EXPECT_EQ(kept.values[cells[0].first][cells[0].second], board->m_nAnswerNums[cells[0].first][cells[0].second]);
  app.willTerminate();
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 0) << "the saved-games list is the player's own";

  // A win books the solve: there is nothing left to keep.
  board->gameEndAccount();
  EXPECT_FALSE(KeptGame::isKept());
  app.willTerminate();
  EXPECT_FALSE(KeptGame::isKept());

  // Restarting the solved puzzle deals it again, without a move yet.
  board->_DialogIsRestart();
  EXPECT_FALSE(GameScene::saveGameInProgress());
  writeAnswer(board, cells[0].first, cells[0].second);
  // The move counts although checkIsWriteALl has not been called since it was written.
  EXPECT_TRUE(GameScene::saveGameInProgress());
  EXPECT_TRUE(KeptGame::isKept());
}

}  // namespace
