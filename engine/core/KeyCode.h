// The key codes the engine reports.
#pragma once


namespace eng {

// Key codes the engine reports. Back (Escape on the desktop) is 6 and Backspace is 7.
enum class KeyCode : int {
  Unknown = 0,
  Back = 6,
  Backspace = 7,
  Enter = 35,
  Space = 59,
};

}  // namespace eng
