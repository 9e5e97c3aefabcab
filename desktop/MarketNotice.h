// The host's stand-in for the store page: a short notice that fades away.
#pragma once

#include "engine/core/Node.h"

namespace eng {
class FilledRect;
class TextNode;
}  // namespace eng

// A notice near the bottom of the screen, drawn at the scale of the game's other screens, that stays kShowSeconds, fades out over kFadeSeconds and
// then removes itself.
class MarketNotice : public eng::Node {
 public:
  static constexpr float kShowSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.4f;
  // Never null.
  [[nodiscard]] static MarketNotice* create();
  bool init() override;
  // Places the notice for the window as it is now (at its opening, after a resize or a turn of the
  // device): centred near the bottom at the scale of the game's other screens.
  void layout();
  const char* kind() const override { return "notice"; }

 private:
  void tick(float dt);

  eng::FilledRect* back_ = nullptr;
  eng::TextNode* text_ = nullptr;
  float age_ = 0;
};
