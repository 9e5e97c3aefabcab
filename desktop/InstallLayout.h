// Where an installed copy of the game keeps its resources, found from the program's own location.
#pragma once

#include <string>

// An installed game is a prefix holding bin/lumen-sudoku (games/ in the Debian package) and
// share/lumen-sudoku/ (the build decides the folder names); the program finds the second from the
// first, so the prefix can be installed or moved anywhere without telling the program where it went.
class InstallLayout {
 public:
  // The absolute path of the running program, read from /proc/self/exe (links resolved); "" when
  // it cannot be read.
  static std::string programPath();
  // The installed resources folder of a program at programPath, ending with a separator, when that
  // folder exists; "" when it does not (a program still in its build folder) or programPath is "".
  static std::string resourcesBeside(const std::string& programPath);
};
