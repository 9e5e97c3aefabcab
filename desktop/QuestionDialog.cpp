// The question dialog the host shows for the game's confirmations.
#include "QuestionDialog.h"

#include <sstream>

#include "HostText.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

QuestionDialog* QuestionDialog::create(const std::string& question, std::function<void()> accepted,
                                       std::function<void()> declined) {
  return eng::makeAutoreleased<QuestionDialog>(question, std::move(accepted), std::move(declined));
}

namespace {

bool closesPhrase(const std::string& glyph) {
  static const char* const kClosing[] = {"，", "。", "？", "！", "、", "：", "；", "）", "」", ",", ".", "?", "!"};
  for (const char* p : kClosing) {
    if (glyph == p) return true;
  }
  return false;
}

}  // namespace

std::string QuestionDialog::wrap(const std::string& utf8, int perLine) {
  std::string out;
  int count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > utf8.size()) len = utf8.size() - i;
    if (c == '\n') {
      count = 0;
    } else {
      // Closing punctuation never starts a line: it stays at the end of the full one.
      if (count >= perLine && !closesPhrase(utf8.substr(i, len))) {
        out += '\n';
        count = 0;
      }
      ++count;
    }
    out.append(utf8, i, len);
    i += len;
  }
  return out;
}

std::string QuestionDialog::wrapWords(const std::string& text, int perLine) {
  std::istringstream words(text);
  std::string out;
  std::string word;
  int count = 0;
  // The indentation some questions were written with means nothing in a centred dialog.
  while (words >> word) {
    const int length = static_cast<int>(word.size());
    if (count > 0 && count + 1 + length > perLine) {
      out += '\n';
      count = 0;
    } else if (count > 0) {
      out += ' ';
      ++count;
    }
    out += word;
    count += length;
  }
  return out;
}

bool QuestionDialog::init(const std::string& question, std::function<void()> accepted, std::function<void()> declined) {
  if (!ModalOverlay::init()) return false;
  question_ = question;
  accepted_ = std::move(accepted);
  declined_ = std::move(declined);
  // The overlay's own area: the window, at the overlay's scale.
  eng::Extent screen = contentSize();
  eng::Extent cardSize{540, 340};
  eng::Point2 centre{screen.width / 2, screen.height / 2};
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{255, 255, 255, 255}, cardSize);
  card->setPosition(centre.x - cardSize.width / 2, centre.y - cardSize.height / 2);
  addChild(card);
  // Fifteen ideographs, or about 28 Latin letters, at 30 units fit the card with a margin on both
  // sides.
  const std::string shown = HostText::english() ? wrapWords(question, 28) : wrap(question, 15);
  eng::TextNode* text = eng::TextNode::createWithSystemFont(shown, "", 30);
  text->setColor(eng::Rgb{0, 33, 105});
  text->setPosition(centre.x, centre.y + 55);
  addChild(text, 1, kQuestionTag);
  addButton(HostText::pick("取消", "No"), {centre.x - 125, centre.y - 100}, {220, 80}, kCancelTag,
            [this] { answer(false); });
  addButton(HostText::pick("确定", "Yes"), {centre.x + 125, centre.y - 100}, {220, 80}, kAcceptTag,
            [this] { answer(true); });
  return true;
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
