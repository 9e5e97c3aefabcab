// The language code every screen chooses its texts by.
#pragma once

#include <string>

// Small helpers shared by every screen.
class tools {
 public:
  // The language code: always "zh", so the Chinese texts are shown.
  static std::string getLanguage();
};
