// The real sudoku program runs headless under a script: screenshots, dumps, errors and quitting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts the real program as a child process through the system's command shell and judges it from
// outside: by exit code, captured output, and the screenshots, JSON dumps and log it leaves. Most
// tests hand a script to runShell, which waits for the program to end and gathers a ShellRun;
// those that need another command line build it themselves and call std::system directly.
// Everything is written below dir_, which SetUp fills from the temporary folder before a test body
// runs.
struct ShellRun {
  int exitCode = -1;
  std::string err;
  std::string out;
};

class HeadlessShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with an empty
    // dir_, where path() would yield names relative to the working directory.
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the shell with a script (written to a file) and the extra flags.
  ShellRun runShell(const std::string& script, const std::string& flags = "") {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program opens it.
    std::ofstream(path("script.txt")) << script;
    // Paths stand in single quotes so that spaces survive the shell; flags stays unquoted so that
    // one string can carry an option and its value, as "--size 768x1024" does.
    std::string cmd = "'" SUDOKU_GAME_PROGRAM "' --headless --data-dir '" + path("data") + "' --log '" +
                      path("log.txt") + "' --script '" + path("script.txt") + "' " + flags + " >'" +
                      path("out.txt") + "' 2>'" + path("err.txt") + "'";
    int status = std::system(cmd.c_str());
    ShellRun run;
    // std::system returns a wait status, not the exit code: on Linux an exit code of 2 arrives as
    // 512. If the shell was ended by a signal there is no code to extract, and -1 matches no
    // expected value.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = read(path("err.txt"));
    run.out = read(path("out.txt"));
    return run;
  }

  // A file that can't be opened reads as "", the same as an empty one, so a missing dump shows up
  // later as a JSON parse failure.
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Width and height from a PNG's header; false when the file is not a PNG.
  static bool pngSize(const std::string& file, unsigned& w, unsigned& h) {
    std::string bytes = read(file);
    // 24 bytes cover the 8-byte signature, the chunk's length and type, and the two 4-byte sizes
    // at 16 and 20. The length test comes first, so the later reads stay inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
      return false;
    }
    auto be32 = [&](std::size_t at) {
      unsigned v = 0;
      // PNG stores numbers with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
      // Without the cast, a byte such as 80 could be sign-extended where char is signed and spoil
      // the upper bits.
      for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    w = be32(16);
    h = be32(20);
    return true;
  }

  TempFolder temp_;
  fs::path dir_;
};

TEST_F(HeadlessShellTest, ScriptedRunWritesAScreenshotAndADumpOfTheStage) {
  ShellRun run = runShell("# the main menu, a second in\nwait 1\nscreenshot " + path("menu.png") + "\ndump " +
                     path("menu.json") + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  unsigned w = 0, h = 0;
  ASSERT_TRUE(pngSize(path("menu.png"), w, h));
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 960u);

  // With false as the last argument, bad JSON yields a discarded value instead of an exception; it
  // must be tested before the tree is indexed.
  nlohmann::json tree = nlohmann::json::parse(read(path("menu.json")), nullptr, false);
  ASSERT_FALSE(tree.is_discarded()) << "the dump is not JSON";
  EXPECT_EQ(tree["kind"], "stage");
  EXPECT_EQ(tree["rect"]["w"], 640.0);
  EXPECT_EQ(tree["rect"]["h"], 960.0);
  EXPECT_FALSE(tree["children"].empty()) << "the game put nothing on the stage";
  // The run ended cleanly: the store was opened in the data folder and closed again.
  EXPECT_TRUE(fs::exists(path("data/settings.sqlite")));
  EXPECT_NE(read(path("log.txt")).find("desktop: shut down"), std::string::npos);
}

TEST_F(HeadlessShellTest, SizeFlagFitsTheDesignToTheScreen) {
  ShellRun run = runShell("dump " + path("tablet.json") + "\nscreenshot " + path("tablet.png") + "\n", "--size 768x1024");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  nlohmann::json tree = nlohmann::json::parse(read(path("tablet.json")), nullptr, false);
  ASSERT_FALSE(tree.is_discarded());
  // The design keeps its height of 960 and the width follows the screen's shape: 768 * 960 / 1024
  // = 720. The dump is in these design units, the screenshot below in screen pixels.
  EXPECT_EQ(tree["rect"]["w"], 720.0);
  EXPECT_EQ(tree["rect"]["h"], 960.0);
  unsigned w = 0, h = 0;
  ASSERT_TRUE(pngSize(path("tablet.png"), w, h));
  EXPECT_EQ(w, 768u);
  EXPECT_EQ(h, 1024u);
}

TEST_F(HeadlessShellTest, FaultyScriptLineStopsTheRunWithItsNumber) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"wait 0.1\nfly away\ndump " + path("never.json") + "\n", "script line 2: unknown command \"fly\""},
      {"# nothing is asked yet\naccept\n", "script line 2: no host dialog is showing"},
      {"tap-tag 424242\n", "script line 1: no visible node at tag path 424242"},
      {"wait-tag 424242 0.2\n", "script line 1: nothing at tag path 424242 takes taps after 0.2 s"},
  };
  // The runs share one folder and nothing deletes never.json, so a dump written after the faulty
  // line of the first script would fail the later rounds too. Comment lines count towards the
  // reported line number, as the second case shows.
  for (const Case& c : cases) {
    ShellRun run = runShell(c.script);
    EXPECT_EQ(run.exitCode, 2) << c.script;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(path("never.json")));
  }
}

TEST_F(HeadlessShellTest, WaitTagHoldsTheScriptUntilTheMainMenuTakesTaps) {
  ShellRun run = runShell("wait-tag 13/0\ndump " + path("ready.json") + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  nlohmann::json tree = nlohmann::json::parse(read(path("ready.json")), nullptr, false);
  ASSERT_FALSE(tree.is_discarded());
  const nlohmann::json* menu = game_driver::findTag(tree, 13);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((*menu)["kind"], "menu");
  EXPECT_EQ((*menu)["enabled"], true) << "the update check at launch has not ended yet";
}

TEST_F(HeadlessShellTest, BackKeyTwiceEndsTheGameThroughTheHostOnceThePlayerSaysYes) {
  // The menu ignores the first key release after it is built; the second asks the host to exit,
  // and the host asks the player.
  ShellRun run = runShell("wait 0.5\nkey back\nkey back\nwait 1\ndump " + path("asked.json") +
                          "\naccept\nwait 1\ndump " + path("after.json") + "\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(path("asked.json"))) << "the game ended without asking";
  EXPECT_FALSE(fs::exists(path("after.json"))) << "the script went on after the game ended";
  EXPECT_NE(read(path("log.txt")).find("host: exitGame"), std::string::npos);
}

TEST_F(HeadlessShellTest, BadOptionIsRefusedInOneLineWithThePointerToHelp) {
  struct Case {
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"--size big", SUDOKU_PROGRAM ": --size wants WxH in pixels, got \"big\"\n"},
      {"--no-such-option", SUDOKU_PROGRAM ": unknown option '--no-such-option'\n"},
  };
  for (const Case& c : cases) {
    int status = std::system(("'" SUDOKU_GAME_PROGRAM "' " + std::string(c.args) + " >'" + path("out.txt") + "' 2>'" +
                              path("err.txt") + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // Comparing the whole file, not searching in it, also catches extra lines before or after the
    // message.
    EXPECT_EQ(read(path("err.txt")),
              std::string(c.line) + "Try '" SUDOKU_PROGRAM " --help' for more information.\n");
    EXPECT_EQ(read(path("out.txt")), "");
  }
}

TEST_F(HeadlessShellTest, ExitAfterFirstFrameReportsTheStartUpTime) {
  std::string cmd = "'" SUDOKU_GAME_PROGRAM "' --headless --exit-after-first-frame --data-dir '" +
                    path("data") + "' --log '" + path("log.txt") + "' >'" + path("out.txt") + "'";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Stays -1 when the output doesn't match, so the range check below fails as well.
  double ms = -1;
  EXPECT_EQ(std::sscanf(read(path("out.txt")).c_str(), "first frame after %lf ms", &ms), 1);
  EXPECT_GT(ms, 0);
}

TEST_F(HeadlessShellTest, ARelativeDataDirHoldsTheUpdateCacheOnceUnderItself) {
  std::ofstream(path("script.txt")) << "wait 0.5\nquit\n";
  // The cd makes d, the log and the script resolve against dir_, where path() looks for them; if
  // it fails, && keeps the program from starting and the status is not 0.
  const std::string cmd = "cd '" + dir_.string() + "' && '" SUDOKU_GAME_PROGRAM
                          "' --headless --data-dir d --log log.txt --script script.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << read(path("err.txt"));
  EXPECT_TRUE(fs::is_directory(dir_ / "d/malvet/cache")) << read(path("log.txt"));
  // This folder would appear if the relative name were applied a second time from inside the data
  // folder.
  EXPECT_FALSE(fs::exists(dir_ / "d/d"));
  EXPECT_NE(read(path("log.txt")).find((dir_ / "d/malvet/cache/").string()), std::string::npos) << read(path("log.txt"));
}

}  // namespace
