// The question dialog the host shows for the game's confirmations.
#include "QuestionDialog.h"

#include "HostText.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"
#include "engine/core/TextWrap.h"

QuestionDialog* QuestionDialog::create(const std::string& question, std::function<void()> accepted,
                                       std::function<void()> declined) {
  return eng::makeAutoreleased<QuestionDialog>(question, std::move(accepted), std::move(declined));
}

bool QuestionDialog::init(const std::string& question, std::function<void()> accepted, std::function<void()> declined) {
  if (!ModalOverlay::init()) return false;
  question_ = question;
  accepted_ = std::move(accepted);
  declined_ = std::move(declined);
  layout();
  return true;
}

void QuestionDialog::build(eng::Extent screen) {
  eng::Extent cardSize{540, 340};
  eng::Point2 centre{screen.width / 2, screen.height / 2};
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{255, 255, 255, 255}, cardSize);
  card->setPosition(centre.x - cardSize.width / 2, centre.y - cardSize.height / 2);
  addChild(card);
  // Broken as the hint card breaks its text, by the width each line really takes.
  const std::string shown = eng::wrapForLabel(question_, "", kTextSize, kTextWidth);
  eng::TextNode* text = eng::TextNode::createWithSystemFont(shown, "", kTextSize);
  text->setColor(eng::Rgb{0, 33, 105});
  text->setPosition(centre.x, centre.y + 55);
  addChild(text, 1, kQuestionTag);
  addButton(HostText::pick("取消", "No"), {centre.x - 125, centre.y - 100}, {220, 80}, kCancelTag,
            [this] { answer(false); });
  addButton(HostText::pick("确定", "Yes"), {centre.x + 125, centre.y - 100}, {220, 80}, kAcceptTag,
            [this] { answer(true); });
}

bool QuestionDialog::answer(bool accept) {
  // Held across the action: it may ask a new question, which replaces (and releases) this one.
  const eng::Ref<QuestionDialog> self(this);
  dismiss();
  std::function<void()> action = accept ? accepted_ : declined_;
  accepted_ = nullptr;
  declined_ = nullptr;
  if (action) action();
  return true;
}

void QuestionDialog::describe(eng::DumpWriter& out) const { out.field("question", question_); }
