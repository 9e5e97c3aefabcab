// Runs tweens one after the other on one node.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

namespace eng {

// Runs tweens one after the other on the same node; time left over by one flows into the next.
class TweenSequence : public Tween {
 public:
  // Autoreleased; never null; retains the steps.
  [[nodiscard]] static TweenSequence* create(std::vector<Tween*> steps);
  ~TweenSequence() override;
  void start(Node* target) override;
  // Feeds dt to the running step and what it leaves over to the steps after it.
  float step(float dt) override;

 protected:
  void apply(float t) override;

 private:
  TweenSequence(std::vector<Ref<Tween>> steps, float duration);
  std::vector<Ref<Tween>> steps_;
  std::size_t current_ = 0;
};

}  // namespace eng
