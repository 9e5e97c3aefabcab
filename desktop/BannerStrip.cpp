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
  const eng::Extent window = engine.windowSize();
  const bool beside = engine.reserveSide() == eng::ReserveSide::Right;
  // Below the design area, or to its right, in the band the shell keeps free for it: the banner
  // never covers the game.
  const eng::Extent size = beside ? eng::Extent{kHeight, window.height / scale} : eng::Extent{window.width / scale, kHeight};
  setContentSize(size);
  setScale(scale);
  setPosition(beside ? window.width : 0, beside ? 0 : -kHeight * scale);
  addChild(eng::FilledRect::create(eng::Rgba{235, 235, 235, 255}, size));
  addChild(eng::FilledRect::create(eng::Rgba{190, 190, 190, 255}, beside ? eng::Extent{2, size.height} : eng::Extent{size.width, 2}));
  // Beside the game the strip is narrow: the words go one short line under another.
  const std::string words = beside ? HostText::pick("数独\n每天一题\n脑力常新", "Sudoku\na fresh\npuzzle\nevery day")
                                   : HostText::pick("数独 · 每天一题，脑力常新", "Sudoku · a fresh puzzle every day");
  eng::TextNode* text = eng::TextNode::createWithSystemFont(words, "", beside ? 22 : 28);
  text->setColor(eng::Rgb{90, 90, 90});
  text->setPosition(size.width / 2, size.height / 2);
  addChild(text, 1);
}
