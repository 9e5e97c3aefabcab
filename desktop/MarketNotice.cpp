// The fading notice shown instead of opening a store page.
#include "MarketNotice.h"

#include "HostText.h"

#include "app/ScreenFit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

namespace {
constexpr eng::Rgba kBack{40, 40, 40, 220};
}

MarketNotice* MarketNotice::create() { return eng::makeAutoreleased<MarketNotice>(); }

bool MarketNotice::init() {
  if (!Node::init()) return false;
  const eng::Extent size{460, 80};
  setContentSize(size);
  layout();
  back_ = eng::FilledRect::create(kBack, size);
  addChild(back_);
  text_ = eng::TextNode::createWithSystemFont(HostText::pick("此处将打开应用商店页面", "The store page would open here"), "", 28);
  text_->setPosition(size.width / 2, size.height / 2);
  addChild(text_, 1);
  schedule("fade", [this](float dt) { tick(dt); }, 0);
  return true;
}

void MarketNotice::layout() {
  const float scale = ScreenFit::columnScale();
  const eng::Extent screen = eng::Engine::get().windowSize();
  setScale(scale);
  setPosition(screen.width / 2 - contentSize().width * scale / 2, 180 * scale);
}

void MarketNotice::tick(float dt) {
  age_ += dt;
  if (age_ < kShowSeconds) return;
  float t = std::min(1.0f, (age_ - kShowSeconds) / kFadeSeconds);
  if (t >= 1.0f) {
    unschedule("fade");
    removeFromParent();
    return;
  }
  auto mix = [](std::uint8_t from, std::uint8_t to, float f) {
    return static_cast<std::uint8_t>(from + (to - from) * f);
  };
  // Labels have no opacity of their own: the text sinks into the backing's colour in the first half
  // of the fade and is hidden before the backing turns see-through.
  float textFade = std::min(1.0f, t * 2);
  text_->setColor(eng::Rgb{mix(255, kBack.r, textFade), mix(255, kBack.g, textFade), mix(255, kBack.b, textFade)});
  text_->setVisible(textFade < 1.0f);
  back_->setColor(eng::Rgba{kBack.r, kBack.g, kBack.b, mix(kBack.a, 0, t)});
}
