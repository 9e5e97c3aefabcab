// The shell's command line: flags, sizes and the default folders.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellOptions.h"

namespace {

// Feeds argument lists to ShellOptions::parse and compares the filled fields or the refusal text,
// then checks how the folder methods choose a path. parse answers with a bool and writes through
// its two out-parameters, so each check reads o after a success or error after a refusal. The
// folder tests at the end skip parse: they set environment variables, then ask a ShellOptions for
// its folders. The environment belongs to the whole process, so those tests share a fixture that
// puts it back.
TEST(ShellOptionsTest, GoodCommandLinesSetWhatTheyName) {
  ShellOptions o;
  std::string error;
  ASSERT_TRUE(ShellOptions::parse({"--headless", "--script", "-", "--size", "768x1024", "--data-dir", "/tmp/d",
                                   "--resources", "/r", "--log", "/tmp/l.txt", "--always-draw",
                                   "--exit-after-first-frame", "--language", "en", "--version"},
                                  o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.width, 768);
  EXPECT_EQ(o.height, 1024);
  // The folder comes back with a slash added, "/tmp/d" as "/tmp/d/", so a file name can be
  // appended directly.
  EXPECT_EQ(o.resolvedDataDir(), "/tmp/d/");
  EXPECT_EQ(o.resolvedResourcesDir(), "/r/");
  EXPECT_EQ(o.logFile, "/tmp/l.txt");
  EXPECT_TRUE(o.alwaysDraw);
  EXPECT_TRUE(o.exitAfterFirstFrame);
  EXPECT_EQ(o.language, "en");
  EXPECT_TRUE(o.version);

  // The filled o goes in again, so the false, zero and empty values below can only come from parse
  // resetting it. A width of 0 means that no size was given.
  ASSERT_TRUE(ShellOptions::parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.language, "") << "without the flag the locale decides";
  EXPECT_EQ(o.width, 0);
  EXPECT_TRUE(o.script.empty());
  EXPECT_FALSE(o.version);
  // The test binary is no installed program, so the build's source tree is the default.
  EXPECT_EQ(o.resolvedResourcesDir(), std::string(SUDOKU_SOURCE_DIR) + "/Resources/");
}

TEST(ShellOptionsTest, ValuesFollowTheirOptionEitherWay) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"--language", "en", "--size", "768x1024", "--log", "-x.txt"}},
      {{"--language=en", "--size=768x1024", "--log=-x.txt"}},
      // A unique beginning names the whole option, as with every GNU program.
      {{"--lang", "en", "--si=768x1024", "--log", "-x.txt"}},
  };
  for (const Case& c : cases) {
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(ShellOptions::parse(c.args, o, error)) << error;
    EXPECT_EQ(o.language, "en");
    EXPECT_EQ(o.width, 768);
    EXPECT_EQ(o.height, 1024);
    EXPECT_EQ(o.logFile, "-x.txt") << "a value that looks like an option is still the value";
  }
}

TEST(ShellOptionsTest, ParsingTwiceStartsAfresh) {
  ShellOptions o;
  std::string error;
  // --headless stands before the bad option, so a parse that fails halfway may already have set
  // it. The next parse must not inherit it.
  ASSERT_FALSE(ShellOptions::parse({"--headless", "--bad"}, o, error));
  ASSERT_TRUE(ShellOptions::parse({"-h"}, o, error)) << error;
  EXPECT_TRUE(o.help);
  EXPECT_FALSE(o.headless);
}

TEST(ShellOptionsTest, APuzzleComesAsTextOrAsAFile) {
  ShellOptions o;
  std::string error;
  ASSERT_TRUE(ShellOptions::parse({"--puzzle", "5 3 . .", "--headless"}, o, error)) << error;
  EXPECT_EQ(o.puzzleText, "5 3 . .");
  EXPECT_EQ(o.puzzleFile, "");
  // o still holds the puzzle text of the first parse; the new FILE must replace it, not count as a
  // second puzzle.
  ASSERT_TRUE(ShellOptions::parse({"--headless", "saturday.txt"}, o, error)) << error;
  EXPECT_EQ(o.puzzleFile, "saturday.txt");
  EXPECT_EQ(o.puzzleText, "");
}

TEST(ShellOptionsTest, BadCommandLinesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each text is compared whole, so changing a message means changing its row. "0x10" splits into
  // width 0 and height 10, and a zero side is refused. After "--" even words with dashes are plain
  // arguments: "--headless" becomes the puzzle FILE and "--size" is the one too many.
  const Case cases[] = {
      {{"--size", "768"}, "--size wants WxH in pixels, got \"768\""},
      {{"--size", "0x10"}, "--size wants WxH in pixels, got \"0x10\""},
      {{"--size", "10x-5"}, "--size wants WxH in pixels, got \"10x-5\""},
      {{"--size", "x10"}, "--size wants WxH in pixels, got \"x10\""},
      {{"--size", "99999x10"}, "--size wants WxH in pixels, got \"99999x10\""},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--a"}, "unknown option '--a'"},  // two options begin so
      {{"-x"}, "unknown option '-x'"},
      // A word that is no option is a puzzle FILE; there is room for one.
      {{"one.txt", "two.txt"}, "unexpected argument 'two.txt'"},
      {{"--puzzle", "5", "one.txt"}, "one puzzle at a time: --puzzle and a FILE"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--", "--headless", "--size"}, "unexpected argument '--size'"},
      {{"--size=big"}, "--size wants WxH in pixels, got \"big\""},
      {{"--language"}, "--language needs a value"},
      {{"--language", "fr"}, "--language wants zh or en, got \"fr\""},
      {{"--language", "EN"}, "--language wants zh or en, got \"EN\""},
  };
  for (const Case& c : cases) {
    // Both are made anew for each row, so a message left by the row before cannot satisfy the
    // comparison.
    ShellOptions o;
    std::string error;
    EXPECT_FALSE(ShellOptions::parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save("XDG_DATA_HOME", xdg_, hadXdg_);
    save("HOME", home_, hadHome_);
  }
  // GoogleTest calls this even when an ASSERT ends the test body early, so a failed test does not
  // leak its variables into the next.
  void TearDown() override {
    restore("XDG_DATA_HOME", xdg_, hadXdg_);
    restore("HOME", home_, hadHome_);
  }

 private:
  // Copies the text, because a later setenv may invalidate the pointer from getenv. The flag keeps
  // an unset variable apart from an empty one, which both give "".
  static void save(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void restore(const char* name, const std::string& value, bool had) {
    if (had) {
      setenv(name, value.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::string xdg_, home_;
  bool hadXdg_ = false, hadHome_ = false;
};

TEST_F(DataDirTest, DataFolderComesFromTheFlagThenXdgThenHome) {
  ShellOptions o;
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(o.resolvedDataDir(), "/xdg/lumen-sudoku/");
  EXPECT_EQ(o.earlierDataDir(), "/xdg/sudoku/");
  // The same o now gives another answer, so the environment must be read at each call and not kept
  // from the first.
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(o.resolvedDataDir(), "/home/player/.local/share/lumen-sudoku/");
  EXPECT_EQ(o.earlierDataDir(), "/home/player/.local/share/sudoku/");
  // Set but empty counts as unset; taken literally, it would put the folder at the root,
  // "/lumen-sudoku/".
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(o.resolvedDataDir(), "/home/player/.local/share/lumen-sudoku/");
  o.dataDir = "/saves";
  EXPECT_EQ(o.resolvedDataDir(), "/saves/");
  EXPECT_EQ(o.earlierDataDir(), "") << "a folder given by hand is never moved into";
}

TEST_F(DataDirTest, ARelativeXdgDataHomeIsIgnoredAsTheXdgRulesSay) {
  ShellOptions o;
  setenv("HOME", "/home/player", 1);
  // What counts is the missing leading slash. "~/data" is relative too, since only a shell expands
  // the tilde.
  for (const char* relative : {"xdg", "./xdg", "../data", "~/data"}) {
    setenv("XDG_DATA_HOME", relative, 1);
    EXPECT_EQ(o.resolvedDataDir(), "/home/player/.local/share/lumen-sudoku/") << relative;
  }
}

TEST_F(DataDirTest, WithoutHomeTheHomeOfThePasswordDatabaseIsUsed) {
  struct passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // getpwuid returns storage that a later lookup may overwrite, so the path is copied before the
  // options are asked.
  const std::string home = entry->pw_dir;
  ShellOptions o;
  unsetenv("XDG_DATA_HOME");
  for (bool empty : {false, true}) {
    if (empty) {
      setenv("HOME", "", 1);
    } else {
      unsetenv("HOME");
    }
    // A home that ends in a slash would give a double one here, "/home/player//.local";
    // normalising folds it and keeps the slash at the end.
    const std::string expected = std::filesystem::path(home + "/.local/share/lumen-sudoku/").lexically_normal().string();
    EXPECT_EQ(o.resolvedDataDir(), expected) << (empty ? "HOME empty" : "no HOME");
  }
}

}  // namespace
