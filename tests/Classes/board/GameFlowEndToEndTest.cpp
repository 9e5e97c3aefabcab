// The real program, driven headless line by line: solving, the result panel, new game, saving,
// quitting, loading, deleting a saved game and replaying solved puzzles, with the store read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using namespace game_driver;

// Plays the program as a separate process: a Shell takes text commands, dump() returns the scene
// as JSON, and Files reads the store and the puzzle database beside it. The screen does not tell
// which puzzle was dealt, so the tests compare the level's pool before and after dealing and take
// the id that vanished. With that id they tap in the stored solution and know what the board, the
// lists and the store must show. All launches of one test use the same data folder, which carries
// the state from one to the next.
std::vector<int> ids(const std::string& list) {
  std::vector<int> out;
  std::stringstream text(list);
  std::string field;
  while (std::getline(text, field, ',')) out.push_back(std::atoi(field.c_str()));
  return out;
}

// The reverse of ids(): {3, 7, 9} becomes "3,7,9", and an empty vector becomes an empty string.
std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

// The one id of `before` that `after` lacks, or -1.
int dealtFrom(const std::string& before, const std::string& after) {
  std::vector<int> a = ids(before), b = ids(after);
  std::vector<int> missing;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  // set_difference needs both ranges sorted, and the pool need not be. From "3,7,9" to "9,3" it
  // leaves 7.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
  // Two or more missing ids also give -1, so the caller's check for an id of at least 0 catches a
  // pool that lost too much.
  return missing.size() == 1 ? missing.front() : -1;
}

// Stored dates carry no leading zeros: 2024/1/2 matches, 2024/01/02 does not.
const std::regex kDate("[0-9]{4}/([1-9]|1[0-2])/([1-9]|[12][0-9]|3[01])");
// The stored minute has no leading zero either, as in 8:5, which is why the lists have to pad it
// for showing.
const std::regex kHour("([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9])");

// Minutes wrap at 60 and hours are dropped: 3725 s are 62 minutes and 5 seconds and give "02:05".
std::string mmss(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 60, seconds % 60);
  return text;
}

// ---- the test -------------------------------------------------------------------------------------

// A list shows the stored time of day with the same hour and minute, the minute in two digits.
void expectHourShown(const std::string& shown, const std::string& stored) {
  // The two pairs start with different values, so numbers that were never read cannot compare as
  // equal.
  int h = -1, m = -1, sh = -2, sm = -2;
  ASSERT_EQ(std::sscanf(stored.c_str(), "%d:%d", &sh, &sm), 2) << stored;
  ASSERT_TRUE(std::regex_match(shown, std::regex("[0-9]{1,2}:[0-9]{2}"))) << shown;
  // %d reads "05" as 5, so the padded and the unpadded minute compare as numbers.
  std::sscanf(shown.c_str(), "%d:%d", &h, &m);
  EXPECT_EQ(h, sh) << shown << " for " << stored;
  EXPECT_EQ(m, sm) << shown << " for " << stored;
}

class GameFlowEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a folder the path would be empty and the program would run on data in the wrong
    // place.
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }

  // Writes the solution of puzzle id of the level into the open cells of the board (all of them, or
  // the first `count` in grid order) by tapping each cell and then the digit.
  void fill(Shell& shell, const Board& board, int id, int count = 81, int level = 0) {
    int written = 0;
    for (int x = 0; x < 9 && written < count; ++x) {
      // Read from the database for each line. A failed size check leaves fill() early, and the
      // test then fails at its own checks of the board.
      const std::vector<int> answer = files().line(id, x, true, level);
      ASSERT_EQ(answer.size(), 9u);
      for (int y = 0; y < 9 && written < count; ++y) {
        // Givens are skipped and do not count towards `count`.
        if (board.cells[x][y].given != 0) continue;
        // The cell goes first, because the digit is written into the cell chosen last. The boxes
        // come from the dump behind `board`, so they must still match the screen.
        shell.send(tapAt(board.cells[x][y].box));
        // The pad's tags lie 11 above the digits: a 5 is sent as "tap-tag 52/16".
        shell.send("tap-tag 52/" + std::to_string(answer[y] + 11));
        ++written;
      }
    }
  }

  // The board shows puzzle id of the level: its givens where the database has them, nothing
  // elsewhere unless written holds the cells the player filled.
  void expectShows(const Board& board, int id, const std::set<std::pair<int, int>>& written = {}, int level = 0) {
    for (int x = 0; x < 9; ++x) {
      const std::vector<int> given = files().line(id, x, false, level);
      const std::vector<int> answer = files().line(id, x, true, level);
      ASSERT_EQ(given.size(), 9u);
      for (int y = 0; y < 9; ++y) {
        ASSERT_EQ(board.cells[x][y].given, given[y]) << "cell " << x << "," << y;
        // A filled cell must show the digit of the solution, as fill() enters nothing else; any
        // other cell must show no written digit, which also catches leftovers of an earlier game.
        const bool filled = written.count({x, y}) > 0;
        ASSERT_EQ(board.cells[x][y].written, filled ? std::to_string(answer[y]) : "") << "cell " << x << "," << y;
      }
    }
  }

  // The open cells of puzzle id (grid order), the first `count` of them.
  std::set<std::pair<int, int>> firstOpenCells(int id, int count) {
    std::set<std::pair<int, int>> cells;
    // Walks the grid in the same order as fill(), so the same count names the same cells in both.
    // It reads level 0 only.
    for (int x = 0; x < 9 && static_cast<int>(cells.size()) < count; ++x) {
      const std::vector<int> given = files().line(id, x, false);
      for (int y = 0; y < 9 && static_cast<int>(cells.size()) < count; ++y) {
        if (given[y] == 0) cells.insert({x, y});
      }
    }
    return cells;
  }

  // Callers use 81 minus this as the number of open cells, the base of the progress percentage.
  int givenCount(int id) {
    int n = 0;
    for (int x = 0; x < 9; ++x) {
      for (int v : files().line(id, x, false)) n += v != 0;
    }
    return n;
  }

  // The saved game k in the store, checked against the key formats.
  void expectSavedGame(int k, int id, int seconds, int progress, const std::vector<std::string>& lines) {
    // The record number stands in front of the key: record 0 keeps its level under
    // "0_SD_malvet_game_dif".
    const std::string p = std::to_string(k) + "_SD_malvet_";
    // The games saved in this test are all of level 0.
    EXPECT_EQ(files().number(p + "game_dif"), 0);
    EXPECT_EQ(files().number(p + "game_id"), id);
    EXPECT_TRUE(std::regex_match(files().value(p + "save_time", "string"), kDate));
    EXPECT_TRUE(std::regex_match(files().value(p + "save_hour", "string"), kHour));
    EXPECT_EQ(files().number(p + "used_time"), seconds);
    EXPECT_EQ(files().number(p + "write_count"), progress);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(files().value(p + "write_row_" + std::to_string(j), "string"), lines[j]);
  }

  // The stored lines of a puzzle with these cells filled with the solution.
  std::vector<std::string> savedLines(int id, const std::set<std::pair<int, int>>& written) {
    std::vector<std::string> lines;
    for (int x = 0; x < 9; ++x) {
      const std::vector<int> given = files().line(id, x, false);
      const std::vector<int> answer = files().line(id, x, true);
      std::vector<int> layer;
      // A given is stored as -1, a filled cell as its digit and an open one as 0. Givens in the
      // first and third cell with a 3 written between them start the line with "-1,3,-1".
      for (int y = 0; y < 9; ++y) layer.push_back(given[y] ? -1 : (written.count({x, y}) ? answer[y] : 0));
      lines.push_back(joined(layer));
    }
    return lines;
  }

  // Builds a new reader for every call, so no object is carried over from before a save or another
  // launch.
  Files files() const { return Files(dir_ / "data"); }

  TempFolder temp_;
  fs::path dir_;
};

TEST_F(GameFlowEndToEndTest, SolveSaveQuitLoadDeleteAndReplayAcrossLaunches) {
  // These outlive the launches below, which check the lists and boards of later runs against them.
  int solvedId = -1;
  int savedId = -1;
  int savedSeconds = 0;
  std::set<std::pair<int, int>> savedCells;
  int passSeconds = 0;

  {
    SCOPED_TRACE("first launch");
    Shell shell(dir_, 1);
    ASSERT_TRUE(shell.started());
    json stage = startLevel(shell, 0);
    ASSERT_FALSE(stage.is_null()) << shell.errors();
    const int rows = files().easyRows();
    ASSERT_GT(rows, 1);
    // The lambda is called on the spot and gives "0,1,2" for three rows: on a fresh store every
    // puzzle is unsolved.
    const std::string all = joined([&] {
      std::vector<int> v;
      for (int i = 0; i < rows; ++i) v.push_back(i);
      return v;
    }());
    EXPECT_EQ(files().value("mv_sd_dif0_creae", "bool"), "1");
    EXPECT_EQ(files().number("mv_sd_dif0_count"), rows);
    EXPECT_EQ(files().value("SD_Game_Easy_no_pass", "string"), all);
    // Dealing takes the id out of the pool but not out of the unsolved list, which still equals
    // `all`. The difference between the two is the puzzle on the board.
    solvedId = dealtFrom(all, files().value("SD_Game_Easy", "string"));
    ASSERT_GE(solvedId, 0);
    std::optional<Board> board = readBoard(stage);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->level, "入门级");
    expectShows(*board, solvedId);

    // Solving it through the number pad.
    fill(shell, *board, solvedId);
    shell.send("wait 0.3");
    stage = shell.dump();
    // A Board describes one dump and does not follow the program, so it is read again after each
    // new dump.
    board = readBoard(stage);
    ASSERT_TRUE(board);
    for (int tag = 60; tag <= 66; ++tag) EXPECT_TRUE(board->tags.count(tag)) << "result panel node " << tag;
    const json* panelMenu = childWithTag(*board->node, 66);
    ASSERT_NE(panelMenu, nullptr);
    // The clock at the win is the reference for the stored record here and for the solved-puzzles
    // list in the second launch.
    passSeconds = clockSeconds(board->clock);
    for (int tag = 61; tag <= 63; ++tag) EXPECT_EQ((*childWithTag(*board->node, tag))["image"], "spr_start_full.png");
    EXPECT_EQ((*childWithTag(*board->node, 64))["text"], "入门级");
    EXPECT_EQ((*childWithTag(*board->node, 65))["text"], "时间：    " + board->clock);
    EXPECT_EQ(files().value("SD_Game_Easy_no_pass", "string"),
              joined([&] {
                std::vector<int> v;
                for (int i = 0; i < rows; ++i) {
                  if (i != solvedId) v.push_back(i);
                }
                return v;
              }()));
    EXPECT_EQ(files().number("SD_Game_Easy_pass_count"), 1);
    // Worked out in floats and cut off: one of three puzzles gives 333.
    EXPECT_EQ(files().number("SD_Game_Easy_pass_int_percent"), static_cast<int>(1.0f / rows * 1000));
    EXPECT_EQ(files().number("SD_malvet_pass_count"), 1);
    EXPECT_EQ(files().number("0_SD_malvet_pass_dif"), 0);
    EXPECT_EQ(files().number("0_SD_malvet_pass_id"), solvedId);
    EXPECT_EQ(files().number("0_SD_malvet_use_for_pass_time"), passSeconds);
    EXPECT_TRUE(std::regex_match(files().value("0_SD_malvet_pass_time", "string"), kDate));
    EXPECT_TRUE(std::regex_match(files().value("0_SD_malvet_pass_hour", "string"), kHour));

    // The host's rating prompt came with the win; the player declines it, then asks for a new game.
    shell.send("decline");
    // The pool has to be read before the tap, since dealing the new game takes the next id out of
    // it.
    const std::string poolBefore = files().value("SD_Game_Easy", "string");
    shell.send("tap-tag 66/39");
    shell.send("wait 0.3");
    stage = shell.dump();
    board = readBoard(stage);
    ASSERT_TRUE(board);
    for (int tag = 60; tag <= 66; ++tag) EXPECT_FALSE(board->tags.count(tag)) << "result panel node " << tag;
    savedId = dealtFrom(poolBefore, files().value("SD_Game_Easy", "string"));
    ASSERT_GE(savedId, 0);
    // The solved puzzle left the pool when it was dealt, so it cannot come up again here.
    EXPECT_NE(savedId, solvedId);
    expectShows(*board, savedId);

    // Half a game, then Save from the settings panel.
    savedCells = firstOpenCells(savedId, 10);
    fill(shell, *board, savedId, 10);
    // Two seconds on the clock make the saved time differ from that of a game just begun.
    shell.send("wait 2");
    shell.send("tap-tag 53/37");
    shell.send("tap-tag 54/48");
    shell.send("accept");
    stage = shell.dump();
    board = readBoard(stage);
    ASSERT_TRUE(board);
    expectShows(*board, savedId, savedCells);
    // There is no wait between the accepted save and this dump, because the stored time has to
    // equal the clock on the board.
    savedSeconds = clockSeconds(board->clock);
    EXPECT_GE(savedSeconds, 2);
    EXPECT_EQ(files().number("SD_malvet_game_count"), 1);
    const int blanks = 81 - givenCount(savedId);
    // Integer division: 10 digits in 51 open cells are 1000 / 51 = 19 percent.
    expectSavedGame(0, savedId, savedSeconds, 10 * 100 / blanks, savedLines(savedId, savedCells));
    // The exit code has to be 0, and the program is gone before the next launch opens the same
    // folder.
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }

  int otherId = -1;
  std::set<std::pair<int, int>> otherCells;
  {
    SCOPED_TRACE("second launch");
    Shell shell(dir_, 2);
    ASSERT_TRUE(shell.started());
    // Taken before the level starts. Unlike in the first launch the pool already lacks earlier
    // puzzles, so the full list would not single out the new one.
    const std::string poolBefore = files().value("SD_Game_Easy", "string");
    json stage = startLevel(shell, 0);
    ASSERT_FALSE(stage.is_null()) << shell.errors();
    otherId = dealtFrom(poolBefore, files().value("SD_Game_Easy", "string"));
    ASSERT_GE(otherId, 0);
    std::optional<Board> board = readBoard(stage);
    ASSERT_TRUE(board);
    expectShows(*board, otherId);

    // A second saved game, then the saved-games list from the same panel.
    otherCells = firstOpenCells(otherId, 2);
    fill(shell, *board, otherId, 2);
    shell.send("tap-tag 53/37");
    shell.send("tap-tag 54/48");
    shell.send("accept");
    // The settings panel is still up after the save, so the list is opened from it without another
    // tap on the settings button.
    shell.send("tap-tag 54/49");
    shell.send("wait 0.6");
    stage = shell.dump();
    board = readBoard(stage);
    ASSERT_TRUE(board);
    const int otherSeconds = clockSeconds(board->clock);
    EXPECT_EQ(files().number("SD_malvet_game_count"), 2);
    const int otherProgress = 2 * 100 / (81 - givenCount(otherId));
    expectSavedGame(1, otherId, otherSeconds, otherProgress, savedLines(otherId, otherCells));
    std::optional<List> list = readList(stage);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2u);
    const std::vector<std::string> firstRow = labelTexts(*list->rows[0]);
    ASSERT_EQ(firstRow.size(), 5u);
    EXPECT_EQ(firstRow[0], "入门级");
    EXPECT_EQ(firstRow[1], mmss(savedSeconds));
    // The list shows the progress worked out at the save, not anew from the board that is now up.
    EXPECT_EQ(firstRow[2], std::to_string(10 * 100 / (81 - givenCount(savedId))) + "%");
    EXPECT_EQ(firstRow[3], files().value("0_SD_malvet_save_time", "string"));
    expectHourShown(firstRow[4], files().value("0_SD_malvet_save_hour", "string"));

    // Loading the first launch's game: its digits, time and level come back.
    Box row0 = boxOf(*list->rows[0]);
    // Narrowing the box moves the tap into the left part of the row.
    row0.w = 200;
    shell.send(tapAt(row0));
    shell.send("accept");
    shell.send("wait 1.05");
    stage = shell.dump();
    board = readBoard(stage);
    ASSERT_TRUE(board);
    EXPECT_FALSE(readList(stage)) << "the list stayed open";
    expectShows(*board, savedId, savedCells);
    EXPECT_EQ(board->level, "入门级");
    // The clock goes on from the saved time. After a wait of 1.05 s it has gained at least one
    // second, and the next line allows one more for the time the commands take.
    EXPECT_GE(clockSeconds(board->clock), savedSeconds + 1);
    EXPECT_LE(clockSeconds(board->clock), savedSeconds + 2);
    // Loading leaves the saved game in the list; neither a removal nor a second copy is expected.
    EXPECT_EQ(files().number("SD_malvet_game_count"), 2);

    // Deleting the first saved game in edit mode: the other keeps every field under number 0.
    shell.send("tap-tag 53/37");
    shell.send("tap-tag 54/49");
    shell.send("wait 0.6");
    stage = shell.dump();
    list = readList(stage);
    ASSERT_TRUE(list);
    shell.send(tapAt(list->edit));
    stage = shell.dump();
    list = readList(stage);
    ASSERT_TRUE(list);
    const json* deleteMenu = childWithTag(*list->rows[0], 5);
    ASSERT_NE(deleteMenu, nullptr);
    const json* deleteButton = childWithTag(*deleteMenu, 4);
    ASSERT_NE(deleteButton, nullptr);
    // The button sits in the row's own menu, and it has to be visible once edit mode is on.
    EXPECT_EQ((*deleteButton)["visible"], true);
    shell.send(tapAt(boxOf(*deleteButton)));
    stage = shell.dump();
    list = readList(stage);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 1u);
    // The remaining row is told apart by its time: it must be that of the second saved game.
    EXPECT_EQ(labelTexts(*list->rows[0])[1], mmss(otherSeconds));
    EXPECT_EQ(files().number("SD_malvet_game_count"), 1);
    expectSavedGame(0, otherId, otherSeconds, otherProgress, savedLines(otherId, otherCells));
    // Every key of the old number 1 must be gone, which the lowered count alone would not show.
    EXPECT_EQ(files().keysOfRecord(1, ""), 0);

    // Back to the board, then home, and a replay from the solved-puzzles list on the same board.
    shell.send(tapAt(list->back));
    shell.send("tap-tag 54/46");
    shell.send("tap-tag 53/36");
    shell.send("wait 0.6");
    // Pool and unsolved list are noted before the replay, because replaying a solved puzzle must
    // change neither.
    const std::string pool = files().value("SD_Game_Easy", "string");
    const std::string unsolved = files().value("SD_Game_Easy_no_pass", "string");
    shell.send("tap-tag 13/6");
    stage = shell.dump();
    list = readList(stage);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 1u);
    const std::vector<std::string> solvedRow = labelTexts(*list->rows[0]);
    ASSERT_EQ(solvedRow.size(), 4u);
    EXPECT_EQ(solvedRow[0], "入门级");
    EXPECT_EQ(solvedRow[1], mmss(passSeconds));
    EXPECT_EQ(solvedRow[2], files().value("0_SD_malvet_pass_time", "string"));
    expectHourShown(solvedRow[3], files().value("0_SD_malvet_pass_hour", "string"));
    Box solved0 = boxOf(*list->rows[0]);
    solved0.w = 200;
    shell.send(tapAt(solved0));
    shell.send("accept");
    shell.send("wait 0.6");
    stage = shell.dump();
    board = readBoard(stage);
    ASSERT_TRUE(board);
    // No written cells are passed: the replay starts from the bare givens although the puzzle was
    // solved before.
    expectShows(*board, solvedId);
    EXPECT_EQ(board->level, "入门级");
    // The clock starts anew and does not take up the time of the first solve; 0.6 s of waiting
    // leave it at 0 or 1.
    EXPECT_LE(clockSeconds(board->clock), 1);
    EXPECT_EQ(files().value("SD_Game_Easy", "string"), pool);
    EXPECT_EQ(files().value("SD_Game_Easy_no_pass", "string"), unsolved);
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }

  {
    SCOPED_TRACE("third launch");
    Shell shell(dir_, 3);
    ASSERT_TRUE(shell.started());
    const std::string pool = files().value("SD_Game_Easy", "string");
    // The records button, like the level buttons, takes taps only once the update check has ended.
    shell.send("wait-tag 13/6");
    shell.send("tap-tag 13/6");
    json stage = shell.dump();
    ASSERT_FALSE(stage.is_null()) << shell.errors();
    // In this launch no board exists yet, so the replay has to create one, whereas the second
    // launch reused the board it had.
    EXPECT_FALSE(readBoard(stage)) << "a board before any game";
    std::optional<List> list = readList(stage);
    ASSERT_TRUE(list);
    Box solved0 = boxOf(*list->rows[0]);
    solved0.w = 200;
    shell.send(tapAt(solved0));
    shell.send("accept");
    shell.send("wait 0.6");
    stage = shell.dump();
    std::optional<Board> board = readBoard(stage);
    ASSERT_TRUE(board) << "no board for the replay";
    expectShows(*board, solvedId);
    EXPECT_EQ(board->level, "入门级");
    EXPECT_LE(clockSeconds(board->clock), 1);
    EXPECT_EQ(files().value("SD_Game_Easy", "string"), pool);
    // Opening a replay books nothing; only the solve of the first launch counts.
    EXPECT_EQ(files().number("SD_malvet_pass_count"), 1);
    // The replay had no move yet when the second launch quit: it was kept nowhere.
    EXPECT_EQ(files().number("SD_malvet_game_count"), 1);
    EXPECT_FALSE(files().stored("SD_kept_game"));
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
}

// The board's progress bar: its green rectangle among the board's own children.
const json* progressBar(const Board& board) {
  // Looks at direct children only, so a rectangle deeper in the tree is not taken for the bar. The
  // result points into the board's JSON and is valid only as long as that dump is.
  for (const json& c : (*board.node)["children"]) {
    if (c["kind"] == "rect") return &c;
  }
  return nullptr;
}

// The board's button with this tag, wherever its menu sits.
std::optional<Box> boardButton(const Board& board, int tag) {
  std::vector<const json*> buttons;
  // Gathers the buttons at every depth, because a button is a child of its menu and not of the
  // board.
  collect(*board.node, "button", buttons);
  for (const json* b : buttons) {
    if ((*b)["tag"] == tag) return boxOf(*b);
  }
  // No value when the tag is missing, so the caller can stop before tapping anywhere.
  return std::nullopt;
}

// The first game leaves 入门级 moves behind when the player goes home. An undo on the next board must
// not replay them, and that board must still count as won when it is full.
TEST_F(GameFlowEndToEndTest, ANewLevelAfterHomeOnTheResultPanelStartsWithNoHistoryAndCanBeWon) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  json stage = startLevel(shell, 0);
  ASSERT_FALSE(stage.is_null()) << shell.errors();
  // Nothing is solved yet, so the unsolved list is complete and only the dealt puzzle is missing
  // from the pool. One dump is enough and no earlier pool is needed.
  const int easyId = dealtFrom(files().value("SD_Game_Easy_no_pass", "string"), files().value("SD_Game_Easy", "string"));
  ASSERT_GE(easyId, 0);
  std::optional<Board> board = readBoard(stage);
  ASSERT_TRUE(board);
  fill(shell, *board, easyId);
  shell.send("wait 0.3");
  shell.send("decline");
  // Home on the result panel, then Normal on the main menu.
  shell.send("tap-tag 66/40");
  shell.send("wait 0.3");
  stage = startLevel(shell, 1);
  ASSERT_FALSE(stage.is_null()) << shell.errors();
  board = readBoard(stage);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->level, "进阶级");
  // Works as for the first level, since this is the first deal from the Normal pool.
  const int normalId =
      dealtFrom(files().value("SD_Game_Normal_no_pass", "string"), files().value("SD_Game_Normal", "string"));
  ASSERT_GE(normalId, 0);
  expectShows(*board, normalId, {}, 1);

  // Undo on the new board has nothing to take back.
  const std::optional<Box> undo = boardButton(*board, 34);
  ASSERT_TRUE(undo);
  shell.send(tapAt(*undo));
  stage = shell.dump();
  board = readBoard(stage);
  ASSERT_TRUE(board);
  // After the undo the cells must still be the bare givens of this puzzle, with no digit put in or
  // taken out by a move of the previous game.
  expectShows(*board, normalId, {}, 1);
  const json* bar = progressBar(*board);
  ASSERT_NE(bar, nullptr);
  // An empty board has a bar of width 0; an undo that counted a move of the old game would show
  // here.
  EXPECT_EQ((*bar)["rect"]["w"].get<double>(), 0.0);

  // The completed board is won and booked.
  fill(shell, *board, normalId, 81, 1);
  // Gives the program time to put up the result panel before the scene is read.
  shell.send("wait 0.3");
  stage = shell.dump();
  board = readBoard(stage);
  ASSERT_TRUE(board);
  for (int tag = 60; tag <= 66; ++tag) EXPECT_TRUE(board->tags.count(tag)) << "result panel node " << tag;
  // The second win of this test is stored under number 1, next to the first win under number 0,
  // with its own level and id.
  EXPECT_EQ(files().number("SD_malvet_pass_count"), 2);
  EXPECT_EQ(files().number("1_SD_malvet_pass_dif"), 1);
  EXPECT_EQ(files().number("1_SD_malvet_pass_id"), normalId);
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

}  // namespace
