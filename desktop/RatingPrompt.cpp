// The rating prompt the host shows when the game asks for a rating.
#include "RatingPrompt.h"

#include "HostText.h"

#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

// Shows a card with two buttons on the modal base and runs a stored callback if the player agrees
// to rate. init stores the callback and then calls layout, which calls build. Both buttons end in
// answer, which takes the prompt off the stage before the callback runs.
RatingPrompt* RatingPrompt::create(std::function<void()> rated) {
  return eng::makeAutoreleased<RatingPrompt>(std::move(rated));
}

bool RatingPrompt::init(std::function<void()> rated) {
  if (!ModalOverlay::init()) return false;
  rated_ = std::move(rated);
  layout();
  return true;
}

void RatingPrompt::build(eng::Extent screen) {
  eng::Point2 centre{screen.width / 2, screen.height / 2};
  eng::Extent cardSize{540, 320};
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{255, 250, 235, 255}, cardSize);
  card->setPosition(centre.x - cardSize.width / 2, centre.y - cardSize.height / 2);
  addChild(card);
  eng::TextNode* text = eng::TextNode::createWithSystemFont(
      HostText::pick("喜欢这个数独吗？\n给我们打个分吧！", "Enjoying this Sudoku?\nPlease rate it!"), "", 32);
  text->setColor(eng::Rgb{0, 33, 105});
  text->setPosition(centre.x, centre.y + 50);
  addChild(text, 1);
  addButton(HostText::pick("以后再说", "Later"), {centre.x - 125, centre.y - 90}, {220, 80}, kLaterTag, [this] { answer(false); });
  addButton(HostText::pick("去评分", "Rate"), {centre.x + 125, centre.y - 90}, {220, 80}, kRateTag, [this] { answer(true); });
}

bool RatingPrompt::answer(bool accept) {
  // Held across the callback: dismissing takes the prompt off the stage.
  const eng::Ref<RatingPrompt> self(this);
  dismiss();
  std::function<void()> rated = rated_;
  // The member is emptied before the call, so a second answer, even one made from inside the
  // callback, finds nothing to run. Declining drops the callback too.
  rated_ = nullptr;
  if (accept && rated) rated();
  return true;
}
