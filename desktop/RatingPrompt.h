// The host's rating prompt with "rate" and "later", in the game's language.
#pragma once

#include <functional>

#include "ModalOverlay.h"

// A modal card asking the player to rate the game: "rate" (tag kRateTag; 去评分 / Rate) runs the
// rated action, "later" (tag kLaterTag; 以后再说 / Later) only closes it.
class RatingPrompt : public ModalOverlay {
 public:
  static constexpr int kRateTag = 1;
  static constexpr int kLaterTag = 2;

  // A prompt that runs rated once when the player picks "rate"; never null.
  [[nodiscard]] static RatingPrompt* create(std::function<void()> rated);
  bool init(std::function<void()> rated);
  bool answer(bool accept) override;
  const char* kind() const override { return "rating"; }

 protected:
  void build(eng::Extent screen) override;

 private:
  std::function<void()> rated_;
};
