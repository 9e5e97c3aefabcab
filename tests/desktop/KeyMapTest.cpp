// The desktop key table: keys with their modifiers, and the names scripts use.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KeyMap.h"

namespace {

using Action = DesktopKey::Action;

TEST(KeyMapTest, KeysAndModifiersPickTheirAction) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    DesktopKey expected;
  };
  const Case cases[] = {
      {SDLK_z, KMOD_LCTRL, {Action::Undo}},
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, {Action::Redo}},
      {SDLK_y, KMOD_RCTRL, {Action::Redo}},
      {SDLK_z, KMOD_NONE, {}},
      {SDLK_y, KMOD_LSHIFT, {}},
      {SDLK_5, KMOD_NONE, {Action::Digit, 5}},
      {SDLK_5, KMOD_LSHIFT, {Action::Digit, 5}},
      {SDLK_5, KMOD_LCTRL, {}},
      {SDLK_KP_7, KMOD_NUM, {Action::Digit, 7}},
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
  };
  for (const Case& c : cases) {
    const DesktopKey got = KeyMap::fromSdl(c.sym, c.mod);
    EXPECT_TRUE(got == c.expected) << SDL_GetKeyName(c.sym) << " with modifiers " << c.mod << ": action "
                                   << static_cast<int>(got.action) << " digit " << got.digit;
  }
}

TEST(KeyMapTest, EveryScriptNameNamesAKeyAndCaseDoesNotMatter) {
  std::istringstream names(KeyMap::names());
  int count = 0;
  for (std::string name; std::getline(names, name, ',');) {
    if (name.front() == ' ') name.erase(0, 1);
    EXPECT_NE(KeyMap::fromName(name).action, Action::None) << name;
    ++count;
  }
  EXPECT_GT(count, 0);
  EXPECT_TRUE(KeyMap::fromName("Ctrl+Shift+Z") == (DesktopKey{Action::Redo}));
  EXPECT_TRUE(KeyMap::fromName("KP9") == (DesktopKey{Action::Digit, 9}));
  EXPECT_EQ(KeyMap::fromName("home").action, Action::None);
  EXPECT_EQ(KeyMap::fromName("").action, Action::None);
}

}  // namespace
