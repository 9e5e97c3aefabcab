// The desktop shell's command line.
#pragma once

#include <string>
#include <vector>

// What the shell was asked to do. Defaults: a window, the installed resources beside the program
// (else the source tree's Resources folder), the user's data folder ($XDG_DATA_HOME/lumen-sudoku/),
// the log on stderr.
struct ShellOptions {
  bool headless = false;
  std::string script;        // a file of commands, "-" for stdin, "" for none
  std::string dataDir;       // "" = the user's data folder
  std::string resourcesDir;  // "" = the installed resources, else the Resources folder of this build
  std::string logFile;       // "" = stderr
  int width = 0;             // screen pixels; 0 = the mode's default
  int height = 0;
  bool alwaysDraw = false;          // draw every frame (the reference for idle measurements)
  bool accelerated = false;         // the window asks for the accelerated renderer, not software
  bool exitAfterFirstFrame = false; // print the time to the first drawn frame and stop
  bool help = false;
  std::string language;             // "zh" or "en" from --language; "" = follow the locale
  bool version = false;
  std::string puzzleText;  // --puzzle TEXT: a puzzle to open on the board after the launch check
  std::string puzzleFile;  // FILE: the same, read from a file; "" for none

  // The name the user's data folder had before the game had a name of its own.
  static const char* const kEarlierDataFolderName;

  // Reads the arguments after the program name with getopt_long: a value follows its option as the
  // next argument or after '='; "--" ends the options. False with a one-line message in error on an
  // unknown option, a missing or unwanted value, a malformed size, a language other than zh and en,
  // or a second argument that is not an option (the first is a puzzle FILE), or both --puzzle and
  // a FILE.
  [[nodiscard]] static bool parse(const std::vector<std::string>& args, ShellOptions& out, std::string& error);
  // The options, one per line, for --help.
  static const char* usage();
  // The line that follows an error message: how to get the usage.
  static const char* tryHelp();
  // The data folder to use: dataDir when given, else $XDG_DATA_HOME/lumen-sudoku/ (only an
  // absolute XDG_DATA_HOME counts) or ~/.local/share/lumen-sudoku/, the home from HOME or else the
  // password database; always absolute (a relative dataDir is taken from the current folder) and
  // ends with a separator. "" when there is no home folder to be found.
  std::string resolvedDataDir() const;
  // The user's home folder: HOME, else the password database's entry; "" when neither has one.
  static std::string homeFolder();
  // Where the default data folder was under the earlier name ($XDG_DATA_HOME/sudoku/ or
  // ~/.local/share/sudoku/), absolute and ending with a separator; "" when dataDir is given.
  std::string earlierDataDir() const;
  // The resources folder to use, ending with a separator: resourcesDir when given, else the
  // installed folder beside the running program when there is one, else the source tree's.
  std::string resolvedResourcesDir() const;
};
