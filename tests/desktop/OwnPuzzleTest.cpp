// A puzzle of the player's own in the real program, headless: entered by keys or pasted, refused when
// it has no solution or several, graded and played, saved and loaded after a relaunch, won, and
// replayed from the solved list.
#include <gtest/gtest.h>

#include <string>

#include "logic/GridSolver.h"
#include "logic/PuzzleTextCases.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace game_driver;

const std::string& kPuzzle = logic::kTablePuzzle;
const std::string& kSolution = logic::kTableSolution;
const std::string kOwnButton = "13/11";
const std::string kPlayButton = "74/73";

// The text without line breaks and spaces: a dialog breaks its lines where it must and drops the
// spaces there.
std::string unwrapped(std::string text) {
  std::erase(text, '\n');
  std::erase(text, ' ');
  return text;
}

// Every label's text, unwrapped.
void allTexts(const json& node, std::vector<std::string>& out) {
  if (node["kind"] == "label") out.push_back(unwrapped(node["text"]));
  for (const json& c : node["children"]) allTexts(c, out);
}

bool showsText(const json& stage, const std::string& text) {
  std::vector<std::string> texts;
  allTexts(stage, texts);
  for (const std::string& t : texts) {
    if (t.find(unwrapped(text)) != std::string::npos) return true;
  }
  return false;
}

// The givens the board shows as one line of 81, '.' for an open cell.
std::string givensOf(const Board& board) {
  std::string line;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) line += board.cells[x][y].given ? static_cast<char>('0' + board.cells[x][y].given) : '.';
  }
  return line;
}

// The digits the board shows written by hand, '.' for none.
std::string writtenOf(const Board& board) {
  std::string line;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) line += board.cells[x][y].written.empty() ? '.' : board.cells[x][y].written[0];
  }
  return line;
}

// The table's puzzle at its start: its givens, nothing written, graded Easy.
void expectFreshEasyPuzzle(const Board& board) {
  EXPECT_EQ(givensOf(board), kPuzzle);
  EXPECT_EQ(writtenOf(board), std::string(81, '.'));
  EXPECT_EQ(board.level, "入门级");
}

// Opens the entry board from the main menu.
std::optional<Board> openEntry(Shell& shell) {
  shell.send("wait-tag " + kOwnButton);
  shell.send("tap-tag " + kOwnButton);
  shell.send("wait 0.6");
  return readBoard(shell.dump());
}

// Writes digits of line (81, '.' skipped) into their cells: a tap on the cell, then the digit's key.
void typeDigits(Shell& shell, const Board& board, const std::string& line) {
  for (int i = 0; i < 81; ++i) {
    if (line[i] == '.') continue;
    shell.send(tapAt(board.cells[i % 9][i / 9].box));
    shell.send(std::string("key ") + line[i]);
  }
}

TEST(OwnPuzzleTest, GivensTypedInEntryModePlayAsAGradedPuzzle) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  Shell shell(temp.path(), 1);
  ASSERT_TRUE(shell.started());
  std::optional<Board> board = openEntry(shell);
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(board->level, "自定义");
  EXPECT_EQ(givensOf(*board), std::string(81, '.'));

  // A second 5 in the first row, typed and taken back again before Play.
  typeDigits(shell, *board, kPuzzle);
  shell.send(tapAt(board->cells[2][0].box));
  shell.send("key 5");
  board = readBoard(shell.dump());
  ASSERT_TRUE(board);
  EXPECT_EQ(writtenOf(*board).substr(0, 3), "535");
  shell.send(tapAt(board->cells[2][0].box));
  shell.send("key 0");
  shell.send("tap-tag " + kPlayButton);
  shell.send("wait 0.6");
  board = readBoard(shell.dump());
  ASSERT_TRUE(board) << shell.errors();
  expectFreshEasyPuzzle(*board);
  EXPECT_EQ(board->clock, "00:00");
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST(OwnPuzzleTest, PastedGridsWithNoOrSeveralSolutionsAreRefusedAndStayToEdit) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  Shell shell(temp.path(), 1);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(openEntry(shell)) << shell.errors();
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {kPuzzle.substr(0, 27) + std::string(54, '.'), "这道题不止一个解"},
      // No two givens clash, but the 1 at r1c3 leaves r1c3's true 4 no place.
      {"531" + kPuzzle.substr(3), "这道题无解"},
  };
  for (const auto& c : cases) {
    shell.send("clipboard " + c.text);
    shell.send("key ctrl+v");
    std::optional<Board> board = readBoard(shell.dump());
    ASSERT_TRUE(board);
    EXPECT_EQ(writtenOf(*board), c.text) << "the pasted givens are entered";
    shell.send("tap-tag " + kPlayButton);
    json stage = shell.dump();
    EXPECT_TRUE(showsText(stage, c.message)) << c.message;
    shell.send("accept");
    board = readBoard(shell.dump());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->level, "自定义") << "still entering after " << c.message;
    EXPECT_EQ(givensOf(*board), std::string(81, '.'));
  }
  // Text that is no puzzle is refused with the reader's reason, and what was entered stays.
  shell.send("clipboard 12345");
  shell.send("key ctrl+v");
  json stage = shell.dump();
  EXPECT_TRUE(showsText(stage, "这段文字读不出一道题：line 1: 5 cells, a row has 9"));
  shell.send("decline");
  std::optional<Board> board = readBoard(shell.dump());
  ASSERT_TRUE(board);
  EXPECT_EQ(writtenOf(*board), "531" + kPuzzle.substr(3));
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST(OwnPuzzleTest, PlayedKeptContinuedAfterARelaunchWonAndReplayed) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir = temp.path();
  Files files(dir / "data");
  const int firstOpen = static_cast<int>(kPuzzle.find('.'));
  {
    Shell shell(dir, 1);
    ASSERT_TRUE(shell.started());
    std::optional<Board> board = openEntry(shell);
    ASSERT_TRUE(board) << shell.errors();
    // Nine rows of nine, as printed in a newspaper's grid.
    shell.send("clipboard " + logic::tableRows(" ", "\\n"));
    shell.send("key ctrl+v");
    shell.send("tap-tag " + kPlayButton);
    shell.send("wait 0.2");
    board = readBoard(shell.dump());
    ASSERT_TRUE(board);
    ASSERT_EQ(givensOf(*board), kPuzzle);
    shell.send(tapAt(board->cells[firstOpen % 9][firstOpen / 9].box));
    shell.send(std::string("key ") + kSolution[firstOpen]);
    shell.send("key ctrl+c");
    // Quitting keeps the game in progress, givens and all.
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
  EXPECT_EQ(files.value("SD_kept_game", "bool"), "1");
  EXPECT_EQ(files.value("SD_kept_game_givens", "string"), kPuzzle);
  EXPECT_EQ(files.number("SD_kept_game_id"), -1);
  EXPECT_EQ(files.number("SD_kept_game_dif"), 0);

  // The next launch: Continue brings the puzzle of one's own back.
  Shell shell(dir, 2);
  ASSERT_TRUE(shell.started());
  shell.send("wait-tag 13/16");
  shell.send("tap-tag 13/16");
  shell.send("wait 0.6");
  std::optional<Board> board = readBoard(shell.dump());
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(givensOf(*board), kPuzzle);
  EXPECT_EQ(board->level, "入门级");
  std::string written = std::string(81, '.');
  written[firstOpen] = kSolution[firstOpen];
  EXPECT_EQ(writtenOf(*board), written);

  // Every other open cell, and the game is won.
  std::string rest;
  for (int i = 0; i < 81; ++i) rest += kPuzzle[i] == '.' && i != firstOpen ? kSolution[i] : '.';
  typeDigits(shell, *board, rest);
  shell.send("wait 0.5");
  json won = shell.dump();
  ASSERT_NE(findTag(won, 60), nullptr) << "the result panel";
  EXPECT_FALSE(files.stored("SD_kept_game")) << "a won game is still kept";
  EXPECT_EQ(files.number("SD_malvet_pass_count"), 1);
  EXPECT_EQ(files.value("0_SD_malvet_pass_givens", "string"), kPuzzle);

  // The rating prompt that a win brings, Home, the solved list, and the puzzle plays again.
  shell.send("decline");
  shell.send("tap-tag 66/40");
  shell.send("wait 0.6");
  shell.send("wait-tag 13/6");
  shell.send("tap-tag 13/6");
  shell.send("wait 0.6");
  ASSERT_EQ(chooseFirstRecord(shell), 1u) << shell.errors();
  board = readBoard(shell.dump());
  ASSERT_TRUE(board) << shell.errors();
  expectFreshEasyPuzzle(*board);
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

}  // namespace

namespace {

TEST(OwnPuzzleFromTheCommandLine, APuzzleGivenOrInAFileOpensOnTheBoardAfterTheLaunchCheck) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path file = fs::path(temp.path()) / "newspaper.txt";
  {
    std::ofstream out(file);
    out << "# Saturday's puzzle\r\n" << logic::tableDrawnGrid("------+-------+------");
  }
  const std::vector<std::string> ways[] = {{"--puzzle", kPuzzle}, {file.string()}};
  int run = 0;
  for (const std::vector<std::string>& flags : ways) {
    Shell shell(temp.path(), ++run, flags);
    ASSERT_TRUE(shell.started());
    // The main menu takes taps once the launch check has ended; the board comes over it then.
    shell.send("wait-tag 53/36");
    shell.send("wait 0.6");
    std::optional<Board> board = readBoard(shell.dump());
    ASSERT_TRUE(board) << shell.errors();
    expectFreshEasyPuzzle(*board);
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
}

TEST(OwnPuzzleFromTheCommandLine, APuzzleThatCannotBePlayedIsRefusedWithTheReason) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const struct {
    std::vector<std::string> flags;
    std::string message;
  } cases[] = {
      {{"--puzzle", kPuzzle.substr(0, 40) + "a" + kPuzzle.substr(41)}, SUDOKU_PROGRAM ": --puzzle: r5c5: 'a' is not a digit\n"},
      {{"--puzzle", kPuzzle.substr(0, 27) + std::string(54, '.')}, SUDOKU_PROGRAM ": --puzzle: more than one solution\n"},
      {{"--puzzle", "531" + kPuzzle.substr(3)}, SUDOKU_PROGRAM ": --puzzle: no solution\n"},
      {{(fs::path(temp.path()) / "missing.txt").string()},
       SUDOKU_PROGRAM ": " + (fs::path(temp.path()) / "missing.txt").string() + ": cannot read it\n"},
  };
  int run = 0;
  for (const auto& c : cases) {
    Shell shell(temp.path(), ++run, c.flags);
    ASSERT_TRUE(shell.started());
    EXPECT_EQ(shell.waitExit(), 1) << c.message;
    EXPECT_EQ(shell.errors(), c.message);
  }
}

}  // namespace
