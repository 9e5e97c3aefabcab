// The program in a real window on a virtual X server: real clicks and key presses from xdotool,
// then the window closed as a window manager closes it (or the process told to stop), and the game
// found saved afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "support/XWindowClose.h"

namespace {

using namespace game_driver;

bool haveProgram(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A child process whose output goes to files; killed when dropped if it is still running.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& display, const fs::path& out, int passFd = -1) {
    pid_ = fork();
    if (pid_ != 0) return;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    // The game speaks as it ships, whatever the locale of the machine running the tests.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    // A windowed run loads the desktop's own libraries (D-Bus, ALSA), whose leaks at exit are
    // not the game's; the sanitizer build still checks everything else.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    }
    std::freopen(out.c_str(), "w", stdout);
    std::freopen((out.string() + ".err").c_str(), "w", stderr);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != passFd) close(fd);
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit code once it ends by itself within the time, else -1.
  int wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Runs a command on the display and returns its output (first line), "" on failure.
std::string run(const std::string& display, const std::string& command) {
  const std::string cmd = "DISPLAY=" + display + " timeout 20 " + command;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char line[256] = {};
  std::string out = std::fgets(line, sizeof line, p) ? line : "";
  const int status = pclose(p);
  if (status != 0) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out.empty() ? "ok" : out;
}

// Starts a virtual X server into server; its display (":N"), or "" when it did not start.
std::string startXvfb(const fs::path& dir, std::unique_ptr<Child>& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server = std::make_unique<Child>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1280x24", "-nolisten", "tcp"},
      "", dir / "xvfb.txt", fds[1]);
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// Waits (at most 20 s) until the log holds a line with this text; true when it came.
bool waitForLog(const fs::path& logFile, const std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream log(logFile);
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Row y of the kept game, one value per column.
std::vector<int> keptRow(const Files& files, int y) {
  std::vector<int> row;
  for (int x = 0; x < 9; ++x) {
    const std::string line = files.value("SD_kept_game_row_" + std::to_string(x), "string");
    std::vector<int> column;
    std::stringstream text(line);
    for (std::string f; std::getline(text, f, ',');) column.push_back(std::atoi(f.c_str()));
    row.push_back(y < static_cast<int>(column.size()) ? column[y] : -2);
  }
  return row;
}

// Waits (at most 20 s) until the log shows that the main menu takes clicks: the update check at
// launch has ended and enabled it.
void waitForMenu(const fs::path& logFile) {
  waitForLog(logFile, "setMenuEnable nEffectVolume is");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Clicks the middle of a node's box (design units, from a headless run of the same size) in the
// window, whose game area fills its top at 540 / 640 of the design's size.
bool clickAt(const std::string& display, const std::string& window, const Box& box, double designHeight) {
  const double scale = 540.0 / 640.0;
  const int x = static_cast<int>(box.midX() * scale);
  const int y = static_cast<int>((designHeight - box.midY()) * scale);
  return !run(display, "xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                           " click 1")
              .empty();
}

// The game in a 540 x 960 window on display, its data and log in dir (the log and output of a run
// after the first carry its number); window gets the window's id ("" when none showed).
std::unique_ptr<Child> startGame(const fs::path& dir, const std::string& display, std::string& window, int launch = 1) {
  const std::string data = (dir / "data").string();
  const std::string suffix = launch == 1 ? "" : std::to_string(launch);
  auto game = std::make_unique<Child>(std::vector<std::string>{SUDOKU_GAME_PROGRAM, "--data-dir", data, "--log",
                                                               (dir / ("log" + suffix + ".txt")).string(), "--size",
                                                               "540x960"},
                                      display, dir / ("game" + suffix + ".txt"));
  window = run(display, "xdotool search --sync --name '^Sudoku$'");
  return game;
}

// How the windowed run is ended: true when the request went out.
struct WayOut {
  const char* name;
  bool (*leave)(const std::string& display, unsigned long window, pid_t game);
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

const WayOut kWaysOut[] = {
    {"WindowClosed", [](const std::string& display, unsigned long window,
                        pid_t) { return closeXWindow(display, window); }},
    {"Sigterm", [](const std::string&, unsigned long, pid_t game) { return kill(game, SIGTERM) == 0; }},
};

class RealWindow : public ::testing::TestWithParam<WayOut> {};

// The main menu's buttons by tag, and the design height, from a headless run of the game at the
// window's size, which lays the menu out as the window will; no buttons when the run fails.
struct MenuLayout {
  double designHeight = 0;
  std::map<int, Box> buttons;
};

MenuLayout menuLayout(const fs::path& dir) {
  MenuLayout layout;
  fs::create_directories(dir / "probe");
  Shell probe(dir / "probe", 1, {"--size", "540x960"});
  if (!probe.started()) return layout;
  probe.send("wait 0.5");
  const json stage = probe.dump();
  const json* menu = stage.is_null() ? nullptr : findTag(stage, 13);
  if (menu != nullptr) {
    layout.designHeight = stage["rect"]["h"].get<double>();
    for (const json& child : (*menu)["children"]) {
      if (child.contains("tag")) layout.buttons[child["tag"].get<int>()] = boxOf(child);
    }
  }
  EXPECT_EQ(probe.quit(), 0);
  return layout;
}

TEST_P(RealWindow, KeysFromTheKeyboardPlayAndTheWayOutKeepsTheGame) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh)";
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());

  // Where the Easy button is.
  const MenuLayout layout = menuLayout(dir);
  ASSERT_EQ(layout.buttons.count(0), 1u) << "no Easy button on the main menu";
  const Box easy = layout.buttons.at(0);
  const double designHeight = layout.designHeight;

  std::unique_ptr<Child> xvfb;
  const std::string display = startXvfb(dir, xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  std::string window;
  std::unique_ptr<Child> gameRun = startGame(dir, display, window);
  Child& game = *gameRun;
  ASSERT_FALSE(window.empty()) << "no game window";

  waitForMenu(dir / "log.txt");
  ASSERT_TRUE(clickAt(display, window, easy, designHeight));
  ASSERT_TRUE(waitForLog(dir / "log.txt", "nRandNum is")) << "no game dealt";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  run(display, "xdotool windowfocus " + window);
  // Along the top row: the first arrow selects the top-left cell, 5 writes into every open cell
  // (a given keeps its digit and the selection), and Ctrl+Z takes the last 5 back.
  std::string keys = "Right";
  for (int x = 0; x < 9; ++x) keys += " 5 Right";
  keys += " ctrl+z";
  ASSERT_FALSE(run(display, "xdotool key --delay 60 " + keys).empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(GetParam().leave(display, std::stoul(window), game.pid()));
  EXPECT_EQ(game.wait(std::chrono::seconds(20)), 0) << "the run must end cleanly";

  Files files(dir / "data");
  ASSERT_TRUE(files.stored("SD_kept_game")) << "nothing kept on the way out";
  EXPECT_FALSE(files.stored("SD_malvet_game_count")) << "the way out added to the saved-games list";
  const std::vector<int> topRow = keptRow(files, 0);
  int last = -1;
  for (int x = 0; x < 9; ++x) {
    if (topRow[x] != -1) last = x;
  }
  ASSERT_GE(last, 0) << "the top row has no open cell";
  for (int x = 0; x < 9; ++x) {
    if (topRow[x] == -1) continue;
    EXPECT_EQ(topRow[x], x == last ? 0 : 5) << "column " << x;
  }
}

TEST(RealWindowPaste, APuzzleCopiedOnTheDisplayIsPastedWithCtrlVAndPlayed) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("xclip")) {
    GTEST_SKIP() << "needs Xvfb, xdotool and xclip (tools/install-deps.sh)";
  }
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());
  const std::string puzzle = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

  // Where "Your puzzle" and then Play are, from a headless run of the same size.
  Box own;
  Box play;
  double designHeight = 0;
  {
    fs::create_directories(dir / "probe");
    Shell probe(dir / "probe", 1, {"--size", "540x960"});
    ASSERT_TRUE(probe.started());
    probe.send("wait-tag 13/11");
    json menu = probe.dump();
    ASSERT_FALSE(menu.is_null()) << probe.errors();
    designHeight = menu["rect"]["h"].get<double>();
    const json* ownButton = findTag(*findTag(menu, 13), 11);
    ASSERT_NE(ownButton, nullptr);
    own = boxOf(*ownButton);
    probe.send("tap-tag 13/11");
    probe.send("wait 0.6");
    json board = probe.dump();
    const json* playMenu = findTag(board, 74);
    ASSERT_NE(playMenu, nullptr) << probe.errors();
    play = boxOf(*findTag(*playMenu, 73));
    EXPECT_EQ(probe.quit(), 0);
  }

  std::unique_ptr<Child> xvfb;
  const std::string display = startXvfb(dir, xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  // Another program owns the clipboard, as a browser would after a copy; xclip keeps serving it.
  {
    std::ofstream text(dir / "copied.txt");
    text << "# from the paper\n" << puzzle << "\n";
  }
  // xclip stays behind to serve the text: its output must not hold the pipe that run reads.
  ASSERT_FALSE(run(display, "xclip -selection clipboard -i " + (dir / "copied.txt").string() + " >/dev/null 2>&1").empty());

  std::string window;
  std::unique_ptr<Child> gameRun = startGame(dir, display, window);
  Child& game = *gameRun;
  ASSERT_FALSE(window.empty()) << "no game window";
  waitForMenu(dir / "log.txt");
  ASSERT_TRUE(clickAt(display, window, own, designHeight));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  run(display, "xdotool windowfocus " + window);
  ASSERT_FALSE(run(display, "xdotool key --delay 60 ctrl+v").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(clickAt(display, window, play, designHeight));
  ASSERT_TRUE(waitForLog(dir / "log.txt", "own puzzle: level")) << "Play did not start the pasted puzzle";
  // Ctrl+C puts the givens back on the display's clipboard as one line.
  ASSERT_FALSE(run(display, "xdotool key --delay 60 ctrl+c").empty());
  std::string copied;
  for (int tries = 0; tries < 50 && copied != puzzle; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    copied = run(display, "xclip -selection clipboard -o");
  }
  EXPECT_EQ(copied, puzzle);
  // One move, 4 in the first open cell of the top row, so there is a game in progress to keep.
  ASSERT_FALSE(run(display, "xdotool key --delay 60 Right Right Right 4").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(game.wait(std::chrono::seconds(20)), 0) << "the run must end cleanly";

  // The puzzle played is the one pasted: the game in progress is kept with its givens.
  Files files(dir / "data");
  ASSERT_TRUE(files.stored("SD_kept_game")) << "no game was played";
  EXPECT_EQ(files.value("SD_kept_game_givens", "string"), puzzle);
  EXPECT_EQ(keptRow(files, 0)[2], 4);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, RealWindow, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole text of a file ("" when it cannot be read).
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RealWindowSecondCopy, ASecondCopyOnTheSameFolderBringsTheWindowForwardAndLeaves) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh)";
  TempFolder temp;
  const fs::path dir(temp.path());
  std::unique_ptr<Child> xvfb;
  const std::string display = startXvfb(dir, xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  std::string window;
  std::unique_ptr<Child> first = startGame(dir, display, window);
  ASSERT_FALSE(window.empty()) << "no game window";

  const std::string data = (dir / "data").string();
  Child second({SUDOKU_GAME_PROGRAM, "--data-dir", data, "--language", "en", "--size", "320x480"}, display,
               dir / "second.out");
  // The running window comes forward at once, while the second copy's message waits for the player.
  const std::string raised = "desktop: another copy was started on this data folder; this window comes to the front";
  EXPECT_TRUE(waitForLog(dir / "log.txt", raised));
  // The message is a window of its own (where the display has the fonts for one): OK closes it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int exitStatus = -1;
  while ((exitStatus = second.wait(std::chrono::seconds(0))) == -1 && std::chrono::steady_clock::now() < deadline) {
    const std::string box = run(display, "xdotool search --name '^Sudoku$' | grep -v -x " + window + " | head -n 1");
    if (!box.empty() && box != "ok") run(display, "xdotool windowfocus --sync " + box + " key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(exitStatus, 0);
  EXPECT_NE(readText(dir / "second.out.err").find("The game is already running with its data in " + data + "/."),
            std::string::npos);
  EXPECT_EQ(first->wait(std::chrono::seconds(0)), -1) << "the running copy goes on";
  ASSERT_EQ(kill(first->pid(), SIGTERM), 0);
  EXPECT_EQ(first->wait(std::chrono::seconds(20)), 0);
}

TEST(RealWindowEscape, EscapeNeverThrowsThePlayerOutAndContinueBringsTheGameBackAfterCtrlQ) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh)";
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());

  // Where Easy and Continue are (Continue is hidden in the fresh probe, but laid out).
  const MenuLayout layout = menuLayout(dir);
  ASSERT_EQ(layout.buttons.count(0), 1u) << "no Easy button on the main menu";
  ASSERT_EQ(layout.buttons.count(16), 1u) << "no Continue button on the main menu";
  const Box easy = layout.buttons.at(0), resume = layout.buttons.at(16);
  const double designHeight = layout.designHeight;
  std::unique_ptr<Child> xvfb;
  const std::string display = startXvfb(dir, xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  Files files(dir / "data");

  std::string window;
  std::unique_ptr<Child> game = startGame(dir, display, window);
  ASSERT_FALSE(window.empty()) << "no game window";
  waitForMenu(dir / "log.txt");
  ASSERT_TRUE(clickAt(display, window, easy, designHeight));
  ASSERT_TRUE(waitForLog(dir / "log.txt", "nRandNum is")) << "no game dealt";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  run(display, "xdotool windowfocus " + window);
  // 5 into every open cell of the top row, then the next cell selected.
  std::string keys = "Right";
  for (int x = 0; x < 9; ++x) keys += " 5 Right";
  ASSERT_FALSE(run(display, "xdotool key --delay 60 " + keys).empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  // Escape drops the selection, then is the Back key (the menu lets the first one pass), then the
  // host asks whether to quit, and Escape answers No.
  ASSERT_FALSE(run(display, "xdotool key --delay 60 Escape Escape Escape").empty());
  EXPECT_TRUE(waitForLog(dir / "log.txt", "host: exitGame")) << "the Back key never asked the host";
  ASSERT_FALSE(run(display, "xdotool key Escape").empty());
  EXPECT_TRUE(waitForLog(dir / "log.txt", "host: the player stays"));
  EXPECT_EQ(game->wait(std::chrono::seconds(1)), -1) << "Escape ended the game";
  EXPECT_FALSE(files.stored("SD_kept_game")) << "kept while the game went on";
  ASSERT_FALSE(run(display, "xdotool key ctrl+q").empty());
  EXPECT_EQ(game->wait(std::chrono::seconds(20)), 0) << "Ctrl+Q must end the run cleanly: "
                                                     << readText(dir / "game.txt.err");
  ASSERT_TRUE(files.stored("SD_kept_game")) << "Ctrl+Q did not keep the game";
  const std::vector<int> topRow = keptRow(files, 0);
  const int firstTime = files.number("SD_kept_game_used_time");
  EXPECT_GE(firstTime, 2);

  // The next launch: one click on Continue, then 7 along the second row, and the window closed.
  game = startGame(dir, display, window, 2);
  ASSERT_FALSE(window.empty()) << "no game window";
  waitForMenu(dir / "log2.txt");
  ASSERT_TRUE(clickAt(display, window, resume, designHeight));
  ASSERT_TRUE(waitForLog(dir / "log2.txt", "resumeKeptGame: level")) << "Continue brought no game back";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  run(display, "xdotool windowfocus " + window);
  keys = "Right Down";
  for (int x = 0; x < 9; ++x) keys += " 7 Right";
  ASSERT_FALSE(run(display, "xdotool key --delay 60 " + keys).empty());
  // The clock goes on for at least a second before the window closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(game->wait(std::chrono::seconds(20)), 0) << readText(dir / "game2.txt.err");
  EXPECT_EQ(keptRow(files, 0), topRow) << "the first launch's digits did not come back";
  const std::vector<int> secondRow = keptRow(files, 1);
  EXPECT_NE(std::find(secondRow.begin(), secondRow.end(), 7), secondRow.end()) << "no game to play after Continue";
  EXPECT_GE(files.number("SD_kept_game_used_time"), firstTime + 1) << "the clock did not go on from where it was";
}

}  // namespace
