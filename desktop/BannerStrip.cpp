// The house banner strip shown where a phone would show a banner advertisement.
#include "BannerStrip.h"

#include "HostText.h"

#include <cmath>
#include <string>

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
  if (beside) {
    layoutBeside(size);
    return;
  }
  eng::TextNode* text =
      eng::TextNode::createWithSystemFont(HostText::pick("数独 · 每天一题，脑力常新", "Sudoku · a fresh puzzle every day"), "", 28);
  text->setColor(eng::Rgb{90, 90, 90});
  text->setPosition(size.width / 2, size.height / 2);
  addChild(text, 1);
}

void BannerStrip::layoutBeside(eng::Extent size) {
  // The band beside the game is narrow and tall: the name stands as a heading over the words,
  // each line whole with a margin each side, at the largest size up to the bottom strip's that fits.
  const float room = size.width - 2 * kSideMargin;
  auto fitted = [room](const std::string& words, float largest) {
    eng::TextNode* text = eng::TextNode::createWithSystemFont(words, "", largest);
    const float wide = text->contentSize().width;
    if (wide > room && wide > 0) text->setFontSize(std::floor(largest * room / wide));
    text->setColor(eng::Rgb{90, 90, 90});
    return text;
  };
  eng::TextNode* name = fitted(HostText::pick("数独", "Sudoku"), 34);
  name->setColor(eng::Rgb{0, 33, 105});
  eng::TextNode* words = fitted(HostText::pick("每天\n一题\n脑力\n常新", "A fresh\npuzzle\nevery\nday"), 28);
  const float gap = 18;
  const float high = name->contentSize().height + gap + words->contentSize().height;
  const float top = size.height / 2 + high / 2;
  name->setPosition(size.width / 2, top - name->contentSize().height / 2);
  words->setPosition(size.width / 2, top - high + words->contentSize().height / 2);
  addChild(name, 1);
  addChild(words, 1);
}
