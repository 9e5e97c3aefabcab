// The desktop program: reads the flags and runs the game in a window or headless.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopShell.h"
#include "ShellOptions.h"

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
  DesktopShell shell(options, started);
  return shell.run();
}
