// The host's banner: a plain house strip across the bottom of the screen.
#pragma once

#include "engine/core/Node.h"

// A strip kHeight design units high across the bottom edge; it takes no touches.
class BannerStrip : public eng::Node {
 public:
  static constexpr float kHeight = 100;
  // Never null.
  static BannerStrip* create();
  bool init() override;
  const char* kind() const override { return "banner"; }
};
