// The card that lists the desktop's keys, in the game's language.
#pragma once

#include "ModalOverlay.h"

// A modal card over the game listing every key the window knows and what it does; Escape, Enter
// (a script's accept/decline) or any click closes it.
class KeyCard : public ModalOverlay {
 public:
  static constexpr int kTextTag = 1;

  // Never null.
  [[nodiscard]] static KeyCard* create();
  bool init() override;
  bool answer(bool accept) override;
  const char* kind() const override { return "keycard"; }

 protected:
  void build(eng::Extent screen) override;
  void tappedOutside() override { dismiss(); }
};
