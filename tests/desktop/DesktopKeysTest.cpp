// The desktop keys, played through the script language on the real program: arrows, digits, erase,
// pencil mode, undo and redo on the board, and Enter, Escape and Backspace around the host's dialogs.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace game_driver;

// The first open cell (x, y) in reading order whose left neighbour is open too, with x > 1 and
// y > 0, so arrows in both directions are needed to reach it.
std::pair<int, int> openPairTarget(const Board& board) {
  for (int y = 1; y < 9; ++y) {
    for (int x = 2; x < 9; ++x) {
      if (board.cells[x][y].given == 0 && board.cells[x - 1][y].given == 0) return {x, y};
    }
  }
  return {-1, -1};
}

// The first cell in reading order without a given, and the next one to its right in the same row.
std::pair<int, int> firstOpenCell(const Board& board) {
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (board.cells[x][y].given == 0 && board.cells[x][y].written.empty()) return {x, y};
    }
  }
  return {-1, -1};
}

bool visibleChild(const Board& board, int tag) {
  const json* child = childWithTag(*board.node, tag);
  return child != nullptr && (*child)["visible"] == true;
}

class DesktopKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }

  // Starts an Easy game and returns the board as dealt.
  Board startEasy(Shell& shell) {
    shell.send("wait 1");
    stage_ = startLevel(shell, 0);
    std::optional<Board> board = readBoard(stage_);
    EXPECT_TRUE(board) << shell.errors();
    return board ? *board : Board{};
  }

  // The board as it is now; its node stays valid until the next call.
  Board now(Shell& shell) {
    stage_ = shell.dump();
    std::optional<Board> board = readBoard(stage_);
    EXPECT_TRUE(board) << shell.errors();
    return board ? *board : Board{};
  }

  static void repeat(Shell& shell, const std::string& key, int times) {
    for (int i = 0; i < times; ++i) shell.send("key " + key);
  }

  TempFolder temp_;
  fs::path dir_;
  json stage_;
};

TEST_F(DesktopKeysTest, ArrowsSelectAndDigitKeysWriteEraseUndoAndRedo) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  Board board = startEasy(shell);
  const auto [tx, ty] = openPairTarget(board);
  ASSERT_GE(tx, 0) << "no two open cells side by side";

  // The first arrow selects the top-left cell; the others walk from there.
  shell.send("key right");
  repeat(shell, "right", tx);
  repeat(shell, "down", ty);
  shell.send("key 5");
  board = now(shell);
  EXPECT_EQ(board.cells[tx][ty].written, "5");
  EXPECT_EQ(board.cells[tx - 1][ty].written, "");

  // The pad drops the selection after a digit; the next arrow moves on from the cell written.
  shell.send("key left");
  shell.send("key kp6");
  board = now(shell);
  EXPECT_EQ(board.cells[tx - 1][ty].written, "6");
  EXPECT_EQ(board.cells[tx][ty].written, "5");

  // Backspace erases the selected cell as the eraser does; undo and both redo keys follow it.
  shell.send("key right");
  shell.send("key backspace");
  EXPECT_EQ(now(shell).cells[tx][ty].written, "");
  shell.send("key ctrl+z");
  EXPECT_EQ(now(shell).cells[tx][ty].written, "5");
  shell.send("key ctrl+y");
  EXPECT_EQ(now(shell).cells[tx][ty].written, "");
  shell.send("key ctrl+z");
  shell.send("key ctrl+z");
  board = now(shell);
  EXPECT_EQ(board.cells[tx][ty].written, "5");
  EXPECT_EQ(board.cells[tx - 1][ty].written, "") << "the second undo takes the 6 back";
  shell.send("key ctrl+shift+z");
  EXPECT_EQ(now(shell).cells[tx - 1][ty].written, "6");

  // Delete and 0 erase too.
  shell.send(tapAt(board.cells[tx - 1][ty].box));
  shell.send("key delete");
  shell.send(tapAt(board.cells[tx][ty].box));
  shell.send("key 0");
  board = now(shell);
  EXPECT_EQ(board.cells[tx - 1][ty].written, "");
  EXPECT_EQ(board.cells[tx][ty].written, "");
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopKeysTest, PencilKeyTogglesMarksAndArrowsPassOverFilledCellsInPencilMode) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  Board board = startEasy(shell);
  const auto [px, py] = firstOpenCell(board);
  ASSERT_GE(px, 0);
  int qx = px + 1;
  while (qx < 9 && board.cells[qx][py].given != 0) ++qx;
  ASSERT_LT(qx, 9) << "the first open row has a single open cell";

  shell.send("key p");
  board = now(shell);
  EXPECT_TRUE(visibleChild(board, 5)) << "the pencil indicator";
  // In pencil mode the first arrow goes to the first cell that can hold marks.
  shell.send("key down");
  shell.send("key 3");
  shell.send("key 7");
  EXPECT_EQ(now(shell).cells[px][py].marks, (std::set<int>{3, 7}));
  shell.send("key 3");
  EXPECT_EQ(now(shell).cells[px][py].marks, (std::set<int>{7}));
  shell.send("key right");
  shell.send("key 1");
  board = now(shell);
  EXPECT_EQ(board.cells[qx][py].marks, (std::set<int>{1}));
  EXPECT_EQ(board.cells[qx][py].written, "") << "a mark is not a digit";

  // Out of pencil mode no cell is selected, so a digit key latches that pad button, and arrows
  // (a tap would write the latched digit) do nothing.
  shell.send("key p");
  shell.send("key 4");
  shell.send("key right");
  board = now(shell);
  EXPECT_FALSE(visibleChild(board, 5));
  EXPECT_TRUE(visibleChild(board, 21 + 3)) << "digit 4 latched";
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board.cells[x][y].written, "") << x << "," << y;
  }
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopKeysTest, EnterAcceptsAndEscapeCancelsTheHostDialogWithoutReachingTheGame) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  startEasy(shell);
  Files files(dir_ / "data");
  shell.send("tap-tag 53/37");
  shell.send("tap-tag 54/48");
  shell.send("key escape");
  json stage = shell.dump();
  EXPECT_EQ(childWithTag(stage, 10004), nullptr) << "the save question is still up";
  EXPECT_FALSE(files.stored("SD_malvet_game_count")) << "cancelled, yet saved";

  shell.send("tap-tag 54/48");
  shell.send("key enter");
  shell.dump();
  EXPECT_EQ(files.number("SD_malvet_game_count"), 1);
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopKeysTest, BackspaceNeverEndsTheRunAndEscapeOnTheMenuAsksFirst) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  shell.send("wait 0.5");
  repeat(shell, "backspace", 3);
  ASSERT_FALSE(shell.dump().is_null()) << "Backspace ended the run";
  repeat(shell, "escape", 2);
  json stage = shell.dump();
  ASSERT_FALSE(stage.is_null()) << "Escape ended the run without asking";
  ASSERT_NE(childWithTag(stage, 10004), nullptr) << "no quit question";
  shell.send("key escape");
  stage = shell.dump();
  ASSERT_FALSE(stage.is_null()) << "No ended the run";
  EXPECT_EQ(childWithTag(stage, 10004), nullptr);
  shell.send("key escape");
  shell.send("key enter");
  EXPECT_EQ(shell.waitExit(), 0) << shell.errors();
}

// The keys players try beyond the first set: the same folder and board reading, and a look at
// whether a node shows.
class DesktopNewKeysTest : public DesktopKeysTest {
 protected:
  static bool visible(const json* node) { return node != nullptr && (*node)["visible"] == true; }
};

std::pair<int, int> firstOpen(const Board& board) {
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (board.cells[x][y].given == 0) return {x, y};
    }
  }
  return {-1, -1};
}

TEST_F(DesktopNewKeysTest, EscapeOnTheBoardClosesTheHintThenLetsGoOfTheDigitThenDropsTheSelection) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(readBoard(startLevel(shell, 0))) << shell.errors();
  Board board = now(shell);
  const auto [x, y] = firstOpen(board);
  ASSERT_GE(x, 0);

  // The hint card goes first; the selection under it stays.
  shell.send(tapAt(board.cells[x][y].box));
  shell.send("key h");
  board = now(shell);
  ASSERT_NE(findTag(*board.node, 72), nullptr) << "no hint card";
  shell.send("key escape");
  board = now(shell);
  EXPECT_EQ(findTag(*board.node, 72), nullptr) << "the hint card is still open";
  // The cell is still selected: a digit goes into it.
  shell.send("key 4");
  EXPECT_EQ(now(shell).cells[x][y].written, "4");

  // A latched digit is let go of.
  shell.send("key 6");
  board = now(shell);
  ASSERT_TRUE(visible(childWithTag(*board.node, 21 + 5))) << "digit 6 not latched";
  shell.send("key escape");
  board = now(shell);
  EXPECT_FALSE(visible(childWithTag(*board.node, 21 + 5))) << "Escape kept the latched digit";

  // The selection is dropped: the next digit latches instead of writing.
  shell.send("key right");
  shell.send("key escape");
  shell.send("key 2");
  board = now(shell);
  EXPECT_TRUE(visible(childWithTag(*board.node, 21 + 1))) << "the selection was still there";
  shell.send("key escape");

  // With nothing left to take back, Escape is the Back key, which asks the host (the menu lets the
  // first Back key pass) and the player stays.
  shell.send("key escape");
  shell.send("key escape");
  json stage = shell.dump();
  ASSERT_NE(childWithTag(stage, 10004), nullptr) << "no quit question";
  shell.send("decline");
  board = now(shell);
  EXPECT_EQ(board.cells[x][y].written, "4") << "the game is gone";
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopNewKeysTest, CtrlDigitsToggleMarksOfTheSelectedCellWhateverTheMode) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(readBoard(startLevel(shell, 0))) << shell.errors();
  Board board = now(shell);
  const auto [x, y] = firstOpen(board);
  ASSERT_GE(x, 0);
  int x2 = x + 1;
  while (x2 < 9 && board.cells[x2][y].given != 0) ++x2;
  ASSERT_LT(x2, 9);

  shell.send(tapAt(board.cells[x][y].box));
  shell.send("key ctrl+3");
  shell.send("key ctrl+7");
  board = now(shell);
  EXPECT_EQ(board.cells[x][y].marks, (std::set<int>{3, 7}));
  EXPECT_FALSE(visible(childWithTag(*board.node, 5))) << "Ctrl+digit switched pencil mode on";
  shell.send("key ctrl+3");
  EXPECT_EQ(now(shell).cells[x][y].marks, (std::set<int>{7}));

  // In pencil mode the same keys do the same.
  shell.send("key p");
  shell.send(tapAt(board.cells[x2][y].box));
  shell.send("key ctrl+1");
  board = now(shell);
  EXPECT_EQ(board.cells[x2][y].marks, (std::set<int>{1}));
  EXPECT_EQ(board.cells[x2][y].written, "");

  // A cell with a digit keeps it: no mark, no erase.
  shell.send("key p");
  shell.send(tapAt(board.cells[x2][y].box));
  shell.send("key 5");
  shell.send(tapAt(board.cells[x2][y].box));
  shell.send("key ctrl+2");
  board = now(shell);
  EXPECT_EQ(board.cells[x2][y].written, "5");
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopNewKeysTest, CtrlNAsksAsALevelButtonDoesAndDealsTheSameLevel) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(readBoard(startLevel(shell, 1))) << shell.errors();
  Board board = now(shell);
  const std::string level = board.level;
  const auto [x, y] = firstOpen(board);
  shell.send(tapAt(board.cells[x][y].box));
  shell.send("key 4");
  shell.send("key ctrl+n");
  json stage = shell.dump();
  ASSERT_NE(childWithTag(stage, 10004), nullptr) << "no question before the new game";
  shell.send("key escape");
  EXPECT_EQ(now(shell).cells[x][y].written, "4") << "No dealt a new game";
  shell.send("key ctrl+n");
  shell.send("key enter");
  shell.send("wait 0.3");
  board = now(shell);
  EXPECT_EQ(board.level, level);
  EXPECT_EQ(board.cells[x][y].written, "") << "Yes kept the old game";
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopNewKeysTest, F1AndQuestionMarkShowTheKeyCardWhichEscapeOrAClickCloses) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  shell.send("wait-tag 13/0");
  struct Case {
    const char* key;
    const char* close;
  };
  const Case cases[] = {{"f1", "key escape"}, {"?", "tap 320 480"}, {"f1", "tap 10 10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " then " + c.close);
    shell.send(std::string("key ") + c.key);
    json stage = shell.dump();
    const json* card = childWithTag(stage, 10005);
    ASSERT_NE(card, nullptr) << "no key card";
    EXPECT_EQ((*card)["kind"], "keycard");
    shell.send(c.close);
    stage = shell.dump();
    EXPECT_EQ(childWithTag(stage, 10005), nullptr) << "the key card is still open";
    EXPECT_EQ(childWithTag(stage, 10004), nullptr) << "closing the card reached the game";
  }
  // The click that closed the card reached nothing under it: no level was dealt.
  EXPECT_FALSE(readBoard(shell.dump()));
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(DesktopNewKeysTest, Resting0Point6SecondsOnAToolShowsItsNameUntilThePointerMoves) {
  Shell shell(dir_, 1);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(readBoard(startLevel(shell, 0))) << shell.errors();
  Board board = now(shell);
  struct Case {
    int tag;
    const char* name;
  };
  const Case cases[] = {{30, "铅笔"}, {32, "填满所有标记"}, {31, "清除所有标记"}, {33, "橡皮擦"},
                        {70, "提示"}, {34, "撤销"},       {35, "重做"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json* tool = findTag(*board.node, c.tag);
    ASSERT_NE(tool, nullptr);
    const Box box = boxOf(*tool);
    char hover[64];
    std::snprintf(hover, sizeof hover, "hover %.1f %.1f", box.midX(), box.midY());
    shell.send(hover);
    shell.send("wait 0.4");
    json stage = shell.dump();
    const json* tip = childWithTag(stage, 9999);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(visible(tip)) << "shown before 0.6 s";
    shell.send("wait 0.3");
    stage = shell.dump();
    tip = childWithTag(stage, 9999);
    ASSERT_TRUE(visible(tip)) << "not shown after 0.6 s";
    std::vector<const json*> labels;
    collect(*tip, "label", labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ((*labels[0])["text"], c.name);
    shell.send("hover 5 500");
    stage = shell.dump();
    EXPECT_EQ(childWithTag(stage, 9999), nullptr) << "the tooltip outlived the pointer";
    board = now(shell);
  }
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

}  // namespace
