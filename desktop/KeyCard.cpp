// The key card: one line per key, in Chinese or English.
#include "KeyCard.h"

#include <string>

#include "HostText.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"

namespace {

// One row of the card. Both translations are stored, and build picks one as it puts the text
// together.
struct Line {
  const char* keys;
  const char* zh;
  const char* en;
};

// Display text only: the bindings themselves are the rows in KeyMap.cpp, so a key changed there
// must be changed here by hand.
const Line kLines[] = {
    {"←↑→↓", "移动选中的格子", "move the selection"},
    {"1–9", "填入数字", "write that digit"},
    {"Ctrl+1–9", "切换选中格子的铅笔标记", "toggle that pencil mark"},
    {"0, Delete, Backspace", "擦除选中的格子", "erase the selected cell"},
    {"P", "铅笔模式", "pencil mode"},
    {"H", "提示", "hint"},
    {"Ctrl+Z / Ctrl+Y", "撤销 / 重做", "undo / redo"},
    {"Ctrl+N", "新游戏", "new game"},
    {"Enter", "确定、继续游戏、再来一局", "accept, Continue, New Game"},
    {"Escape", "取消、关闭、返回", "cancel, close, back"},
    {"F1, ?", "按键一览", "this card"},
    {"F11", "全屏", "fullscreen"},
    {"Ctrl+Q", "退出（保留进行中的游戏）", "quit (the game in progress is kept)"},
};

}  // namespace

KeyCard* KeyCard::create() { return eng::makeAutoreleased<KeyCard>(); }

bool KeyCard::init() {
  if (!ModalOverlay::init()) return false;
  layout();
  return true;
}

void KeyCard::build(eng::Extent screen) {
  const eng::Extent cardSize{600, 720};
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{255, 250, 235, 255}, cardSize);
  // The rectangle is placed by its corner, so half its size is taken off the screen's centre: on a
  // screen 1000 wide, x is 500 - 300 = 200.
  card->setPosition(screen.width / 2 - cardSize.width / 2, screen.height / 2 - cardSize.height / 2);
  addChild(card);
  std::string text = HostText::pick("按键", "Keys");
  text += "\n";
  // Each row brings its own leading newline, which after the title's newline leaves one blank line
  // under the title.
  for (const Line& line : kLines) text += std::string("\n") + line.keys + "   " + HostText::pick(line.zh, line.en);
  eng::TextNode* label = eng::TextNode::createWithSystemFont(text, "", 26);
  label->setColor(eng::Rgb{0, 33, 105});
  label->setPosition(screen.width / 2, screen.height / 2);
  // Order 1 keeps the text above the card's rectangle.
  addChild(label, 1, kTextTag);
}

// The argument is ignored because the card asks no question.
bool KeyCard::answer(bool) {
  dismiss();
  return true;
}
