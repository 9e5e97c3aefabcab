// The program in a real window on a virtual X server: real clicks and key presses from xdotool,
// then the window closed as a window manager closes it (or the process told to stop), and the game
// found saved afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

TEST_P(RealWindow, KeysFromTheKeyboardPlayAndTheWayOutSavesTheGame) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh)";
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());

  // Where the Easy button is: a headless run of the same game size lays the menu out the same way.
  Box easy;
  double designHeight = 0;
  {
    fs::create_directories(dir / "probe");
    Shell probe(dir / "probe", 1, {"--size", "540x960"});
    ASSERT_TRUE(probe.started());
    probe.send("wait 0.5");
    json stage = probe.dump();
    ASSERT_FALSE(stage.is_null()) << probe.errors();
    designHeight = stage["rect"]["h"].get<double>();
    const json* menu = findTag(stage, 13);
    ASSERT_NE(menu, nullptr);
    const json* button = findTag(*menu, 0);
    ASSERT_NE(button, nullptr);
    easy = boxOf(*button);
    EXPECT_EQ(probe.quit(), 0);
  }

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Child xvfb({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1280x24", "-nolisten", "tcp"}, "",
             dir / "xvfb.txt", fds[1]);
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;

  const std::string data = (dir / "data").string();
  Child game({SUDOKU_GAME_PROGRAM, "--data-dir", data, "--log", (dir / "log.txt").string(), "--size", "540x960"},
             display, dir / "game.txt");
  const std::string window = run(display, "xdotool search --sync --name '^Sudoku$'");
  ASSERT_FALSE(window.empty()) << "no game window";

  // The game area fills the top of the window at 540 / 640 of the design's size.
  const double scale = 540.0 / 640.0;
  const int clickX = static_cast<int>(easy.midX() * scale);
  const int clickY = static_cast<int>((designHeight - easy.midY()) * scale);
  // The menu takes clicks once the update check at launch has ended and enabled it.
  const auto menuDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < menuDeadline) {
    std::ifstream log(dir / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("setMenuEnable nEffectVolume is") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_FALSE(run(display, "xdotool mousemove --window " + window + " " + std::to_string(clickX) + " " +
                                std::to_string(clickY) + " click 1")
                   .empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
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
  ASSERT_EQ(files.number("SD_malvet_game_count"), 1) << "nothing saved on the way out";
  std::vector<int> topRow;
  for (int x = 0; x < 9; ++x) {
    const std::string line = files.value("0_SD_malvet_write_row_" + std::to_string(x), "string");
    topRow.push_back(std::atoi(line.c_str()));
  }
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

INSTANTIATE_TEST_SUITE_P(WaysOut, RealWindow, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
