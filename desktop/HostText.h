// The stand-in host's own texts follow the game's language code.
#pragma once

#include "host/tools.h"

// Picks the Chinese or the English form of a text the desktop host shows.
class HostText {
 public:
  // True when the game's language code is not "zh".
  static bool english() { return tools::getLanguage() != "zh"; }
  // zh for the code "zh", en for any other.
  static const char* pick(const char* zh, const char* en) { return english() ? en : zh; }
};
