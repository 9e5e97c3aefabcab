// A failed save told to the player: a banner of text that removes itself after a few seconds.
#include "board/SaveNotice.h"

#include "board/BoardConstants.h"
#include "engine/core/CallTween.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/SlideBy.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/core/TweenSequence.h"

std::string SaveNotice::text(const std::string& reason) {
  if (reason == "the disk is full") return board::isChinese() ? "未能保存：磁盘已满" : "Not saved: the disk is full";
  return (board::isChinese() ? "未能保存：" : "Not saved: ") + reason;
}

void SaveNotice::show(const std::string& reason) {
  const std::string line = text(reason);
  eng::log("SaveNotice: %s", line.c_str());
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (stage == nullptr) return;
  if (eng::Node* old = stage->childByTag(kTag)) old->removeFromParent();
  const eng::Extent window = eng::Engine::get().windowSize();
  eng::FilledRect* band = eng::FilledRect::create(eng::Rgba{0, 0, 0, 200}, eng::Extent{window.width, 80});
  band->setAnchor(eng::Point2{0.5f, 0.5f});
  band->setPosition(window.width * 0.5f, window.height * 0.5f);
  eng::TextNode* label = eng::TextNode::createWithSystemFont(line, "Arial", 32);
  label->setColor(eng::Rgb{255, 255, 255});
  label->setAnchor(eng::Point2{0.5f, 0.5f});
  label->setPosition(window.width * 0.5f, 40);
  band->addChild(label);
  stage->addChild(band, kTag, kTag);
  // Held in place for its time, then gone: a slide by nothing is the wait.
  band->runTween(eng::TweenSequence::create(
      {eng::SlideBy::create(kSeconds, eng::Point2{0, 0}), eng::CallTween::create([](eng::Node* n) { n->removeFromParent(); })}));
}
