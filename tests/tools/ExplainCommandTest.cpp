// sudoku-explain: refusals with their reasons, the text and JSON forms, and the exit status.
#include "explain/ExplainCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logic/PuzzleTextCases.h"
#include <string>
#include <vector>

namespace explain {
namespace {

// Calls ExplainCommand::run in the test process with argument lists and string streams, and checks
// the exit status, stdout and stderr. The helper run wraps that call, and jsonLines turns --json
// output into one object per line. Many tests build on kEasy, either explained as it stands and
// held against kEasySolution or altered to bring about one refusal. The tests expect status 1 as
// soon as one input is refused or unreadable, though the rest is still explained, and status 2
// with an empty stdout for a usage error. Two parameterised suites go through tables of cases.
const std::string kEasy = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
const std::string kEasySolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Every call gets fresh streams, so nothing carries over between two runs in one test. The default
// locale makes English the language, which the tests that look for English text rely on.
Result run(const std::vector<std::string>& args, const std::string& input = "", const LocaleEnv& locale = {"en_GB.UTF-8"}) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  int status = ExplainCommand::run(args, in, out, err, locale);
  return {status, out.str(), err.str()};
}

// Each line of the output as JSON, keys in the order written.
std::vector<nlohmann::ordered_json> jsonLines(const std::string& out) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(out);
  // parse throws on a line that is not JSON, so stray text in the output fails the calling test.
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::ordered_json::parse(l));
  return lines;
}

// name becomes the suffix of the generated test, so it must be unique in the table and made of
// letters and digits.
struct RefusalCase {
  const char* name;
  std::string puzzle;
  const char* reason;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsReportedWithItsNumberWhileTheOthersAreExplained) {
  // The refused puzzle stands between two good ones, to show that it keeps its place in the count
  // and does not stop the run.
  Result r = run({kEasy, GetParam().puzzle, kEasy});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("puzzle 2: ") + GetParam().reason + "\n");
  // Both good puzzles are still explained, each to its end.
  size_t first = r.out.find("solution: " + kEasySolution);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.out.find("solution: " + kEasySolution, first + 1), std::string::npos);
}

// Needs kEasy defined above it, since globals of one file are initialised in the order of their
// definition. The lengths matter too: SeveralSolutions keeps 27 cells and adds 54 dots, 81 in all,
// so it is refused for its missing givens and not for its size.
const RefusalCase kRefusals[] = {
    {"TooShort", kEasy.substr(0, 80), "line 1: 80 cells, a puzzle has 81"},
    {"TooLong", kEasy + "1", "line 1: 82 cells, a puzzle has 81"},
    {"BadCharacter", "a" + kEasy.substr(1), "r1c1: 'a' is not a digit"},
    {"ClashingGivens", "55" + kEasy.substr(2), "contradictory givens: r1c1 and r1c2 both hold 5"},
    // No two givens clash, but the 1 at r1c3 leaves r1c3's true 4 no place.
    {"NoSolution", "531" + kEasy.substr(3), "no solution"},
    {"SeveralSolutions", kEasy.substr(0, 27) + std::string(54, '.'), "more than one solution"},
};

INSTANTIATE_TEST_SUITE_P(Puzzles, Refusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(ExplainCommand, TextEndsWithTheSolutionAndTheLevel) {
  Result r = run({kEasy});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  std::vector<std::string> all;
  for (std::string l; std::getline(lines, l);) all.push_back(l);
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[all.size() - 2], "solution: " + kEasySolution);
  EXPECT_EQ(all.back(), "level: Easy");
  // 51 empty cells, each filled by one step whose line names its technique.
  EXPECT_EQ(all.size(), 51u + 2);
  // Stops before the last two lines, the solution and the level, and so sees only the step lines.
  for (size_t i = 0; i + 2 < all.size(); ++i) {
    bool named = all[i].starts_with("Full house: ") || all[i].starts_with("Naked single: ") ||
                 all[i].starts_with("Hidden single: ");
    EXPECT_TRUE(named) << all[i];
  }
}

TEST(ExplainCommand, ReadsOnePuzzlePerLineFromStdinWithDotsOrZeros) {
  std::string zeros = kEasy;
  for (char& c : zeros)
    if (c == '.') c = '0';
  Result r = run({"--json"}, kEasy + "\r\n\n" + zeros + "\n");
  EXPECT_EQ(r.status, 0);
  const std::vector<nlohmann::ordered_json> j = jsonLines(r.out);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["index"], 1);
  EXPECT_EQ(j[1]["index"], 2);
  // Empty cells come out as dots whichever form was read, so the puzzle given with zeros matches
  // as well.
  EXPECT_EQ(j[0]["puzzle"], kEasy);
  EXPECT_EQ(j[0]["puzzle"], j[1]["puzzle"]);
  EXPECT_EQ(j[0]["steps"], j[1]["steps"]);
}

TEST(ExplainCommand, JsonStepsCountRowsAndColumnsFromOne) {
  Result r = run({"--json", kEasy});
  EXPECT_EQ(r.status, 0);
  const std::vector<nlohmann::ordered_json> lines = jsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::ordered_json& j = lines[0];
  std::vector<std::string> keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  // Comparing vectors fixes the order of the keys too, which works because ordered_json keeps them
  // as written.
  EXPECT_EQ(keys, (std::vector<std::string>{"index", "puzzle", "level", "solution", "solved", "steps"}));
  EXPECT_EQ(j["level"], "Easy");
  EXPECT_EQ(j["solution"], kEasySolution);
  ASSERT_EQ(j["steps"].size(), 51u);
  for (const auto& step : j["steps"]) {
    EXPECT_TRUE(step["technique"].is_string());
    EXPECT_FALSE(step["text"].get<std::string>().empty());
    EXPECT_TRUE(step["eliminations"].is_array());
    ASSERT_EQ(step["placements"].size(), 1u);
    const auto& p = step["placements"][0];
    // A placement is row, column, digit, counted from 1: [1, 3, 4] is held against character 0 * 9
    // + 3 - 1 = 2 of the solution, which is '4'.
    int row = p[0];
    int col = p[1];
    ASSERT_GE(row, 1);
    ASSERT_LE(col, 9);
    EXPECT_EQ(p[2].get<int>(), kEasySolution[(row - 1) * 9 + col - 1] - '0');
    EXPECT_EQ(step["cells"][0], nlohmann::json({row, col}));
  }
}

TEST(ExplainCommand, AHardestKnownPuzzleIsExplainedBeyondCrazyWithoutAGuess) {
  const std::string escargot = "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..";
  Result text = run({escargot});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out.find("Trial"), std::string::npos);
  EXPECT_EQ(text.out.find("stuck"), std::string::npos);
  EXPECT_NE(text.out.find("\nlevel: beyond Crazy\n"), std::string::npos);
  const std::vector<nlohmann::ordered_json> lines = jsonLines(run({"--json", escargot}).out);
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::ordered_json& j = lines[0];
  EXPECT_EQ(j["level"], "beyond Crazy");
  EXPECT_EQ(j["solved"], true);
  int listed = 0;
  for (const auto& step : j["steps"]) {
    // Only some steps carry links. The count checked after the loop keeps the test from passing
    // when none does.
    if (!step.contains("links")) continue;
    ++listed;
    // A listed chain is summed up in its sentence; its links are one a line.
    EXPECT_NE(step["text"].get<std::string>().find("listed)"), std::string::npos) << step["text"];
    for (const auto& link : step["links"]) EXPECT_EQ(link.get<std::string>().find('\n'), std::string::npos);
  }
  EXPECT_GT(listed, 0);
}

TEST(ExplainCommand, JsonOfARefusedPuzzleCarriesTheErrorAndFails) {
  Result r = run({"--json", "123456789123"});
  EXPECT_EQ(r.status, 1);
  // Compared as raw text rather than parsed, so key order, spacing and the closing newline are
  // fixed as well.
  EXPECT_EQ(r.out, R"({"index":1,"puzzle":"123456789123","error":"line 1: 12 cells, a puzzle has 81"})"
                   "\n");
  EXPECT_EQ(r.err, "puzzle 1: line 1: 12 cells, a puzzle has 81\n");
}

TEST(ExplainCommand, UnknownOptionIsAUsageError) {
  Result r = run({"--fast", kEasy});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("sudoku-explain: unknown option --fast\nusage: sudoku-explain"), std::string::npos);
}

TEST(ExplainCommand, UsageErrorsExitWithTwoAndNameTheFault) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-q", kEasy}, "unknown option -q"},
      {{"--language", "fr", kEasy}, "--language takes zh or en, not fr"},
      {{kEasy, "--language"}, "option --language needs an argument"},
      {{"-l"}, "option -l needs an argument"},
  };
  for (const auto& [args, message] : cases) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << message;
    // Some of these cases carry a good puzzle, so an empty stdout shows that nothing is explained
    // before the options have been checked.
    EXPECT_EQ(r.out, "") << message;
    EXPECT_TRUE(r.err.starts_with("sudoku-explain: " + message + "\n")) << r.err;
  }
}

TEST(ExplainCommand, SingleDashOptionsAreOptionsAndDoubleDashEndsThem) {
  // -j is --json wherever it stands, also after a puzzle.
  Result shortForm = run({kEasy, "-j"});
  EXPECT_EQ(shortForm.status, 0);
  EXPECT_EQ(jsonLines(shortForm.out).size(), 1u);
  // After "--", "--json" is read as a puzzle (and refused), and "-" still means stdin.
  Result ended = run({"--", "--json", "-"}, kEasy);
  // "--json" is puzzle 1 here and kEasy follows from stdin. It must still be solved, and in the
  // text form: a brace in the output would mean that JSON had been switched on.
  EXPECT_EQ(ended.status, 1);
  EXPECT_TRUE(ended.err.starts_with("puzzle 1: ")) << ended.err;
  EXPECT_NE(ended.out.find("solution: " + kEasySolution), std::string::npos);
  EXPECT_EQ(ended.out.find('{'), std::string::npos);
}

TEST(ExplainCommand, VersionAndHelpGoToStdout) {
  Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("sudoku-explain ")) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
  Result help = run({"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: sudoku-explain")) << help.out;
}

TEST(ExplainCommand, ArgumentsFilesAndStdinAreNumberedInTheirOrder) {
  const std::string dir = testing::TempDir() + "explain-files";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/two.txt";
  {
    // The enclosing block ends the stream's life, which flushes and closes the file before the
    // command reads it.
    std::ofstream f(file);
    // Line 1 a comment, 2 a puzzle, 3 blank, 4 to 11 the rows of a puzzle one row short.
    f << "# two puzzles, the second a row short\n" << kEasy << "\n\n";
    for (int r = 0; r < 8; ++r) f << kEasy.substr(r * 9, 9) << "\n";
  }
  // The argument is puzzle 1, the file gives 2 and 3, and stdin gives 4, which is kEasy without
  // its first cell. The index runs on across the sources, while line numbers start again at 1 in
  // each.
  Result r = run({"--json", kEasy, file, "-"}, kEasy.substr(1));
  EXPECT_EQ(r.status, 1);
  const std::vector<nlohmann::ordered_json> j = jsonLines(r.out);
  ASSERT_EQ(j.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(j[i]["index"], i + 1);
  EXPECT_EQ(j[0]["solution"], kEasySolution);
  EXPECT_EQ(j[1]["solution"], kEasySolution);
  EXPECT_EQ(j[2]["error"], "line 11: 8 rows, a puzzle has 9");
  EXPECT_EQ(j[3]["error"], "line 1: 80 cells, a puzzle has 81");
  // stderr adds the path for a puzzle from a file but not for one from stdin; the JSON error
  // carries the reason alone.
  EXPECT_EQ(r.err, "puzzle 3 (" + file + "): line 11: 8 rows, a puzzle has 9\n"
                   "puzzle 4: line 1: 80 cells, a puzzle has 81\n");
}

TEST(ExplainCommand, AFileThatCannotBeReadFailsWithItsName) {
  const std::string dir = testing::TempDir() + "explain-dir";
  std::filesystem::create_directories(dir);
  // A directory exists and yet cannot be read as a file, so the failure does not hang on the
  // permissions of the user running the tests.
  Result r = run({dir, kEasy});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("sudoku-explain: " + dir + ": cannot read")) << r.err;
  EXPECT_NE(r.out.find("solution: " + kEasySolution), std::string::npos);
}

TEST(ExplainCommand, ChineseNamesTheTechniquesAndTheLevel) {
  // The option has to win over the English locale passed with it; the later run reaches the same
  // output by locale alone.
  Result r = run({"--language", "zh", kEasy}, "", {"en_GB.UTF-8"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n级别：入门级\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Naked single"), std::string::npos);
  Result byLocale = run({kEasy}, "", {nullptr, nullptr, "zh_CN.UTF-8"});
  EXPECT_EQ(byLocale.out, r.out);
}

TEST(ExplainCommand, TheLocaleChoosesTheDefaultLanguage) {
  struct Case {
    LocaleEnv env;
    const char* language;
  };
  // The first variable that is set decides, in the order lcAll, lcMessages, lang. A zh locale
  // gives zh, and so do C, POSIX and no locale at all; the German and American ones give en. In
  // the third case POSIX hides en_US.UTF-8, hence zh.
  const Case cases[] = {
      {{}, "zh"},
      {{nullptr, nullptr, "C"}, "zh"},
      {{"POSIX", nullptr, "en_US.UTF-8"}, "zh"},
      {{nullptr, nullptr, "de_DE.UTF-8"}, "en"},
      {{nullptr, "zh_TW.UTF-8", "en_US.UTF-8"}, "zh"},
      {{"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, "en"},
      // An empty variable counts as not set.
      {{"", "", "zh_CN.UTF-8"}, "zh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExplainCommand::languageOf(c.env), c.language)
        << (c.env.lcAll ? c.env.lcAll : "-") << " " << (c.env.lcMessages ? c.env.lcMessages : "-") << " "
        << (c.env.lang ? c.env.lang : "-");
  }
}

// The puzzle reader's table, through the command: one JSON line per puzzle, with what it read.
class ExplainReadsTheTable : public testing::TestWithParam<logic::PuzzleTextCase> {};

TEST_P(ExplainReadsTheTable, OneObjectPerPuzzleWithItsCellsOrError) {
  const logic::PuzzleTextCase& c = GetParam();
  Result r = run({"--json"}, c.text);
  const std::vector<nlohmann::ordered_json> j = jsonLines(r.out);
  // The loop uses one index for both lists, so a difference in size has to end the test here.
  ASSERT_EQ(j.size(), c.reads.size());
  bool allRead = true;
  for (size_t i = 0; i < j.size(); ++i) {
    EXPECT_EQ(j[i]["index"], i + 1);
    if (c.reads[i].error.empty()) {
      EXPECT_EQ(j[i]["puzzle"], c.reads[i].cells);
      // Every puzzle read without error is held to the same solution, so a case added to the table
      // must have that solution too.
      EXPECT_EQ(j[i]["solution"], logic::kTableSolution);
    } else {
      allRead = false;
      EXPECT_EQ(j[i]["error"], c.reads[i].error);
    }
  }
  // One refused puzzle is enough for status 1, even when others in the same text were explained.
  EXPECT_EQ(r.status, allRead ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ExplainReadsTheTable, testing::ValuesIn(logic::puzzleTextCases()),
                         [](const testing::TestParamInfo<logic::PuzzleTextCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace explain
