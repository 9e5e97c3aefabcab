// The host's banner: a plain house strip across the bottom of the screen.
#pragma once

#include "board/BoardRules.h"
#include "engine/core/Node.h"

// A strip kHeight design units thick just below the design area's bottom edge, or just right of its
// right edge, in the band the shell reserves for it (off the picture in headless runs); it takes no
// touches.
class BannerStrip : public eng::Node {
 public:
  static constexpr float kHeight = BoardRules::kBannerBand;
  // Never null.
  [[nodiscard]] static BannerStrip* create();
  bool init() override;
  // Fits the strip to the window's current size and the band's side and scale.
  void layout();
  const char* kind() const override { return "banner"; }
  // The space kept free each side of the words in the band beside the game, in the strip's units.
  static constexpr float kSideMargin = 8;

 private:
  // The words for the narrow band to the right of the game: a heading over short lines.
  void layoutBeside(eng::Extent size);
};
