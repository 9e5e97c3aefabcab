// The desktop program: reads the flags and runs the game in a window or headless.
#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopShell.h"
#include "InstallLayout.h"
#include "ShellOptions.h"
#include "engine/update/UpdateModule.h"
#include "logic/GridSolver.h"
#include "logic/PuzzleText.h"

namespace {

// The puzzle the flags name, read and checked; false with the reason printed on stderr.
bool launchPuzzle(const ShellOptions& options, logic::Grid& grid) {
  std::string text = options.puzzleText;
  const std::string where = options.puzzleFile.empty() ? "--puzzle" : options.puzzleFile;
  if (!options.puzzleFile.empty()) {
    std::ifstream in(options.puzzleFile, std::ios::binary);
    std::ostringstream all;
    if (in) all << in.rdbuf();
    if (!in || in.bad()) {
      std::fprintf(stderr, SUDOKU_PROGRAM ": %s: cannot read it\n", where.c_str());
      return false;
    }
    text = all.str();
  }
  const logic::PuzzleRead read = logic::PuzzleText::readOne(text);
  std::string why = read.error;
  if (why.empty()) {
    const int n = logic::GridSolver::countSolutions(read.grid, 2);
    why = n == 0 ? "no solution" : n > 1 ? "more than one solution" : "";
  }
  if (!why.empty()) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": %s: %s\n", where.c_str(), why.c_str());
    return false;
  }
  grid = read.grid;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  ShellOptions options;
  std::string error;
  if (!ShellOptions::parse(args, options, error)) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": %s\n%s\n", error.c_str(), ShellOptions::tryHelp());
    return 2;
  }
  if (options.help) {
    std::fputs(ShellOptions::usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf(SUDOKU_PROGRAM " %s\nLicence: %s\n", SUDOKU_VERSION, SUDOKU_LICENSE);
    return 0;
  }
  logic::Grid puzzle{};
  const bool withPuzzle = !options.puzzleText.empty() || !options.puzzleFile.empty();
  if (withPuzzle && !launchPuzzle(options, puzzle)) return 1;
  // The update's libraries load from the module beside the program, when an update first needs them.
  eng::UpdateModule::setPath(InstallLayout::updateModuleBeside(InstallLayout::programPath()));
  DesktopShell shell(options, started);
  if (withPuzzle) shell.openAfterLaunch(puzzle);
  return shell.run();
}
