// The host's full-screen interstitial: a house card that a tap dismisses.
#pragma once

#include "ModalOverlay.h"

// A modal full-screen card; any tap (or a script's accept/decline) closes it.
class InterstitialCard : public ModalOverlay {
 public:
  // Never null.
  [[nodiscard]] static InterstitialCard* create();
  bool init() override;
  bool answer(bool accept) override;
  const char* kind() const override { return "interstitial"; }

 protected:
  void build(eng::Extent screen) override;
  void tappedOutside() override { dismiss(); }
};
