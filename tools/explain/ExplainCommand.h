// The sudoku-explain command: reads puzzles, refuses the malformed ones and explains the others step
// by step, as text or as JSON Lines.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "logic/SudokuGeometry.h"

namespace explain {

// The locale variables the default language is taken from; null for one that is not set.
struct LocaleEnv {
  const char* lcAll = nullptr;
  const char* lcMessages = nullptr;
  const char* lang = nullptr;
};

class ExplainCommand {
 public:
  // Runs the command with its arguments (program name excluded). Each argument is a file to read
  // puzzles from when one of that name exists, stdin when it is "-", else puzzle text; with none,
  // stdin is read. Every text goes through the puzzle reader. Writes explanations to out (a long
  // chain's links one a line below its step; "stuck: ..." where no technique applies, unless
  // --trial finishes by a guess), refusals ("puzzle N: reason") and usage errors to err. Returns 0 when every puzzle was explained, 1 when
  // any was refused or a file could not be read, 2 for a usage error.
  static int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 const LocaleEnv& locale = {});

  // Why a grid read from a puzzle text cannot be explained ("contradictory givens: ...",
  // "no solution", "more than one solution"), or "" when it can.
  static std::string refusal(const logic::Grid& grid);

  // The language the locale asks for: the first set and non-empty of LC_ALL, LC_MESSAGES and LANG
  // decides; "zh" for a value starting with "zh", and for none, "C" and "POSIX"; "en" otherwise.
  static std::string languageOf(const LocaleEnv& locale);
};

}  // namespace explain
