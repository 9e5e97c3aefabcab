// sudoku-explain: explains how a person solves each puzzle given, step by step.
#include "explain/ExplainCommand.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  explain::LocaleEnv locale{std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  return explain::ExplainCommand::run(args, std::cin, std::cout, std::cerr, locale);
}
