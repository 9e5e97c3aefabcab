// The game in progress is kept on every way out of a run, and the next launch's Continue brings it
// back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace game_driver;

// How the first run ends: leave ends it and returns what counts as its exit code (0 when clean).
struct ExitPath {
  const char* name;
  std::function<int(Shell&)> leave;
};

void PrintTo(const ExitPath& path, std::ostream* out) { *out << path.name; }

int quitScript(Shell& shell) { return shell.quit(); }

int gameExit(Shell& shell) {
  // Home keeps the board and its game; the Back key twice on the menu asks the host to quit, and
  // the host asks the player first.
  shell.send("tap-tag 53/36");
  shell.send("wait 0.6");
  shell.send("key escape");
  shell.send("key escape");
  shell.send("accept");
  return shell.waitExit();
}

int stopSignal(Shell& shell, int sig) {
  // The run is busy with frames when the signal comes, as a game mostly is.
  shell.dump();
  shell.send("wait 60");
  return shell.signalAndWait(sig);
}

int backgroundThenKilled(Shell& shell) {
  shell.send("background");
  shell.dump();
  // Killed without a chance to clean up, as a phone may stop a background app.
  shell.signalAndWait(SIGKILL);
  return 0;
}

const ExitPath kPaths[] = {
    {"EndOfScript", quitScript},
    {"GameAsksToExit", gameExit},
    {"Sigterm", [](Shell& shell) { return stopSignal(shell, SIGTERM); }},
    {"Sigint", [](Shell& shell) { return stopSignal(shell, SIGINT); }},
    {"BackgroundThenKilled", backgroundThenKilled},
};

class Autosave : public ::testing::TestWithParam<ExitPath> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }

  TempFolder temp_;
  fs::path dir_;
};

// The first open cell in grid order.
bool firstOpen(const Board& board, int& x, int& y) {
  for (x = 0; x < 9; ++x) {
    for (y = 0; y < 9; ++y) {
      if (board.cells[x][y].given == 0) return true;
    }
  }
  return false;
}

TEST_P(Autosave, GameInProgressIsKeptOnTheWayOutAndContinuesAtTheNextLaunch) {
  Files files(dir_ / "data");
  int x = 0, y = 0;
  std::string level;
  {
    Shell shell(dir_, 1);
    ASSERT_TRUE(shell.started());
    shell.send("wait 1");
    std::optional<Board> board = readBoard(startLevel(shell, 0));
    ASSERT_TRUE(board) << shell.errors();
    ASSERT_TRUE(firstOpen(*board, x, y));
    shell.send(tapAt(board->cells[x][y].box));
    shell.send("tap-tag 52/18");  // digit 7
    shell.send("wait 2.1");
    board = readBoard(shell.dump());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->cells[x][y].written, "7");
    level = board->level;
    EXPECT_FALSE(files.stored("SD_kept_game")) << "kept before the run ended";
    EXPECT_EQ(GetParam().leave(shell), 0) << shell.errors();
  }

  EXPECT_EQ(files.value("SD_kept_game", "bool"), "1");
  EXPECT_FALSE(files.stored("SD_malvet_game_count")) << "the saved-games list is the player's own";
  EXPECT_GE(files.number("SD_kept_game_used_time"), 2);
  const std::string row = files.value("SD_kept_game_row_" + std::to_string(x), "string");
  std::vector<std::string> fields;
  std::stringstream text(row);
  for (std::string f; std::getline(text, f, ',');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 9u) << row;
  EXPECT_EQ(fields[y], "7") << row;

  // The next launch: Continue on the main menu, and the game is back with its clock.
  Shell shell(dir_, 2);
  ASSERT_TRUE(shell.started());
  shell.send("wait-tag 13/16");
  shell.send("tap-tag 13/16");
  shell.send("wait 0.6");
  std::optional<Board> board = readBoard(shell.dump());
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(board->cells[x][y].written, "7");
  EXPECT_EQ(board->level, level);
  EXPECT_GE(clockSeconds(board->clock), 2);
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

INSTANTIATE_TEST_SUITE_P(ExitPaths, Autosave, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutosaveWithoutAGame, NothingIsSavedWhenNoGameWasStarted) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  {
    Shell shell(fs::path(temp.path()), 1);
    ASSERT_TRUE(shell.started());
    shell.send("wait 1");
    shell.send("background");
    shell.send("foreground");
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
  EXPECT_FALSE(Files(fs::path(temp.path()) / "data").stored("SD_malvet_game_count"));
  EXPECT_FALSE(Files(fs::path(temp.path()) / "data").stored("SD_kept_game"));
}

TEST(AutosaveWithoutAMove, ADealtGameWithoutAMoveIsKeptNowhereAndOffersNoContinue) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());
  {
    Shell shell(dir, 1);
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(readBoard(startLevel(shell, 0))) << shell.errors();
    shell.send("wait 1.5");
    shell.send("background");
    shell.send("foreground");
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
  Files files(dir / "data");
  EXPECT_FALSE(files.stored("SD_kept_game"));
  EXPECT_FALSE(files.stored("SD_malvet_game_count"));

  Shell shell(dir, 2);
  ASSERT_TRUE(shell.started());
  shell.send("wait-tag 13/0");
  json stage = shell.dump();
  const json* menu = findTag(stage, 13);
  ASSERT_NE(menu, nullptr);
  const json* resume = childWithTag(*menu, 16);
  ASSERT_NE(resume, nullptr);
  EXPECT_FALSE((*resume)["visible"].get<bool>()) << "Continue offered with nothing to continue";
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

TEST(AutosaveAcrossLaunches, FiveLaunchesWithMovesKeepOneSlotAndLeaveTheSavedGamesList) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());
  Files files(dir / "data");
  int savedBefore = -1;
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE("launch " + std::to_string(run));
    Shell shell(dir, run);
    ASSERT_TRUE(shell.started());
    std::optional<Board> board = readBoard(startLevel(shell, run % 5));
    ASSERT_TRUE(board) << shell.errors();
    int x = 0, y = 0;
    ASSERT_TRUE(firstOpen(*board, x, y));
    shell.send(tapAt(board->cells[x][y].box));
    shell.send("tap-tag 52/18");
    if (run == 1) {
      // One game saved by hand, which the lists keep as the player left it.
      shell.send("tap-tag 53/37");
      shell.send("tap-tag 54/48");
      shell.send("accept");
      shell.send("tap-tag 54/46");
    }
    shell.dump();
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
    if (run == 1) savedBefore = files.number("SD_malvet_game_count");
    EXPECT_EQ(files.number("SD_kept_game_dif"), run % 5);
    EXPECT_EQ(files.number("SD_malvet_game_count"), savedBefore) << "the way out added to the saved-games list";
  }
  EXPECT_EQ(savedBefore, 1);
  EXPECT_EQ(files.keysOfRecord(1, ""), 0) << "no second saved game";
}

}  // namespace
