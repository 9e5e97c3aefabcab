// The full-screen house card shown where a phone would show an interstitial.
#include "InterstitialCard.h"

#include "HostText.h"

#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

InterstitialCard* InterstitialCard::create() { return eng::makeAutoreleased<InterstitialCard>(); }

bool InterstitialCard::init() {
  if (!ModalOverlay::init()) return false;
  layout();
  return true;
}

void InterstitialCard::build(eng::Extent screen) {
  // The overlay's own area: the game's, at the overlay's scale.
  addChild(eng::FilledRect::create(eng::Rgba{24, 60, 110, 255}, screen));
  eng::TextNode* title = eng::TextNode::createWithSystemFont(HostText::pick("数独", "Sudoku"), "", 96);
  title->setPosition(screen.width / 2, screen.height * 0.6f);
  addChild(title, 1);
  eng::TextNode* hint = eng::TextNode::createWithSystemFont(
      HostText::pick("每天一题，脑力常新\n\n轻触任意处继续", "A fresh puzzle every day\n\nTap anywhere to continue"), "", 32);
  hint->setPosition(screen.width / 2, screen.height * 0.35f);
  addChild(hint, 1);
}

bool InterstitialCard::answer(bool) {
  dismiss();
  return true;
}
