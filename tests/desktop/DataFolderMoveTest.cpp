// The player's data folder of the game's earlier name is taken over once, and its games load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataFolderMove.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Every file under root, as paths relative to it, with its contents.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    out.insert(fs::relative(e.path(), root).string() + "=" + text.str());
  }
  return out;
}

TEST(DataFolderMoveTest, TakesTheEarlierFolderOverOnlyWhenItHoldsTheOnlySettingsStore) {
  struct Case {
    const char* name;
    std::vector<std::string> earlier;  // files of the earlier folder, "path=contents"
    std::vector<std::string> current;  // files of the current folder; none: it does not exist
    bool moved;
    std::set<std::string> earlierAfter, currentAfter;
  };
  const Case cases[] = {
      {"no earlier folder", {}, {}, false, {}, {}},
      {"earlier folder without a store", {"notes.txt=n"}, {}, false, {"notes.txt=n"}, {}},
      {"a fresh start: the whole folder moves",
       {"settings.sqlite=s", "settings.sqlite-wal=w", "mvsd_data.db=d", "malvet/cache/a.png=a"},
       {},
       true,
       {},
       {"settings.sqlite=s", "settings.sqlite-wal=w", "mvsd_data.db=d", "malvet/cache/a.png=a"}},
      {"the current folder already has a store: nothing moves",
       {"settings.sqlite=old"},
       {"settings.sqlite=new"},
       false,
       {"settings.sqlite=old"},
       {"settings.sqlite=new"}},
      // Installed into ~/.local, the current folder holds the install's resources before the first
      // start; the player's files join them and what both have stays where it was.
      {"the current folder holds resources: the player's files join them",
       {"settings.sqlite=s", "mvsd_data.db=old", "gameBtn/gameBtn0.png=old"},
       {"mvsd_data.db=new", "gameBtn/gameBtn0.png=new"},
       true,
       {"mvsd_data.db=old", "gameBtn/gameBtn0.png=old"},
       {"settings.sqlite=s", "mvsd_data.db=new", "gameBtn/gameBtn0.png=new"}},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    const fs::path earlier = temp / "share/sudoku";
    const fs::path current = temp / "share/lumen-sudoku";
    for (const std::string& f : c.earlier) temp.write("share/sudoku/" + f.substr(0, f.find('=')), f.substr(f.find('=') + 1));
    for (const std::string& f : c.current) {
      temp.write("share/lumen-sudoku/" + f.substr(0, f.find('=')), f.substr(f.find('=') + 1));
    }
    const DataFolderMove::Result result = DataFolderMove::run(earlier.string() + "/", current.string() + "/");
    EXPECT_EQ(result.moved, c.moved) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
    EXPECT_EQ(filesUnder(earlier), c.earlierAfter) << c.name;
    EXPECT_EQ(filesUnder(current), c.currentAfter) << c.name;
    if (c.moved && c.earlierAfter.empty()) {
      EXPECT_FALSE(fs::exists(earlier)) << c.name << ": the empty folder stays";
    }
  }
}

TEST(DataFolderMoveTest, AFolderGivenAsBothIsLeftAlone) {
  TempFolder temp;
  temp.write("d/settings.sqlite", "s");
  const DataFolderMove::Result result = DataFolderMove::run(temp / "d/", temp / "d/../d");
  EXPECT_FALSE(result.moved);
  EXPECT_TRUE(fs::exists(temp / "d/settings.sqlite"));
}

using namespace game_driver;

// A player of the game under its earlier name saves a game; the first launch under the new name
// finds the folder moved and the game in the saved-games list.
TEST(DataFolderMoveTest, SavedGamesOfTheEarlierFolderLoadAfterTheMove) {
  TempFolder temp;
  const fs::path dir = temp.path();
  int x = -1, y = -1;
  {
    Shell shell(dir, 1);
    ASSERT_TRUE(shell.started());
    shell.send("wait 1");
    std::optional<Board> board = readBoard(startLevel(shell, 0));
    ASSERT_TRUE(board) << shell.errors();
    for (int cx = 0; cx < 9 && x < 0; ++cx) {
      for (int cy = 0; cy < 9 && x < 0; ++cy) {
        if (board->cells[cx][cy].given == 0) x = cx, y = cy;
      }
    }
    ASSERT_GE(x, 0);
    shell.send(tapAt(board->cells[x][y].box));
    shell.send("tap-tag 52/18");  // digit 7
    // Save in the settings panel, answered Yes, puts the game in the saved-games list.
    shell.send("tap-tag 53/37");
    shell.send("tap-tag 54/48");
    shell.send("accept");
    shell.send("wait 0.5");
    EXPECT_EQ(shell.quit(), 0) << shell.errors();
  }
  const fs::path xdg = dir / "xdg";
  fs::create_directories(xdg);
  fs::rename(dir / "data", xdg / "sudoku");

  Shell shell(dir, 2, {}, xdg);
  ASSERT_TRUE(shell.started());
  std::size_t savedGames = 0;
  std::optional<Board> board = loadFirstSavedGame(shell, &savedGames);
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(savedGames, 1u);
  EXPECT_EQ(board->cells[x][y].written, "7");
  EXPECT_EQ(shell.quit(), 0) << shell.errors();

  EXPECT_FALSE(fs::exists(xdg / "sudoku"));
  EXPECT_TRUE(fs::exists(xdg / "lumen-sudoku/settings.sqlite"));
  std::ifstream log(dir / "log2.txt");
  std::stringstream text;
  text << log.rdbuf();
  const std::string moved = "desktop: moved the data folder " + (xdg / "sudoku/").string() + " to " +
                            (xdg / "lumen-sudoku/").string();
  EXPECT_NE(text.str().find(moved), std::string::npos) << text.str();
}

}  // namespace
