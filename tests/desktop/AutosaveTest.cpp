// The game in progress is saved on every way out of a run, and the next launch loads it back.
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
  // Home keeps the board and its game; the Back key twice on the menu asks the host to quit.
  shell.send("tap-tag 53/36");
  shell.send("wait 0.6");
  shell.send("key escape");
  shell.send("key escape");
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

TEST_P(Autosave, GameInProgressIsSavedOnTheWayOutAndLoadsAtTheNextLaunch) {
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
    EXPECT_FALSE(files.stored("SD_malvet_game_count")) << "saved before the run ended";
    EXPECT_EQ(GetParam().leave(shell), 0) << shell.errors();
  }

  EXPECT_EQ(files.number("SD_malvet_game_count"), 1);
  EXPECT_GE(files.number("0_SD_malvet_used_time"), 2);
  const std::string row = files.value("0_SD_malvet_write_row_" + std::to_string(x), "string");
  std::vector<std::string> fields;
  std::stringstream text(row);
  for (std::string f; std::getline(text, f, ',');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 9u) << row;
  EXPECT_EQ(fields[y], "7") << row;

  // The next launch: a game, then Load from the settings panel, and the saved game comes back.
  Shell shell(dir_, 2);
  ASSERT_TRUE(shell.started());
  std::size_t savedGames = 0;
  std::optional<Board> board = loadFirstSavedGame(shell, &savedGames);
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(savedGames, 1u);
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
}

}  // namespace
