// The house banner strip shown where a phone would show a banner advertisement.
#include "BannerStrip.h"

#include "HostText.h"

#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

BannerStrip* BannerStrip::create() { return eng::makeAutoreleased<BannerStrip>(); }

bool BannerStrip::init() {
  if (!Node::init()) return false;
  layout();
  return true;
}

void BannerStrip::layout() {
  removeAllChildren(true);
  const eng::Engine& engine = eng::Engine::get();
  // Drawn at the scale the shell keeps the band at, so it fills the band on every shape of window.
  const float scale = engine.reserveScale();
  const float width = engine.windowSize().width / scale;
  setContentSize({width, kHeight});
  setScale(scale);
  // Below the design area, in the band the shell keeps free for it: the banner never covers the game.
  setPosition(0, -kHeight * scale);
  addChild(eng::FilledRect::create(eng::Rgba{235, 235, 235, 255}, {width, kHeight}));
  addChild(eng::FilledRect::create(eng::Rgba{190, 190, 190, 255}, {width, 2}));
  eng::TextNode* text = eng::TextNode::createWithSystemFont(HostText::pick("数独 · 每天一题，脑力常新", "Sudoku · a fresh puzzle every day"), "", 28);
  text->setColor(eng::Rgb{90, 90, 90});
  text->setPosition(width / 2, kHeight / 2);
  addChild(text, 1);
}
