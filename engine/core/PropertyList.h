// Reads XML property lists into values.
#pragma once

#include <string>

#include "engine/core/PlistValue.h"

namespace eng {

// Property-list reading (XML syntax, <plist><dict>…</dict></plist>).
class PropertyList {
 public:
  // The root dictionary of a file found through the file search; an empty dictionary and one log
  // line when the file is missing, malformed or its root is not a dictionary.
  static PlistDict readDictionary(const std::string& name);
  // Parses property-list text (string, integer, real, true, false, array, dict; date and data read
  // as their text); false, a null value and one log line when it is malformed.
  [[nodiscard]] static bool parse(const std::string& text, PlistValue& out);
};

}  // namespace eng
