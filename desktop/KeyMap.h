// The desktop's key table: which key (and modifiers) does what, and the name scripts use for it.
#pragma once

#include <cstdint>
#include <string>

#include "DesktopKey.h"

// One table serves the window and the scripts: each row is an SDL key code, the modifiers it needs,
// its script name and its meaning. A new key is one more row (see kRows in KeyMap.cpp).
class KeyMap {
 public:
  // Modifier sets a row can ask for; either Ctrl or either Shift counts.
  enum Modifiers : unsigned { kNone = 0, kCtrl = 1, kShift = 2 };

  // The meaning of an SDL key code with the SDL modifier state; Action::None for a key the table
  // does not hold. Ctrl and Shift must match the row exactly (Shift is ignored on rows that
  // name no modifier and do not need Ctrl); Alt and the GUI key make every key unknown. The keypad's
  // digits and point without NumLock are its arrows (8, 2, 4, 6) and Delete (the point); its
  // other keys do nothing then.
  static DesktopKey fromSdl(std::int32_t sym, std::uint16_t sdlModifiers);
  // The meaning of a script key name (case-insensitive); Action::None for an unknown name.
  static DesktopKey fromName(const std::string& name);
  // Every script key name, separated by ", ", for error messages and help.
  static std::string names();
};
