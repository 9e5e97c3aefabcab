// The sudoku-explain command: reads puzzles, refuses the malformed ones and explains the others step
// by step, as text or as JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace explain {

class ExplainCommand {
 public:
  // Runs the command with its arguments (program name excluded): puzzles come from args, or one per
  // line from in when args name none. Writes explanations to out and refusals ("puzzle N: reason")
  // and usage errors to err. Returns 0 when every puzzle was explained, 1 when any was refused, 2 for
  // an unknown option.
  static int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

  // Why a puzzle text cannot be explained ("wrong length: ...", "bad character ...",
  // "contradictory givens: ...", "no solution", "more than one solution"), or "" when it can.
  static std::string refusal(const std::string& text);
};

}  // namespace explain
