// sudoku-explain: refusals with their reasons, the text and JSON forms, and the exit status.
#include "explain/ExplainCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace explain {
namespace {

const std::string kEasy = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
const std::string kEasySolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result run(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  int status = ExplainCommand::run(args, in, out, err);
  return {status, out.str(), err.str()};
}

struct RefusalCase {
  const char* name;
  std::string puzzle;
  const char* reason;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsReportedWithItsNumberWhileTheOthersAreExplained) {
  Result r = run({kEasy, GetParam().puzzle, kEasy});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("puzzle 2: ") + GetParam().reason + "\n");
  // Both good puzzles are still explained, each to its end.
  size_t first = r.out.find("solution: " + kEasySolution);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.out.find("solution: " + kEasySolution, first + 1), std::string::npos);
}

const RefusalCase kRefusals[] = {
    {"TooShort", kEasy.substr(0, 80), "wrong length: 80 characters, a puzzle has 81"},
    {"TooLong", kEasy + "1", "wrong length: 82 characters, a puzzle has 81"},
    {"BadCharacter", "x" + kEasy.substr(1), "bad character 'x' at r1c1"},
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
  nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0], j[1]);
}

TEST(ExplainCommand, JsonStepsCountRowsAndColumnsFromOne) {
  Result r = run({"--json", kEasy});
  EXPECT_EQ(r.status, 0);
  nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["level"], "Easy");
  EXPECT_EQ(j["solution"], kEasySolution);
  ASSERT_EQ(j["steps"].size(), 51u);
  for (const auto& step : j["steps"]) {
    EXPECT_TRUE(step["technique"].is_string());
    EXPECT_FALSE(step["text"].get<std::string>().empty());
    EXPECT_TRUE(step["eliminations"].is_array());
    ASSERT_EQ(step["placements"].size(), 1u);
    const auto& p = step["placements"][0];
    int row = p[0];
    int col = p[1];
    ASSERT_GE(row, 1);
    ASSERT_LE(col, 9);
    EXPECT_EQ(p[2].get<int>(), kEasySolution[(row - 1) * 9 + col - 1] - '0');
    EXPECT_EQ(step["cells"][0], nlohmann::json({row, col}));
  }
}

TEST(ExplainCommand, JsonOfARefusedSinglePuzzleIsEmptyAndFails) {
  Result r = run({"--json", "123"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "puzzle 1: wrong length: 3 characters, a puzzle has 81\n");
}

TEST(ExplainCommand, UnknownOptionIsAUsageError) {
  Result r = run({"--fast", kEasy});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("usage: sudoku-explain [--json] [PUZZLE...]"), std::string::npos);
}

}  // namespace
}  // namespace explain
