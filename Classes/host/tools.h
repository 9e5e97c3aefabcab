// The language code every screen chooses its texts by.
#pragma once

#include <string>

// Small helpers shared by every screen.
class tools {
 public:
  // The language code the host supplied ("zh" until it supplies another): the screens show their
  // Chinese texts for "zh" and their English texts for any other code.
  static std::string getLanguage();
  // The host's side of the bridge: sets the code getLanguage returns from now on. An empty code
  // keeps the current one. A device's host never calls it, so the game shows Chinese there.
  static void setLanguage(const std::string& code);
};
