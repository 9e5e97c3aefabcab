// Parsing, checking and printing for sudoku-explain.
#include "explain/ExplainCommand.h"

#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "logic/StepText.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>

namespace explain {

namespace {

using namespace logic;

constexpr const char* kUsage = "usage: sudoku-explain [--json] [PUZZLE...]\n"
                               "  PUZZLE: 81 characters row by row, 1-9 for a given, 0 or . for a blank;\n"
                               "  with no PUZZLE, one puzzle per line is read from stdin.\n";

Grid parse(const std::string& text) {
  Grid g{};
  for (int i = 0; i < kCells; ++i) g[i] = static_cast<std::uint8_t>(text[i] == '.' ? 0 : text[i] - '0');
  return g;
}

std::string digits(const Grid& g) {
  std::string s;
  for (std::uint8_t d : g) s += static_cast<char>('0' + d);
  return s;
}

nlohmann::ordered_json marks(const std::vector<Mark>& list) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (const Mark& m : list) a.push_back({m.row + 1, m.col + 1, m.digit});
  return a;
}

// One puzzle as JSON, one step per line so that long solves stay readable.
std::string toJson(const Rating& r, const std::vector<Step>& steps, const std::string& indent) {
  std::string out = indent + "{\"level\": " + nlohmann::ordered_json(levelName(r.level)).dump() +
                    ", \"solution\": \"" + digits(r.solution) + "\", \"steps\": [";
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const Cell& c : s.cells) cells.push_back({c.row + 1, c.col + 1});
    nlohmann::ordered_json step = {{"technique", techniqueName(s.technique)},
                                   {"text", s.textEn},
                                   {"cells", cells},
                                   {"placements", marks(s.placements)},
                                   {"eliminations", marks(s.eliminations)}};
    out += (i ? ",\n" : "\n") + indent + "  " + step.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  return out + (steps.empty() ? "" : "\n" + indent) + "]}";
}

// Trims spaces and a carriage return around a line read from stdin.
std::string trimmed(const std::string& line) {
  size_t b = line.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = line.find_last_not_of(" \t\r");
  return line.substr(b, e - b + 1);
}

}  // namespace

std::string ExplainCommand::refusal(const std::string& text) {
  if (text.size() != kCells)
    return "wrong length: " + std::to_string(text.size()) + " characters, a puzzle has 81";
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '.' && (c < '0' || c > '9'))
      return std::string("bad character '") + c + "' at " + cellName(static_cast<int>(i));
  }
  Grid g = parse(text);
  for (int a = 0; a < kCells; ++a) {
    for (int b = a + 1; b < kCells; ++b) {
      if (g[a] != 0 && g[a] == g[b] && sees(a, b))
        return "contradictory givens: " + cellName(a) + " and " + cellName(b) + " both hold " + std::to_string(g[a]);
    }
  }
  int n = GridSolver::countSolutions(g, 2);
  if (n == 0) return "no solution";
  if (n > 1) return "more than one solution";
  return "";
}

int ExplainCommand::run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  bool json = false;
  std::vector<std::string> puzzles;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      err << "sudoku-explain: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      puzzles.push_back(a);
    }
  }
  if (puzzles.empty()) {
    for (std::string line; std::getline(in, line);) {
      std::string t = trimmed(line);
      if (!t.empty()) puzzles.push_back(t);
    }
  }
  int status = 0;
  std::vector<std::string> objects;
  // One puzzle asked for gives one object; several give an array of the explained ones.
  const bool several = puzzles.size() > 1;
  bool firstText = true;
  for (size_t i = 0; i < puzzles.size(); ++i) {
    std::string why = refusal(puzzles[i]);
    if (!why.empty()) {
      err << "puzzle " << i + 1 << ": " << why << "\n";
      status = 1;
      continue;
    }
    std::vector<Step> steps;
    Rating r = HumanRater::rate(parse(puzzles[i]), &steps);
    if (json) {
      objects.push_back(toJson(r, steps, several ? "  " : ""));
      continue;
    }
    if (!firstText) out << "\n";
    firstText = false;
    for (const Step& s : steps) out << techniqueName(s.technique) << ": " << s.textEn << "\n";
    out << "solution: " << digits(r.solution) << "\n";
    out << "level: " << levelName(r.level) << "\n";
  }
  if (json && several) {
    out << "[";
    for (size_t i = 0; i < objects.size(); ++i) out << (i ? ",\n" : "\n") << objects[i];
    out << (objects.empty() ? "]\n" : "\n]\n");
  } else if (json && !objects.empty()) {
    out << objects[0] << "\n";
  }
  return status;
}

}  // namespace explain
