// The desktop key table: keys with their modifiers, and the names scripts use.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "KeyMap.h"

namespace {

using Action = DesktopKey::Action;

// Runs tables of keys through the key map and compares the DesktopKey that comes back, its action
// and digit, with the one each row expects. One test feeds fromSdl key codes with modifier bits,
// another feeds fromName the names scripts write, and the last checks the text of names() against
// a list of such names. An empty DesktopKey is the expected answer for a key or name that means
// nothing. The tests share no state and can run in any order.
TEST(KeyMapTest, KeysAndModifiersPickTheirAction) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    DesktopKey expected;
  };
  // The rows pin how modifiers combine. 5 alone or with Shift is Digit 5, with Ctrl it is Mark 5,
  // and with Ctrl and Shift together it is nothing. Caps Lock does not stop P from being Pencil,
  // but Alt does. The 0 of the main row erases, while the keypad's 0 without NumLock does nothing.
  const Case cases[] = {
      {SDLK_z, KMOD_LCTRL, {Action::Undo}},
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, {Action::Redo}},
      {SDLK_y, KMOD_RCTRL, {Action::Redo}},
      {SDLK_z, KMOD_NONE, {}},
      {SDLK_y, KMOD_LSHIFT, {}},
      {SDLK_5, KMOD_NONE, {Action::Digit, 5}},
      {SDLK_5, KMOD_LSHIFT, {Action::Digit, 5}},
      {SDLK_5, KMOD_LCTRL, {Action::Mark, 5}},
      {SDLK_9, KMOD_RCTRL, {Action::Mark, 9}},
      {SDLK_5, KMOD_LCTRL | KMOD_LSHIFT, {}},
      {SDLK_KP_5, KMOD_LCTRL | KMOD_NUM, {}},
      {SDLK_KP_7, KMOD_NUM, {Action::Digit, 7}},
      // The keypad without NumLock: its arrows and Delete, never a digit.
      {SDLK_KP_8, KMOD_NONE, {Action::Up}},
      {SDLK_KP_2, KMOD_NONE, {Action::Down}},
      {SDLK_KP_4, KMOD_NONE, {Action::Left}},
      {SDLK_KP_6, KMOD_NONE, {Action::Right}},
      {SDLK_KP_PERIOD, KMOD_NONE, {Action::Erase}},
      {SDLK_KP_7, KMOD_NONE, {}},
      {SDLK_KP_5, KMOD_NONE, {}},
      {SDLK_KP_0, KMOD_NONE, {}},
      {SDLK_KP_PERIOD, KMOD_NUM, {}},
      {SDLK_n, KMOD_LCTRL, {Action::NewGame}},
      {SDLK_n, KMOD_NONE, {}},
      {SDLK_q, KMOD_RCTRL, {Action::Quit}},
      {SDLK_q, KMOD_NONE, {}},
      {SDLK_F1, KMOD_NONE, {Action::KeyCard}},
      {SDLK_QUESTION, KMOD_LSHIFT, {Action::KeyCard}},
      {SDLK_F11, KMOD_NONE, {Action::Fullscreen}},
      {SDLK_0, KMOD_NONE, {Action::Erase}},
      {SDLK_DELETE, KMOD_NONE, {Action::Erase}},
      {SDLK_BACKSPACE, KMOD_NONE, {Action::Erase}},
      {SDLK_p, KMOD_CAPS, {Action::Pencil}},
      {SDLK_p, KMOD_LALT, {}},
      {SDLK_h, KMOD_NONE, {Action::Hint}},
      {SDLK_h, KMOD_LCTRL, {}},
      {SDLK_LEFT, KMOD_NONE, {Action::Left}},
      {SDLK_DOWN, KMOD_LSHIFT, {Action::Down}},
      {SDLK_RETURN, KMOD_NONE, {Action::Accept}},
      {SDLK_KP_ENTER, KMOD_NONE, {Action::Accept}},
      {SDLK_ESCAPE, KMOD_NONE, {Action::Cancel}},
      {SDLK_AC_BACK, KMOD_NONE, {Action::Back}},
      {SDLK_a, KMOD_NONE, {}},
      {SDLK_z, KMOD_LGUI | KMOD_LCTRL, {}},
      {SDLK_v, KMOD_LCTRL, {Action::Paste}},
      {SDLK_v, KMOD_NONE, {}},
      {SDLK_c, KMOD_RCTRL, {Action::CopyGivens}},
      {SDLK_c, KMOD_LCTRL | KMOD_RSHIFT, {Action::CopyPosition}},
      {SDLK_c, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    const DesktopKey got = KeyMap::fromSdl(c.sym, c.mod);
    // EXPECT lets the loop go on after a wrong row, so one run reports them all; the message names
    // the key because the loop shares one source line.
    EXPECT_TRUE(got == c.expected) << SDL_GetKeyName(c.sym) << " with modifiers " << c.mod << ": action "
                                   << static_cast<int>(got.action) << " digit " << got.digit;
  }
}

TEST(KeyMapTest, ScriptNamesPickTheirKeyWhateverTheirCase) {
  struct Case {
    const char* name;
    DesktopKey expected;
  };
  // Letter case is ignored but nothing else is forgiven: "left " with its space and "10" give an
  // empty key. A prefix is no guarantee either: kp0 erases and kp1 would be a digit, yet ctrl+0
  // and ctrl+kp1 mean nothing.
  const Case cases[] = {
      {"left", {Action::Left}},        {"Right", {Action::Right}},      {"UP", {Action::Up}},
      {"down", {Action::Down}},        {"7", {Action::Digit, 7}},       {"KP3", {Action::Digit, 3}},
      {"kp9", {Action::Digit, 9}},     {"0", {Action::Erase}},          {"kp0", {Action::Erase}},
      {"Delete", {Action::Erase}},     {"backspace", {Action::Erase}},  {"p", {Action::Pencil}},
      {"H", {Action::Hint}},           {"ctrl+z", {Action::Undo}},      {"Ctrl+Y", {Action::Redo}},
      {"Ctrl+Shift+Z", {Action::Redo}}, {"enter", {Action::Accept}},    {"KPEnter", {Action::Accept}},
      {"escape", {Action::Cancel}},    {"back", {Action::Back}},        {"space", {Action::Space}},
      {"home", {}},                    {"", {}},                        {"shift+z", {}},
      {"ctrl+x", {}},                  {"10", {}},                      {"left ", {}},
      {"ctrl+1", {Action::Mark, 1}},   {"Ctrl+9", {Action::Mark, 9}},   {"ctrl+n", {Action::NewGame}},
      {"CTRL+Q", {Action::Quit}},      {"f1", {Action::KeyCard}},       {"?", {Action::KeyCard}},
      {"F11", {Action::Fullscreen}},   {"ctrl+0", {}},                  {"ctrl+kp1", {}},
  };
  for (const Case& c : cases) {
    const DesktopKey got = KeyMap::fromName(c.name);
    EXPECT_TRUE(got == c.expected) << "\"" << c.name << "\": action " << static_cast<int>(got.action) << " digit "
                                   << got.digit;
  }
}

TEST(KeyMapTest, TheListOfNamesOffersEveryScriptName) {
  std::istringstream list(KeyMap::names());
  std::vector<std::string> offered;
  // Splits the list at its commas and drops one leading space, so "left, right" gives "left" and
  // "right". front() needs a piece of at least one character.
  for (std::string name; std::getline(list, name, ',');) offered.push_back(name.front() == ' ' ? name.substr(1) : name);
  // 1 and 9, kp1 and kp9, ctrl+1 and ctrl+9 are the ends of their ranges. The comparison is exact,
  // so the list has to offer these names in lower case.
  for (const char* name : {"left", "right", "up", "down", "1", "9", "kp1", "kp9", "0", "kp0", "delete", "backspace", "p",
                           "h", "ctrl+z", "ctrl+y", "ctrl+shift+z", "enter", "kpenter", "escape", "back", "space", "ctrl+1",
                           "ctrl+9", "ctrl+n", "ctrl+q", "f1", "?", "f11"}) {
    // Counting instead of searching also catches a name listed twice.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), name), 1) << name << " in " << KeyMap::names();
  }
}

}  // namespace
