// Where an installed copy of the game keeps its resources and its update module, found from the
// program's own location.
#pragma once

#include <string>

// An installed game is a prefix holding bin/lumen-sudoku (games/ in the Debian package) and
// share/lumen-sudoku/ and lib/lumen-sudoku/modules/ (the build decides the folder names); the program finds
// the others from the first, so the prefix can be installed or moved anywhere without telling the
// program where it went.
class InstallLayout {
 public:
  // The absolute path of the running program, read from /proc/self/exe (links resolved); "" when
  // it cannot be read.
  static std::string programPath();
  // The installed resources folder of a program at programPath, ending with a separator, when that
  // folder exists; "" when it does not (a program still in its build folder) or programPath is "".
  static std::string resourcesBeside(const std::string& programPath);
  // The update module of a program at programPath: the installed one when the program is installed
  // (its resources folder exists), else the one the build puts beside the program; "" when
  // programPath is "". The file need not exist: loading it then fails, and updates with it.
  static std::string updateModuleBeside(const std::string& programPath);
};
