// Which tool the pointer rests on, and the tooltip that names it after a short rest.
#include "ToolTip.h"

#include "HostText.h"
#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"

namespace {

struct Tool {
  int tag;
  const char* zh;
  const char* en;
};

const Tool kTools[] = {
    {board::kTagPen, "铅笔", "Pencil"},
    {board::kTagFillMarks, "填满所有标记", "Fill all marks"},
    {board::kTagClearMarks, "清除所有标记", "Clear all marks"},
    {board::kTagEraser, "橡皮擦", "Eraser"},
    {board::kTagHintButton, "提示", "Hint"},
    {board::kTagUndo, "撤销", "Undo"},
    {board::kTagRedo, "重做", "Redo"},
};

const char* const kShowTimer = "showToolTip";

eng::Rect worldBox(const eng::Node& node) {
  return node.worldTransform().applyRect(eng::Rect{{0, 0}, node.contentSize()});
}

// The card with the name, above the tool (below it when the tool is near the top of the screen).
eng::Node* makeTip(const char* name, const eng::Rect& tool) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont(name, "", 26);
  label->setColor(eng::Rgb{255, 255, 255});
  const eng::Extent text = label->contentSize();
  const eng::Extent size{text.width + 24, text.height + 12};
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{40, 40, 40, 230}, size);
  label->setPosition(size.width / 2, size.height / 2);
  card->addChild(label);
  const eng::Extent screen = eng::Engine::get().windowSize();
  float x = tool.midX() - size.width / 2;
  x = x < 0 ? 0 : (x + size.width > screen.width ? screen.width - size.width : x);
  const float above = tool.origin.y + tool.size.height + 6;
  const float y = above + size.height <= screen.height ? above : tool.origin.y - size.height - 6;
  card->setPosition(x, y);
  card->setVisible(false);
  return card;
}

}  // namespace

void ToolTip::pointerAt(eng::Point2 design, GameScene* board) {
  int found = -1;
  const Tool* named = nullptr;
  eng::Rect box{};
  for (const Tool& tool : kTools) {
    eng::Node* button = board != nullptr ? board->findByTagPath({tool.tag}) : nullptr;
    if (button == nullptr) continue;
    const eng::Rect at = worldBox(*button);
    if (!at.contains(design)) continue;
    found = tool.tag;
    named = &tool;
    box = at;
    break;
  }
  if (found == tool_) return;
  clear();
  if (named == nullptr) return;
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (stage == nullptr) return;
  tool_ = found;
  eng::Node* tip = makeTip(HostText::pick(named->zh, named->en), box);
  stage->addChild(tip, kZ, kZ);
  // A timer of the tip itself: it runs on frame time and goes with the tip.
  tip->schedule(
      kShowTimer,
      [tip](float) {
        tip->setVisible(true);
        tip->unschedule(kShowTimer);
      },
      kDelay);
}

void ToolTip::clear() {
  tool_ = -1;
  if (eng::Stage* stage = eng::Engine::get().runningStage()) stage->removeChildByTag(kZ);
}
