// Tests of the log: formatting, capture, quiet mode, the log file and lines from many threads.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "support/TempFolder.h"
#include "engine/core/Log.h"

namespace {

// Checks that each log call gives one whole formatted line, kept by the capture and also written
// to the log file or stderr unless quiet is on. The output is global state, so the tests that open
// a file switch back with an empty path before they read it. The teardown does the same while the
// temporary folder still exists.
class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(eng::Log::setFile("")); }

  std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempFolder folder_;
  CapturedLog log_;
};

TEST_F(LogTest, EachCallKeepsOneFormattedLine) {
  // Long enough to overflow a small fixed buffer: the whole line of 2003 characters must come back
  // uncut.
  const std::string longText(2000, 'z');
  eng::log("DataBaseDebug: Copy %s to WriteablePath %s", "mvsd_data.db", "/data/");
  eng::log("数据库文件row：%s", "3");
  // The trailing newline is dropped, so the line is kept as "count 5".
  eng::log("count %d\n", 5);
  eng::log("%s|%d", longText.c_str(), -1);
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"DataBaseDebug: Copy mvsd_data.db to WriteablePath /data/",
                                                    "数据库文件row：3", "count 5", longText + "|-1"}));
  EXPECT_TRUE(eng::Log::sawLine("count 5"));
  EXPECT_FALSE(eng::Log::sawLine("count")) << "sawLine matches whole lines only";
}

TEST_F(LogTest, TheFileGetsTheLinesUnlessQuietWhileCaptureGoesOn) {
  const std::string path = folder_ / "game.log";
  ASSERT_TRUE(eng::Log::setFile(path));
  // Set explicitly so that the file gets its lines whatever quiet state was in force before.
  eng::Log::setQuiet(false);
  eng::log("first %d", 1);
  eng::Log::setQuiet(true);
  eng::log("second");
  eng::Log::setQuiet(false);
  eng::log("third");
  // Switching back before the file is read also keeps the next line out of it.
  ASSERT_TRUE(eng::Log::setFile(""));
  eng::log("to stderr");
  EXPECT_EQ(fileLines(path), (std::vector<std::string>{"first 1", "third"}));
  EXPECT_TRUE(eng::Log::sawLine("second"));
  eng::Log::stopCapture();
  eng::log("after the capture");
  EXPECT_FALSE(eng::Log::sawLine("after the capture"));
  EXPECT_TRUE(eng::Log::sawLine("third")) << "stopping keeps what was captured";
}

TEST_F(LogTest, AFileThatCannotBeOpenedLeavesTheOldOutput) {
  EXPECT_FALSE(eng::Log::setFile(folder_ / "no/such/folder/game.log"));
  // The failed open is itself logged, as one line that the capture sees.
  EXPECT_EQ(log_.count(), 1u);
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave) {
  const std::string path = folder_ / "threads.log";
  ASSERT_TRUE(eng::Log::setFile(path));
  eng::Log::setQuiet(false);
  const int threads = 8, perThread = 500;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < perThread; ++i) eng::log("thread %d line %d %s", t, i, "padding-padding-padding-padding");
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_TRUE(eng::Log::setFile(""));
  // The pattern must match the entire line, so a piece of another thread's text fails it. One
  // digit is enough for the thread because they run from 0 to 7.
  const std::regex whole("thread (\\d) line (\\d+) padding-padding-padding-padding");
  std::set<std::string> distinct;
  std::vector<std::string> lines = fileLines(path);
  for (const std::string& line : lines) {
    ASSERT_TRUE(std::regex_match(line, whole)) << "a torn line: " << line;
    distinct.insert(line);
  }
  // 8 threads of 500 lines make 4000. The distinct count catches lost lines, and the total below
  // catches repeated ones.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(threads * perThread));
  EXPECT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
  EXPECT_EQ(log_.count(), static_cast<size_t>(threads * perThread));
}

}  // namespace
