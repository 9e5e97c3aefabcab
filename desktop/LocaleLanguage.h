// Which language the desktop hands the game: the --language flag, else the user's locale.
#pragma once

#include <functional>
#include <string>

// The desktop's answer to "which language does the player speak", kept apart from the flag
// parsing so it can be asked on its own.
class LocaleLanguage {
 public:
  // Reads one environment variable: its value, or null when it is not set.
  using Lookup = std::function<const char*(const char* name)>;

  // The language code for the game: flag when it is "zh" or "en"; else the first of LC_ALL,
  // LC_MESSAGES and LANG that is set and not empty decides: "zh" for a locale starting with "zh",
  // "zh" for C and POSIX (and their variants such as C.UTF-8), "en" for any other. With none set,
  // "zh", as the game ships. lookup defaults to the process environment.
  static std::string choose(const std::string& flag, const Lookup& lookup = {});
};
