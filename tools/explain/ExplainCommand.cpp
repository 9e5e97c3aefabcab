// Options, reading, checking and printing for sudoku-explain.
#include "explain/ExplainCommand.h"

#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "logic/PuzzleText.h"
#include "logic/StepText.h"

#include <getopt.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#ifndef SUDOKU_VERSION
// Turns command-line arguments into explained puzzles. The run first parses the options, then
// gathers the puzzles of every operand into one list, and only then goes through that list, either
// refusing a puzzle or rating it and printing its steps as text or JSON. A bad file or puzzle sets
// the exit status to 1 without stopping the rest, while a usage error ends the run before any
// input is read. Option parsing relies on getopt's process-wide variables, so two runs must not
// overlap.
#define SUDOKU_VERSION "0"
#endif

namespace explain {

namespace {

using namespace logic;
using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: sudoku-explain [--json] [--language zh|en] [--trial] [PUZZLE|FILE|-]...\n"
    "       sudoku-explain --version | --help\n"
    "  PUZZLE: 81 cells on one line, or nine lines of nine; 1-9 a given, 0 . _ x * a blank;\n"
    "  FILE: puzzles apart by blank lines or one to a line; - or nothing reads stdin.\n"
    "  -j, --json            one JSON object per puzzle, one per line\n"
    "  -l, --language zh|en  language of the explanations (default from the locale)\n"
    "  -t, --trial           where no technique applies, finish by trial (a guess)\n"
    "  -V, --version         the version\n"
    "  -h, --help            this text\n";

std::string digits(const Grid& g) {
  std::string s;
  for (std::uint8_t d : g) s += static_cast<char>('0' + d);
  return s;
}

// Rows and columns are counted from 0 inside and from 1 in the output: row 0, column 4, digit 7
// becomes [1,5,7].
Json marks(const std::vector<Mark>& list) {
  Json a = Json::array();
  for (const Mark& m : list) a.push_back({m.row + 1, m.col + 1, m.digit});
  return a;
}

// Indent -1 keeps the object on one line, as JSON Lines needs. The replace handler swaps invalid
// UTF-8 for the replacement character, where the default handler would throw on such input.
std::string dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One puzzle to explain: where it came from and what the reader made of it.
struct Source {
  std::string origin;  // the file it was read from, "" for an argument or stdin
  PuzzleRead read;
};

// Reads every puzzle of a text into list.
void collect(const std::string& text, const std::string& origin, std::vector<Source>& list) {
  // Puzzles the reader rejected are listed too, with their error, so they keep their place in the
  // numbering.
  for (PuzzleRead& r : PuzzleText::readAll(text)) list.push_back({origin, std::move(r)});
}

// An empty language means that the locale decides. Operands keep the order in which getopt_long
// leaves them.
struct Options {
  bool json = false;
  bool trial = false;
  std::string language;
  bool version = false;
  bool help = false;
  std::vector<std::string> operands;
};

// Reads the options as getopt_long does, single-dash forms and "--" included; "" or the usage error.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
  // getopt_long wants mutable char pointers, so it gets copies. The argv entries point into these
  // strings, which must neither move nor change once argv is filled.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  // Scanning begins at index 1, so slot 0 must hold a program name or the first real argument
  // would be skipped.
  copies.push_back("sudoku-explain");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : copies) argv.push_back(s.data());
  argv.push_back(nullptr);
  static const option kLong[] = {{"json", no_argument, nullptr, 'j'},
                                 {"language", required_argument, nullptr, 'l'},
                                 {"trial", no_argument, nullptr, 't'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};
  // Reset the scanner: every run starts from the first argument with errors left to us.
  optind = 0;
  opterr = 0;
  const int argc = static_cast<int>(copies.size());
  for (;;) {
    // The leading colon makes a missing argument come back as ':' instead of '?', which lets the
    // two errors be worded differently.
    const int c = getopt_long(argc, argv.data(), ":jl:tVh", kLong, nullptr);
    if (c == -1) break;
    // getopt_long reorders argv, not copies: the argument it stopped at is in argv.
    const std::string arg = optind - 1 < argc ? argv[static_cast<size_t>(optind - 1)] : "";
    switch (c) {
      case 'j': o.json = true; break;
      case 'l': o.language = optarg; break;
      case 't': o.trial = true; break;
      case 'V': o.version = true; break;
      case 'h': o.help = true; break;
      case ':': return "option " + arg + " needs an argument";
      default:
        // An unknown short option leaves its letter in optopt, which names it even inside a
        // cluster: "-jx" reports -x. An unknown long option leaves 0 there, so the whole argument
        // is quoted instead.
        return optopt != 0 ? std::string("unknown option -") + static_cast<char>(optopt) : "unknown option " + arg;
    }
  }
  // By default GNU getopt_long moves the operands behind the options, so everything from optind on
  // is an operand, even in "FILE --json".
  for (int i = optind; i < argc; ++i) o.operands.push_back(argv[static_cast<size_t>(i)]);
  // Checked after the scan, so only the last --language counts: "-l fr -l en" passes.
  if (!o.language.empty() && o.language != "zh" && o.language != "en")
    return "--language takes zh or en, not " + o.language;
  return "";
}

bool exists(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0;
}

// The whole file, or false with the reason.
bool readFile(const std::string& name, std::string& text, std::string& why) {
  // Opening a folder as a stream can succeed on Linux and fail only when read, so folders are
  // caught first with a clear reason.
  struct stat st {};
  if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    why = "is a folder";
    return false;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  std::ostringstream all;
  all << file.rdbuf();
  if (file.bad()) {
    why = std::strerror(errno);
    return false;
  }
  text = all.str();
  return true;
}

}  // namespace

std::string ExplainCommand::languageOf(const LocaleEnv& locale) {
  for (const char* v : {locale.lcAll, locale.lcMessages, locale.lang}) {
    if (v == nullptr || *v == '\0') continue;
    const std::string value = v;
    // The match on "C" is exact: "C" gives zh, but "C.UTF-8" falls through to en.
    if (value.starts_with("zh") || value == "C" || value == "POSIX") return "zh";
    return "en";
  }
  return "zh";
}

std::string ExplainCommand::refusal(const Grid& g) {
  // Runs before the solver so that a clash is reported with its two cells rather than as a bare
  // "no solution". Starting b at a + 1 visits each pair once.
  for (int a = 0; a < kCells; ++a) {
    for (int b = a + 1; b < kCells; ++b) {
      if (g[a] != 0 && g[a] == g[b] && sees(a, b))
        return "contradictory givens: " + cellName(a) + " and " + cellName(b) + " both hold " + std::to_string(g[a]);
    }
  }
  // A limit of 2 is enough to tell none, one and several apart, and spares counting further.
  int n = GridSolver::countSolutions(g, 2);
  if (n == 0) return "no solution";
  if (n > 1) return "more than one solution";
  return "";
}

int ExplainCommand::run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                        const LocaleEnv& locale) {
  Options o;
  const std::string usageError = parseOptions(args, o);
  if (!usageError.empty()) {
    err << "sudoku-explain: " << usageError << "\n" << kUsage;
    return 2;
  }
  // Help wins over version when both are given, and a usage error has already won over either.
  if (o.help) {
    out << kUsage;
    return 0;
  }
  if (o.version) {
    out << "sudoku-explain " << SUDOKU_VERSION << "\n";
    return 0;
  }
  const bool zh = (o.language.empty() ? languageOf(locale) : o.language) == "zh";

  int status = 0;
  std::vector<Source> sources;
  bool stdinRead = false;
  auto readStdin = [&] {
    // Stdin is one stream: a second "-" finds it at its end.
    if (stdinRead) return;
    stdinRead = true;
    collect(std::string(std::istreambuf_iterator<char>(in), {}), "", sources);
  };
  if (o.operands.empty()) readStdin();
  for (const std::string& a : o.operands) {
    // Tested before exists, so "-" means stdin even if a file has that name; "./-" reaches the
    // file.
    if (a == "-") {
      readStdin();
    } else if (exists(a)) {
      std::string text;
      std::string why;
      if (!readFile(a, text, why)) {
        err << "sudoku-explain: " << a << ": cannot read: " << why << "\n";
        status = 1;
        continue;
      }
      collect(text, a, sources);
    } else {
      collect(a, "", sources);
    }
  }

  // Puts a blank line between text explanations but none before the first. Refused puzzles leave
  // it alone, since their message goes to err.
  bool firstText = true;
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    std::string why = s.read.error;
    // The grid is examined only if the reader reported no error, and the rater below sees only
    // grids with exactly one solution.
    if (why.empty()) why = refusal(s.read.grid);
    Json object;
    // Numbering runs across all sources: files of 2 and 3 puzzles give indexes 1 to 5.
    object["index"] = i + 1;
    object["puzzle"] = s.read.cells;
    if (!why.empty()) {
      err << "puzzle " << i + 1 << (s.origin.empty() ? "" : " (" + s.origin + ")") << ": " << why << "\n";
      status = 1;
      // In JSON mode a refusal goes to out as well as err, so output lines still match puzzles one
      // to one.
      if (o.json) {
        object["error"] = why;
        out << dumped(object) << "\n";
      }
      continue;
    }
    std::vector<Step> steps;
    Rating r = HumanRater::rate(s.read.grid, &steps, o.trial);
    if (o.json) {
      object["level"] = levelName(r.level);
      object["solution"] = digits(r.solution);
      object["solved"] = r.solved;
      Json list = Json::array();
      for (const Step& step : steps) {
        Json cells = Json::array();
        for (const Cell& c : step.cells) cells.push_back({c.row + 1, c.col + 1});
        // Each inner pair starts with a string, which makes the library build an object here
        // instead of an array of arrays.
        Json item = {{"technique", techniqueName(step.technique)},
                     {"text", zh ? step.textZh : step.textEn},
                     {"cells", cells},
                     {"placements", marks(step.placements)},
                     {"eliminations", marks(step.eliminations)}};
        if (!step.linksEn.empty()) item["links"] = zh ? step.linksZh : step.linksEn;
        list.push_back(item);
      }
      object["steps"] = list;
      out << dumped(object) << "\n";
      continue;
    }
    if (!firstText) out << "\n";
    firstText = false;
    for (const Step& step : steps) {
      out << (zh ? techniqueNameZh(step.technique) : techniqueName(step.technique)) << (zh ? "：" : ": ")
          << (zh ? step.textZh : step.textEn) << "\n";
      for (const std::string& link : zh ? step.linksZh : step.linksEn) out << "  " << link << "\n";
    }
    if (!r.solved) out << (zh ? "卡住：已无技巧可用\n" : "stuck: no technique applies any more\n");
    out << (zh ? "答案：" : "solution: ") << digits(r.solution) << "\n";
    out << (zh ? "级别：" : "level: ") << (zh ? levelNameZh(r.level) : levelName(r.level)) << "\n";
  }
  return status;
}

}  // namespace explain
