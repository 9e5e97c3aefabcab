// The rows of the desktop key table and the look-ups by SDL key and by script name.
#include "KeyMap.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace {

using Action = DesktopKey::Action;

struct Row {
  SDL_Keycode sym;
  unsigned modifiers;
  const char* name;
  DesktopKey key;
};

// Keys the desktop gives the game. Backspace erases like Delete: on the desktop it is never the
// phone's Back key, so it cannot end a game by accident. Escape reaches the game as Back only when
// no host dialog is open.
const Row kRows[] = {
    {SDLK_LEFT, KeyMap::kNone, "left", {Action::Left}},
    {SDLK_RIGHT, KeyMap::kNone, "right", {Action::Right}},
    {SDLK_UP, KeyMap::kNone, "up", {Action::Up}},
    {SDLK_DOWN, KeyMap::kNone, "down", {Action::Down}},
    {SDLK_1, KeyMap::kNone, "1", {Action::Digit, 1}},
    {SDLK_2, KeyMap::kNone, "2", {Action::Digit, 2}},
    {SDLK_3, KeyMap::kNone, "3", {Action::Digit, 3}},
    {SDLK_4, KeyMap::kNone, "4", {Action::Digit, 4}},
    {SDLK_5, KeyMap::kNone, "5", {Action::Digit, 5}},
    {SDLK_6, KeyMap::kNone, "6", {Action::Digit, 6}},
    {SDLK_7, KeyMap::kNone, "7", {Action::Digit, 7}},
    {SDLK_8, KeyMap::kNone, "8", {Action::Digit, 8}},
    {SDLK_9, KeyMap::kNone, "9", {Action::Digit, 9}},
    {SDLK_KP_1, KeyMap::kNone, "kp1", {Action::Digit, 1}},
    {SDLK_KP_2, KeyMap::kNone, "kp2", {Action::Digit, 2}},
    {SDLK_KP_3, KeyMap::kNone, "kp3", {Action::Digit, 3}},
    {SDLK_KP_4, KeyMap::kNone, "kp4", {Action::Digit, 4}},
    {SDLK_KP_5, KeyMap::kNone, "kp5", {Action::Digit, 5}},
    {SDLK_KP_6, KeyMap::kNone, "kp6", {Action::Digit, 6}},
    {SDLK_KP_7, KeyMap::kNone, "kp7", {Action::Digit, 7}},
    {SDLK_KP_8, KeyMap::kNone, "kp8", {Action::Digit, 8}},
    {SDLK_KP_9, KeyMap::kNone, "kp9", {Action::Digit, 9}},
    {SDLK_0, KeyMap::kNone, "0", {Action::Erase}},
    {SDLK_KP_0, KeyMap::kNone, "kp0", {Action::Erase}},
    {SDLK_DELETE, KeyMap::kNone, "delete", {Action::Erase}},
    {SDLK_BACKSPACE, KeyMap::kNone, "backspace", {Action::Erase}},
    {SDLK_p, KeyMap::kNone, "p", {Action::Pencil}},
    {SDLK_h, KeyMap::kNone, "h", {Action::Hint}},
    {SDLK_z, KeyMap::kCtrl, "ctrl+z", {Action::Undo}},
    {SDLK_y, KeyMap::kCtrl, "ctrl+y", {Action::Redo}},
    {SDLK_z, KeyMap::kCtrl | KeyMap::kShift, "ctrl+shift+z", {Action::Redo}},
    {SDLK_v, KeyMap::kCtrl, "ctrl+v", {Action::Paste}},
    {SDLK_c, KeyMap::kCtrl, "ctrl+c", {Action::CopyGivens}},
    {SDLK_c, KeyMap::kCtrl | KeyMap::kShift, "ctrl+shift+c", {Action::CopyPosition}},
    {SDLK_RETURN, KeyMap::kNone, "enter", {Action::Accept}},
    {SDLK_KP_ENTER, KeyMap::kNone, "kpenter", {Action::Accept}},
    {SDLK_ESCAPE, KeyMap::kNone, "escape", {Action::Cancel}},
    {SDLK_AC_BACK, KeyMap::kNone, "back", {Action::Back}},
    {SDLK_SPACE, KeyMap::kNone, "space", {Action::Space}},
    {SDLK_1, KeyMap::kCtrl, "ctrl+1", {Action::Mark, 1}},
    {SDLK_2, KeyMap::kCtrl, "ctrl+2", {Action::Mark, 2}},
    {SDLK_3, KeyMap::kCtrl, "ctrl+3", {Action::Mark, 3}},
    {SDLK_4, KeyMap::kCtrl, "ctrl+4", {Action::Mark, 4}},
    {SDLK_5, KeyMap::kCtrl, "ctrl+5", {Action::Mark, 5}},
    {SDLK_6, KeyMap::kCtrl, "ctrl+6", {Action::Mark, 6}},
    {SDLK_7, KeyMap::kCtrl, "ctrl+7", {Action::Mark, 7}},
    {SDLK_8, KeyMap::kCtrl, "ctrl+8", {Action::Mark, 8}},
    {SDLK_9, KeyMap::kCtrl, "ctrl+9", {Action::Mark, 9}},
    {SDLK_n, KeyMap::kCtrl, "ctrl+n", {Action::NewGame}},
    {SDLK_q, KeyMap::kCtrl, "ctrl+q", {Action::Quit}},
    {SDLK_F1, KeyMap::kNone, "f1", {Action::KeyCard}},
    // "?" is typed with Shift on most layouts; the window also takes it from the typed text.
    {SDLK_QUESTION, KeyMap::kNone, "?", {Action::KeyCard}},
    {SDLK_F11, KeyMap::kNone, "f11", {Action::Fullscreen}},
};

// The keypad with NumLock off moves and erases as the keys printed on it do; it never writes a
// digit then.
DesktopKey keypadWithoutNumLock(std::int32_t sym) {
  switch (sym) {
    case SDLK_KP_8:
      return {Action::Up};
    case SDLK_KP_2:
      return {Action::Down};
    case SDLK_KP_4:
      return {Action::Left};
    case SDLK_KP_6:
      return {Action::Right};
    case SDLK_KP_PERIOD:
      return {Action::Erase};
    default:
      return {};
  }
}

bool isKeypadDigitOrPoint(std::int32_t sym) {
  return (sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

DesktopKey KeyMap::fromSdl(std::int32_t sym, std::uint16_t sdlModifiers) {
  if (sdlModifiers & (KMOD_ALT | KMOD_GUI)) return {};
  unsigned held = ((sdlModifiers & KMOD_CTRL) ? unsigned{kCtrl} : 0u) | ((sdlModifiers & KMOD_SHIFT) ? unsigned{kShift} : 0u);
  if (isKeypadDigitOrPoint(sym) && !(sdlModifiers & KMOD_NUM)) return held == kNone ? keypadWithoutNumLock(sym) : DesktopKey{};
  for (const Row& row : kRows) {
    if (row.sym != sym) continue;
    // Shift alone changes nothing on a plain key (a shifted keypad digit is still that digit);
    // with Ctrl it picks a different row (Ctrl+Shift+Z is redo, Ctrl+Z undo).
    unsigned wanted = row.modifiers;
    unsigned have = ((wanted & kCtrl) || (held & kCtrl)) ? held : (held & ~static_cast<unsigned>(kShift));
    if (have == wanted) return row.key;
  }
  return {};
}

DesktopKey KeyMap::fromName(const std::string& name) {
  const std::string wanted = lower(name);
  for (const Row& row : kRows) {
    if (wanted == row.name) return row.key;
  }
  return {};
}

std::string KeyMap::names() {
  std::string out;
  for (const Row& row : kRows) out += (out.empty() ? "" : ", ") + std::string(row.name);
  return out;
}
