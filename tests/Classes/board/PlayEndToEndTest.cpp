// The real game run headless under scripts: a dealt puzzle played by taps, read back from dumps,
// the log and the settings store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardConstants.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Geometry.h"
#include "engine/core/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The Easy puzzle every run here is dealt.
constexpr int kPuzzleId = 5;

using board::kPlayerColour;
using board::kWrongColour;

// A puzzle of the packaged database in the board's [x][y] indexing: line k fills [k][0..8].
struct Puzzle {
  // A 0 marks a blank cell. Both grids start zeroed, so a place that the database line lacks also
  // reads as 0.
  int given[9][9] = {};
  int answer[9][9] = {};
};

// Splits on commas and converts each field with atoi: "1,0,3" gives {1, 0, 3}, a field without
// digits gives 0, and an empty line gives an empty vector.
std::vector<int> numbers(const std::string& line) {
  std::vector<int> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(std::atoi(field.c_str()));
  return out;
}

// Returns false when the database cannot be opened or has no row with this id. The row count goes
// to rows separately, because seededData stores it beside the pool. The result row is read by
// position: columns 1 to 9 hold the given lines, columns 10 to 18 the answer lines.
bool readPuzzle(int id, Puzzle& out, int& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(SUDOKU_SOURCE_DIR "/Resources/mvsd_data.db", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails, and that handle still has to be
    // closed; closing a null one does nothing.
    sqlite3_close(db);
    return false;
  }
  bool found = false;
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM stage_0", -1, &count, nullptr);
  if (sqlite3_step(count) == SQLITE_ROW) rows = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM stage_0 WHERE id = ?", -1, &row, nullptr);
  sqlite3_bind_int(row, 1, id);
  if (sqlite3_step(row) == SQLITE_ROW) {
    found = true;
    for (int k = 0; k < 9; ++k) {
      // The text pointer belongs to the statement and dies with the next step or finalize, so it
      // is turned into numbers here, before either happens.
      const auto p = numbers(reinterpret_cast<const char*>(sqlite3_column_text(row, 1 + k)));
      const auto s = numbers(reinterpret_cast<const char*>(sqlite3_column_text(row, 10 + k)));
      // A line with fewer than nine fields fills only the places that both lists have; fields
      // after the ninth are ignored.
      for (int j = 0; j < 9 && j < static_cast<int>(p.size()) && j < static_cast<int>(s.size()); ++j) {
        out.given[k][j] = p[j];
        out.answer[k][j] = s[j];
      }
    }
  }
  sqlite3_finalize(row);
  sqlite3_close(db);
  return found;
}

// One board cell as a dump shows it.
struct DumpCell {
  // The centre of the cell's rectangle in the dump. tapCell passes it on unchanged as the tap
  // position.
  float cx = 0, cy = 0;
  // Set when the cell has a child tagged 56. Only the puzzle's blanks are expected to have one,
  // which is how a test recognises the deal.
  bool hasLabel = false;
  std::string text;
  eng::Rgb colour;
  bool marksVisible = false;
  // Digits from 1 to 9 in the order of the dumped children, so a caller must sort them before
  // comparing with candidates().
  std::vector<int> marks;
};

// The board as a dump shows it: its rectangle, z-order, cells [x][y] and the clock text.
struct DumpBoard {
  // True only for a layer that has the digit pad and all 81 cell frames; check it before trusting
  // the other fields.
  bool found = false;
  float x = 0;
  int z = 0;
  DumpCell cells[9][9];
  std::string clock;
  // Counts the layer's children tagged 60, so that a win handled twice would show as 2 instead of
  // 1.
  int resultBackdrops = 0;
};

bool isCellFrame(const json& node) {
  if (node.value("kind", "") != "sprite") return false;
  const std::string image = node.value("image", "");
  for (const char* prefix : {"bg_blue_", "bg_red_", "bg_green_", "bg_yellow_"}) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    if (image.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

eng::Rgb colourOf(const json& node) {
  const json& c = node.at("color");
  return eng::Rgb{c[0].get<std::uint8_t>(), c[1].get<std::uint8_t>(), c[2].get<std::uint8_t>()};
}

// Picks the board out of the root's direct children by its digit pad. A file that is missing or
// does not parse returns a board with found still false, so callers need no error handling of
// their own.
DumpBoard readBoard(const std::string& file) {
  DumpBoard board;
  std::ifstream in(file);
  if (!in) return board;
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // checks.
  const json root = json::parse(in, nullptr, false);
  if (root.is_discarded()) return board;
  for (const json& layer : root.value("children", json::array())) {
    bool hasPad = false;
    // Tag 52 is the digit pad that padDigit taps; a layer without it is not the board.
    for (const json& child : layer.value("children", json::array())) hasPad = hasPad || child.value("tag", -1) == 52;
    if (!hasPad) continue;
    board.found = true;
    board.x = layer.at("rect").value("x", 0.0f);
    board.z = layer.value("z", 0);
    int index = 0;
    // Cells carry no coordinates in the dump, so their place follows from the order of the
    // children: the frame with index 12 is cell [1][3]. A change in the order in which the board
    // adds its frames would shift every reading here.
    for (const json& child : layer.at("children")) {
      if (child.value("tag", -1) == 60) ++board.resultBackdrops;
      if (child.value("image", "") == "bg_top.png") {
        for (const json& label : child.value("children", json::array())) {
          const std::string text = label.value("text", "");
          // The clock is told from the bar's other labels by its shape: at least five characters
          // with a colon in third place, as in "01:17".
          if (label.value("kind", "") == "label" && text.size() >= 5 && text[2] == ':') board.clock = text;
        }
      }
      if (index >= 81 || !isCellFrame(child)) continue;
      DumpCell& cell = board.cells[index / 9][index % 9];
      ++index;
      const json& r = child.at("rect");
      cell.cx = r.value("x", 0.0f) + r.value("w", 0.0f) / 2;
      cell.cy = r.value("y", 0.0f) + r.value("h", 0.0f) / 2;
      for (const json& sub : child.value("children", json::array())) {
        if (sub.value("tag", -1) == 56) {
          cell.hasLabel = true;
          cell.text = sub.value("text", "");
          cell.colour = colourOf(sub);
        } else if (sub.value("tag", -1) == 57) {
          cell.marksVisible = sub.value("visible", false);
          // A mark is tagged with its digit less one, so tag 4 reads as digit 5.
          for (const json& mark : sub.value("children", json::array())) cell.marks.push_back(mark.value("tag", -1) + 1);
        }
      }
    }
    // Frames beyond the 81st are skipped above, so this catches a board with too few cells.
    if (index != 81) board.found = false;
  }
  return board;
}

// Folds the fields in base 60 from the left: "01:17" goes from 1 to 1 * 60 + 17 = 77. An hours
// field would work the same way, and an empty text gives 0.
int clockSeconds(const std::string& text) {
  int seconds = 0;
  std::stringstream in(text);
  std::string field;
  while (std::getline(in, field, ':')) seconds = seconds * 60 + std::atoi(field.c_str());
  return seconds;
}

// The digits a cell could still take: those that none of the given or written digits of its
// column, row and box shows.
std::vector<int> candidates(const int grid[9][9], int x, int y) {
  // Empty cells hold 0 and mark slot 0, which the digit loop below never reads; this saves a test
  // for empty cells.
  bool seen[10] = {};
  // The first column and row of the cell's box: x = 7 gives 6, x = 2 gives 0.
  const int bx = x / 3 * 3, by = y / 3 * 3;
  for (int k = 0; k < 9; ++k) {
    seen[grid[x][k]] = seen[grid[k][y]] = true;
    // k walks the box's nine cells; k = 5 is one step in x and two in y from the corner.
    seen[grid[bx + k / 3][by + k % 3]] = true;
  }
  std::vector<int> out;
  for (int d = 1; d <= 9; ++d) {
    if (!seen[d]) out.push_back(d);
  }
  return out;
}

// SetUp loads the expected puzzle, probeCells learns where the cells are on screen, and play runs
// the game as a separate process. The tests share no memory with the game: they steer it through
// the script and judge it by the files it leaves in this test's temporary folder.
class PlayEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
    int rows = 0;
    ASSERT_TRUE(readPuzzle(kPuzzleId, puzzle_, rows)) << "no Easy puzzle " << kPuzzleId;
    rows_ = rows;
    // Collected by x, then y, so blanks_[0] names the same cell in every test.
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (puzzle_.given[x][y] == 0) blanks_.push_back({x, y});
      }
    }
    // The tests take several distinct blanks and index as far as blanks_[5], so a fuller puzzle
    // would not do.
    ASSERT_GT(blanks_.size(), 10u);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A data folder whose Easy pool holds only kPuzzleId, so the first deal is known.
  std::string seededData(const std::string& name) {
    const std::string data = path(name) + "/";
    fs::create_directories(data);
    EXPECT_TRUE(eng::SettingsStore::shared().open(data + "settings.sqlite"));
    StoredKeys::poolMade(0).write(true);
    StoredKeys::poolRowCount(0).write(rows_);
    StoredKeys::pool(0).write(std::to_string(kPuzzleId));
    StoredKeys::unsolved(0).write(std::to_string(kPuzzleId));
    // The store is a shared object in this process. It is closed here so that the game process
    // finds the finished file and a later run can open another folder.
    eng::SettingsStore::shared().close();
    return data;
  }

  // Runs the game headless on a fresh seeded data folder with the script lines; the exit code.
  int play(const std::string& name, const std::vector<std::string>& lines, const std::string& size = "640x960") {
    const std::string data = seededData(name);
    std::ofstream script(path(name + ".script"));
    for (const std::string& line : lines) script << line << "\n";
    // Closing flushes the script to disk before the game reads it.
    script.close();
    // The time limit turns a hanging game into a non-zero exit code instead of a test run that
    // never ends. The game's output goes to the .out file, which the tests print when a run fails.
    const std::string command = "timeout 120 '" SUDOKU_GAME_PROGRAM "' --headless --size " + size + " --data-dir '" +
                                data + "' --log '" + path(name + ".log") + "' --script '" + path(name + ".script") +
                                "' >'" + path(name + ".out") + "' 2>&1";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally has no exit code; -1 can never pass for the expected 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The script lines that start an Easy game from the main menu, once the menu takes taps (after
  // the update check at launch, which runs in real time).
  static std::vector<std::string> startEasy() { return {"wait-tag 13/0", "tap-tag 13/0", "wait 1"}; }

  // The cell centres of a board at this screen size, from a run that only deals the puzzle.
  void probeCells(const std::string& size = "640x960") {
    // Cell positions are learned from a dump, not computed, so the probe must use the same screen
    // size as the run that taps them.
    auto lines = startEasy();
    lines.push_back("dump " + path("probe.json"));
    ASSERT_EQ(play("probe", lines, size), 0) << read(path("probe.out"));
    probe_ = readBoard(path("probe.json"));
    ASSERT_TRUE(probe_.found) << "no board in the dump";
  }

  // Needs probeCells first; before it every centre is 0, 0.
  std::string tapCell(int x, int y) const {
    return "tap " + std::to_string(probe_.cells[x][y].cx) + " " + std::to_string(probe_.cells[x][y].cy);
  }
  // A pad button is tagged with its digit plus 11: digit 1 is 52/12 and digit 9 is 52/20.
  static std::string padDigit(int d) { return "tap-tag 52/" + std::to_string(d + 11); }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts lines equal to the whole text; a line that merely contains it does not count.
  static int countLines(const std::string& text, const std::string& line) {
    int n = 0;
    std::stringstream in(text);
    std::string l;
    while (std::getline(in, l)) n += l == line ? 1 : 0;
    return n;
  }

  TempFolder temp_;
  fs::path dir_;
  Puzzle puzzle_;
  int rows_ = 0;
  std::vector<std::pair<int, int>> blanks_;
  DumpBoard probe_;
};

// All cells and digits are chosen before the run, from the stored puzzle. One script then plays
// the whole game with a dump after each stage, and the checks read those dumps once the process
// has ended.
TEST_F(PlayEndToEndTest, ADealtPuzzleIsPlayedThroughEveryToolAndThePanel) {
  probeCells();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      ASSERT_EQ(probe_.cells[x][y].hasLabel, puzzle_.given[x][y] == 0) << "the dealt puzzle is not " << kPuzzleId;
    }
  }

  // The cells this game uses: A written from the pad, B1 and B2 with a latched digit d, W a wrong
  // digit that repeats nothing, R a digit that repeats a given of its row.
  const auto [ax, ay] = blanks_[0];
  const int a = puzzle_.answer[ax][ay];
  int d = 0;
  std::vector<std::pair<int, int>> bs;
  // Tries digits in turn until two blanks other than A have the same answer. The list is emptied
  // for each digit, so a single leftover from the previous one cannot be paired with a different
  // digit.
  for (int digit = 1; digit <= 9 && bs.size() < 2; ++digit) {
    bs.clear();
    for (const auto& [x, y] : blanks_) {
      if ((x != ax || y != ay) && puzzle_.answer[x][y] == digit && bs.size() < 2) bs.push_back({x, y});
    }
    d = digit;
  }
  ASSERT_EQ(bs.size(), 2u);
  // Mirrors what the game will hold when W and R are written, so that the candidates take A, B1
  // and B2 into account.
  int board[9][9];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) board[x][y] = puzzle_.given[x][y];
  }
  board[ax][ay] = a;
  for (const auto& [x, y] : bs) board[x][y] = d;
  int wx = -1, wy = -1, w = 0, rx = -1, ry = -1, r = 0;
  for (const auto& [x, y] : blanks_) {
    if (board[x][y] != 0) continue;
    for (int c : candidates(board, x, y)) {
      // Takes the first candidate that is not the answer. Being a candidate, it repeats nothing in
      // its column, row or box, so only Check can show it as wrong.
      if (wx != -1 || c == puzzle_.answer[x][y]) continue;
      wx = x;
      wy = y;
      w = c;
    }
  }
  ASSERT_NE(wx, -1);
  // Entering W here keeps R from landing on the same cell.
  board[wx][wy] = w;
  for (const auto& [x, y] : blanks_) {
    if (board[x][y] != 0 || rx != -1) continue;
    for (int k = 0; k < 9; ++k) {
      // The first index is the column, so changing k at a fixed y walks along the row.
      if (puzzle_.given[k][y] == 0 || rx != -1) continue;
      rx = x;
      ry = y;
      r = puzzle_.given[k][y];
    }
  }
  ASSERT_NE(rx, -1);

  // For A the cell is tapped before the digit; for B1 and B2 the digit comes first and is tapped
  // again after both cells. Under 51, button 32 fills the marks, 31 clears them and 33 switches
  // the eraser on and off. Tags 34 and 35 undo and redo, 53/37 opens the panel, 54/50 is Check and
  // 53/36 leads home.
  const std::vector<std::string> lines = {
      "wait-tag 13/0", "tap-tag 13/0", "wait 1",
      "dump " + path("dealt.json"),
      tapCell(ax, ay), padDigit(a),
      "dump " + path("written.json"),
      padDigit(d), tapCell(bs[0].first, bs[0].second), tapCell(bs[1].first, bs[1].second), padDigit(d),
      "dump " + path("latched.json"),
      "tap-tag 51/32",
      "dump " + path("filled.json"),
      "tap-tag 51/31",
      "dump " + path("cleared.json"),
      "tap-tag 51/33", tapCell(ax, ay), "tap-tag 51/33",
      "dump " + path("erased.json"),
      "tap-tag 34",
      "dump " + path("undone.json"),
      "tap-tag 35",
      "dump " + path("redone.json"),
      tapCell(wx, wy), padDigit(w), tapCell(rx, ry), padDigit(r),
      "dump " + path("wrong.json"),
      "tap-tag 53/37",
      "dump " + path("panel-open.json"),
      "wait 3",
      "dump " + path("panel-later.json"),
      "tap-tag 54/50",
      "dump " + path("checked.json"),
      "wait 2.5",
      "dump " + path("resumed.json"),
      "tap-tag 53/36",
      "wait 0.6",
      "dump " + path("home.json"),
      "quit",
  };
  ASSERT_EQ(play("game", lines), 0) << read(path("game.out"));

  const DumpBoard dealt = readBoard(path("dealt.json"));
  ASSERT_TRUE(dealt.found);
  EXPECT_EQ(dealt.cells[ax][ay].text, "");

  const DumpBoard written = readBoard(path("written.json"));
  EXPECT_EQ(written.cells[ax][ay].text, std::to_string(a));
  EXPECT_EQ(written.cells[ax][ay].colour, kPlayerColour);

  const DumpBoard latched = readBoard(path("latched.json"));
  for (const auto& [x, y] : bs) EXPECT_EQ(latched.cells[x][y].text, std::to_string(d)) << x << "," << y;

  const DumpBoard filled = readBoard(path("filled.json"));
  // Rebuilt because board by now also holds W, which is written only after the marks are filled.
  int boardThen[9][9];
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) boardThen[x][y] = puzzle_.given[x][y];
  }
  boardThen[ax][ay] = a;
  for (const auto& [x, y] : bs) boardThen[x][y] = d;
  for (const auto& [x, y] : blanks_) {
    const std::vector<int> expected = boardThen[x][y] == 0 ? candidates(boardThen, x, y) : std::vector<int>{};
    std::vector<int> shown = filled.cells[x][y].marks;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << x << "," << y;
  }

  const DumpBoard cleared = readBoard(path("cleared.json"));
  for (const auto& [x, y] : blanks_) EXPECT_TRUE(cleared.cells[x][y].marks.empty()) << x << "," << y;

  const DumpBoard erased = readBoard(path("erased.json"));
  EXPECT_EQ(erased.cells[ax][ay].text, "");
  // The marks layer shows again once the digit is gone, even though clearing has left it without
  // marks.
  EXPECT_TRUE(erased.cells[ax][ay].marksVisible);
  EXPECT_EQ(readBoard(path("undone.json")).cells[ax][ay].text, std::to_string(a));
  EXPECT_EQ(readBoard(path("redone.json")).cells[ax][ay].text, "");

  const DumpBoard wrong = readBoard(path("wrong.json"));
  EXPECT_EQ(wrong.cells[wx][wy].text, std::to_string(w));
  EXPECT_EQ(wrong.cells[wx][wy].colour, kPlayerColour) << "a wrong digit that repeats nothing is not red before Check";
  EXPECT_EQ(wrong.cells[rx][ry].text, std::to_string(r));
  EXPECT_EQ(wrong.cells[rx][ry].colour, kWrongColour);

  // The open panel stops the clock; Check closes it and the clock goes on.
  const int opened = clockSeconds(readBoard(path("panel-open.json")).clock);
  // Three seconds passed between the two dumps, so equal readings mean that the clock stood still.
  EXPECT_EQ(clockSeconds(readBoard(path("panel-later.json")).clock), opened);
  const DumpBoard checked = readBoard(path("checked.json"));
  EXPECT_EQ(checked.cells[wx][wy].colour, kWrongColour);
  EXPECT_EQ(checked.cells[bs[0].first][bs[0].second].colour, kPlayerColour);
  const int resumed = clockSeconds(readBoard(path("resumed.json")).clock);
  // Waiting 2.5 seconds crosses two or three whole-second ticks, depending on where in a second
  // the clock stood.
  EXPECT_GE(resumed - opened, 2);
  EXPECT_LE(resumed - opened, 3);

  const DumpBoard home = readBoard(path("home.json"));
  ASSERT_TRUE(home.found);
  // One window width to the right: the board has slid out of view but is still in the scene.
  EXPECT_FLOAT_EQ(home.x, 640);
  EXPECT_EQ(home.z, 0);
}

// Taps the stored answer into every blank; the last one completes the grid. The two dumps taken
// three seconds apart show whether the clock stopped.
TEST_F(PlayEndToEndTest, WritingTheStoredSolutionEndsTheGameOnceAndStopsTheClock) {
  probeCells();
  std::vector<std::string> lines = startEasy();
  lines.push_back("wait 1.5");
  for (const auto& [x, y] : blanks_) {
    lines.push_back(tapCell(x, y));
    lines.push_back(padDigit(puzzle_.answer[x][y]));
  }
  lines.push_back("dump " + path("won.json"));
  lines.push_back("wait 3");
  lines.push_back("dump " + path("won-later.json"));
  lines.push_back("quit");
  ASSERT_EQ(play("win", lines), 0) << read(path("win.out"));

  const DumpBoard won = readBoard(path("won.json"));
  ASSERT_TRUE(won.found);
  EXPECT_EQ(won.resultBackdrops, 1);
  EXPECT_FALSE(won.clock.empty());
  EXPECT_EQ(readBoard(path("won-later.json")).clock, won.clock);
  const std::string log = read(path("win.log"));
  EXPECT_EQ(countLines(log, "host: rateWithTip shows the rating prompt"), 1) << log;

  // Opens the store that the game process wrote, to check what the win left behind. The unsolved
  // list held only this puzzle, so solving it leaves "-1".
  ASSERT_TRUE(eng::SettingsStore::shared().open(path("win") + "/settings.sqlite"));
  EXPECT_EQ(StoredKeys::passCount().read(), 1);
  EXPECT_EQ(StoredKeys::passId(0).read(), kPuzzleId);
  EXPECT_EQ(StoredKeys::unsolved(0).read(), "-1");
  eng::SettingsStore::shared().close();
}

TEST_F(PlayEndToEndTest, ABoardInPlayWithMarksAndAConflictIsDrawnWithItsPad) {
  // A 9:16 screen leaves the whole pad above the house banner.
  probeCells("720x1280");
  const auto [ax, ay] = blanks_[0];
  // B: a blank (other than A) whose row holds a given, to repeat that given there.
  int bx = -1, by = -1, repeat = 0;
  for (std::size_t i = 1; i < blanks_.size() && repeat == 0; ++i) {
    // Stops at the first given in the blank's row. A row without givens leaves repeat at 0, and
    // the outer loop goes on to the next blank.
    for (int k = 0; k < 9 && repeat == 0; ++k) repeat = puzzle_.given[k][blanks_[i].second];
    if (repeat != 0) std::tie(bx, by) = blanks_[i];
  }
  ASSERT_NE(repeat, 0);
  // In the test's own folder: a fixed name in /tmp is shared by every run on the machine at once.
  const std::string shot = path("board_in_play.png");
  // The marks are filled before the digits are written, so the picture shows marks, a correct
  // digit, a conflicting one and a touched cell together.
  const std::vector<std::string> lines = {
      "wait-tag 13/0", "tap-tag 13/0", "wait 1",
      "tap-tag 51/32",
      tapCell(ax, ay), padDigit(puzzle_.answer[ax][ay]),
      tapCell(bx, by), padDigit(repeat),
      tapCell(blanks_[5].first, blanks_[5].second),
      "wait 0.5",
      "screenshot " + shot,
      "quit",
  };
  ASSERT_EQ(play("shot", lines, "720x1280"), 0) << read(path("shot.out"));
  const std::string png = read(shot);
  ASSERT_GT(png.size(), 1000u);
  // These eight bytes are the signature that every PNG file starts with.
  EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

}  // namespace
