// The hint in the real program, driven headless by a script: a wrong digit is pointed out first and
// erased, then the next placement is shown and written, undo takes it back, the Back key closes an
// open card without ending the game, and other keys close it before they act; hint after hint no
// step is shown twice, until undo takes back the move a hint led to.
#include <gtest/gtest.h>

#include <string>

#include "logic/GridSolver.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace game_driver;

// Tags of the hint: the card node on the board and, inside it, the card, its text lines, the marked
// cell and the digit it fills in.
constexpr int kHintCard = 72;
constexpr int kCard = 73;
constexpr int kCardTextLine = 82;
constexpr int kTargetCell = 77;
constexpr int kPlacedDigit = 81;

void collectTagged(const json& node, int tag, std::vector<const json*>& out) {
  if (node["tag"] == tag) out.push_back(&node);
  for (const json& c : node["children"]) collectTagged(c, tag, out);
}

const json* firstTagged(const json& node, int tag) {
  std::vector<const json*> found;
  collectTagged(node, tag, found);
  return found.empty() ? nullptr : found.front();
}

// The cell of the board whose box holds the centre of the node, or {-1, -1}.
std::pair<int, int> cellUnder(const Board& board, const json& node) {
  const Box b = boxOf(node);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const Box& c = board.cells[x][y].box;
      if (b.midX() > c.x && b.midX() < c.x + c.w && b.midY() > c.y && b.midY() < c.y + c.h) return {x, y};
    }
  }
  return {-1, -1};
}

// The board on the stage as it is now (stage keeps the dump its nodes point into); no board when the
// program stopped.
Board boardNow(Shell& shell, json& stage) {
  stage = shell.dump();
  std::optional<Board> board = stage.is_object() ? readBoard(stage) : std::nullopt;
  return board ? *board : Board{};
}

const json* hintCard(const Board& board) { return childWithTag(*board.node, kHintCard); }

// The card's explanation as shown, lines joined; "" with no card.
std::string cardText(const Board& board) {
  const json* card = hintCard(board);
  if (card == nullptr) return "";
  std::vector<const json*> lines;
  collectTagged(*card, kCardTextLine, lines);
  std::string text;
  for (const json* line : lines) text += (*line)["text"].get<std::string>();
  return text;
}

// One hint pressed through with H to its digit, or closed with Escape when the nudge of step
// steps + 1 shows: the texts of its steps' pattern pages, in order.
std::vector<std::string> patternsOfOneHint(Shell& shell, json& stage, std::size_t steps = 100) {
  std::vector<std::string> patterns;
  for (int presses = 0; presses < 200; ++presses) {
    shell.send("key h");
    const Board board = boardNow(shell, stage);
    if (board.node == nullptr || hintCard(board) == nullptr) return patterns;
    const std::string text = cardText(board);
    // A nudge names where to look; the pages after it are the pattern's (a long one may take
    // several pages of the card).
    if (text.rfind("看", 0) == 0) {
      if (patterns.size() == steps) {
        shell.send("key escape");
        return patterns;
      }
      patterns.push_back("");
    } else if (!patterns.empty()) {
      patterns.back() += text;
    }
  }
  return patterns;
}

// The program started headless on a fresh data folder.
class HintFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(shell.started());
  }
  TempFolder temp_;
  Shell shell{temp_.path(), 1};
  json stage;
};

TEST_F(HintFlowTest, AWrongDigitComesFirstThenAStepIsShownAppliedAndUndone) {
  auto now = [this] { return boardNow(shell, stage); };
  shell.send("wait 1");
  // The first key release after launch is ignored by the game; this one arms its Back key.
  shell.send("key back");
  stage = startLevel(shell, 0);
  Board board = stage.is_object() ? readBoard(stage).value_or(Board{}) : Board{};
  ASSERT_NE(board.node, nullptr) << shell.errors();

  logic::Grid givens{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) givens[y * 9 + x] = static_cast<std::uint8_t>(board.cells[x][y].given);
  }
  logic::Grid solution{};
  ASSERT_EQ(logic::GridSolver::countSolutions(givens, 2, &solution), 1);
  auto answer = [&solution](int x, int y) { return static_cast<int>(solution[y * 9 + x]); };

  // A wrong digit in the last open cell, so the next placement is somewhere else most of the time.
  int wx = -1, wy = -1;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (board.cells[x][y].given == 0) wx = x, wy = y;
    }
  }
  ASSERT_NE(wx, -1);
  const int wrong = answer(wx, wy) % 9 + 1;
  shell.send(tapAt(board.cells[wx][wy].box));
  shell.send("tap-tag 52/" + std::to_string(wrong + 11));
  shell.send("key h");
  board = now();
  const json* card = hintCard(board);
  ASSERT_NE(card, nullptr) << "the H key shows no hint";
  const json* marked = firstTagged(*card, kTargetCell);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(cellUnder(board, *marked), std::make_pair(wx, wy));
  const std::string text = cardText(board);
  const std::string cellName = "r" + std::to_string(wy + 1) + "c" + std::to_string(wx + 1);
  EXPECT_NE(text.find(cellName), std::string::npos) << text;

  // Escape, the phone's Back key, closes the card and leaves the game running.
  shell.send("key escape");
  board = now();
  ASSERT_NE(board.node, nullptr) << "Back with a card open ended the game: " << shell.errors();
  EXPECT_EQ(hintCard(board), nullptr);
  EXPECT_EQ(board.cells[wx][wy].written, std::to_string(wrong));

  // Asking twice: the wrong digit again, then it is erased.
  shell.send("key h");
  shell.send("key h");
  board = now();
  EXPECT_EQ(hintCard(board), nullptr);
  EXPECT_EQ(board.cells[wx][wy].written, "");

  // The arrows go on from the cell the hint changed, as they do after a digit key: the first
  // arrow moves to its open neighbour instead of jumping back to the top-left cell.
  const struct { const char* key; int dx, dy; } kArrows[] = {{"left", -1, 0}, {"up", 0, -1}};
  for (const auto& arrow : kArrows) {
    const int nx = wx + arrow.dx, ny = wy + arrow.dy;
    if (nx < 0 || ny < 0 || (nx == 0 && ny == 0) || board.cells[nx][ny].given != 0) continue;
    shell.send(std::string("key ") + arrow.key);
    shell.send("key " + std::to_string(answer(nx, ny)));
    board = now();
    EXPECT_EQ(board.cells[nx][ny].written, std::to_string(answer(nx, ny))) << "the arrow went " << arrow.key;
    shell.send("key ctrl+z");
    EXPECT_EQ(now().cells[nx][ny].written, "");
    break;
  }

  // H goes a stage further each time: the nudge, the pattern, until the digit shows.
  const json* digit = nullptr;
  for (int asks = 0; asks < 20 && digit == nullptr; ++asks) {
    shell.send("key h");
    board = now();
    card = hintCard(board);
    ASSERT_NE(card, nullptr);
    digit = firstTagged(*card, kPlacedDigit);
  }
  marked = firstTagged(*card, kTargetCell);
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(digit, nullptr);
  const auto [tx, ty] = cellUnder(board, *marked);
  ASSERT_NE(tx, -1);
  EXPECT_EQ(board.cells[tx][ty].written, "");
  EXPECT_EQ((*digit)["text"], std::to_string(answer(tx, ty)));

  // A tap on the card writes the digit; undo takes it back.
  shell.send("tap-tag " + std::to_string(kHintCard) + "/" + std::to_string(kCard));
  board = now();
  EXPECT_EQ(hintCard(board), nullptr);
  EXPECT_EQ(board.cells[tx][ty].written, std::to_string(answer(tx, ty)));
  shell.send("tap-tag 34");
  board = now();
  EXPECT_EQ(board.cells[tx][ty].written, "");

  // Another board key closes the card and then does its own work: P reaches the pencil button the
  // card lay over.
  shell.send("key h");
  shell.send("key p");
  board = now();
  EXPECT_EQ(hintCard(board), nullptr);
  const json* pencilLight = childWithTag(*board.node, 5);
  ASSERT_NE(pencilLight, nullptr);
  EXPECT_EQ((*pencilLight)["visible"], true);
  EXPECT_EQ(board.cells[tx][ty].written, "");

  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

// Starts a Crazy game and presses hint after hint through to its digit, each pattern page new,
// until a hint takes a step before its digit; that hint's pattern texts (empty when none does).
std::vector<std::string> firstHintOfSeveralSteps(Shell& shell, json& stage) {
  shell.send("wait 1");
  stage = startLevel(shell, 4);
  EXPECT_TRUE(stage.is_object() && readBoard(stage)) << shell.errors();
  std::vector<std::string> seen;
  for (int hints = 0; hints < 60; ++hints) {
    const std::vector<std::string> last = patternsOfOneHint(shell, stage);
    EXPECT_FALSE(last.empty()) << "hint " << hints << " showed no step: " << shell.errors();
    if (last.empty()) return {};
    for (const std::string& pattern : last) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), pattern), 0) << "shown again: " << pattern;
      seen.push_back(pattern);
    }
    if (last.size() > 1) return last;
  }
  ADD_FAILURE() << "no hint took a step before its digit";
  return {};
}

TEST_F(HintFlowTest, HintsGoOnFromWhatTheyShowedUntilTheMoveTheyLedToIsUndone) {
  const std::vector<std::string> last = firstHintOfSeveralSteps(shell, stage);
  ASSERT_GT(last.size(), 1u);

  // Undoing the digit it led to brings the hint back; its first step seen and the card closed, the
  // next hint goes on from the second step.
  shell.send("key ctrl+z");
  EXPECT_EQ(patternsOfOneHint(shell, stage, 1), std::vector<std::string>{last[0]});
  const std::vector<std::string> rest(last.begin() + 1, last.end());
  EXPECT_EQ(patternsOfOneHint(shell, stage), rest);
  shell.send("key ctrl+z");
  EXPECT_EQ(patternsOfOneHint(shell, stage), last);
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST_F(HintFlowTest, WhatAHintShowedIsSavedWithTheGameAndGoesOnAfterTheNextLaunch) {
  const std::vector<std::string> last = firstHintOfSeveralSteps(shell, stage);
  ASSERT_GT(last.size(), 1u);
  shell.send("key ctrl+z");
  EXPECT_EQ(patternsOfOneHint(shell, stage, 1), std::vector<std::string>{last[0]});
  // Quitting keeps the game in progress, with what its hints showed.
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
  EXPECT_FALSE(Files(fs::path(temp_.path()) / "data").value("SD_kept_game_hint_known", "string").empty());

  // The next launch's Continue brings it back.
  Shell next(temp_.path(), 2);
  ASSERT_TRUE(next.started());
  next.send("wait-tag 13/16");
  next.send("tap-tag 13/16");
  next.send("wait 0.6");
  const std::vector<std::string> rest(last.begin() + 1, last.end());
  EXPECT_EQ(patternsOfOneHint(next, stage), rest);
  EXPECT_EQ(next.quit(), 0) << next.errors();
}

}  // namespace
