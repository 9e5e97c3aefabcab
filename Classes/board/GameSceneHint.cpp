// The hint: the button in the top bar, working out a hint, showing it page by page on the card and
// applying it through the board's own write and erase paths.
#include "board/GameScene.h"

#include <algorithm>

#include "board/BoardConstants.h"
#include "board/HintCard.h"
#include "board/SignRecord.h"
#include "board/StepRecord.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"

using namespace board;

namespace {

// The hint card sits over the cells and the controls, under the settings panel (15), the top bar
// (20) and the result panel (21).
constexpr int kHintCardZOrder = 12;
// Beside the settings button (606) in the top bar's own coordinates; the level label ends well
// before it.
constexpr float kHintButtonX = 534;
constexpr float kCardGap = 6;

}  // namespace

void GameScene::drawHintButton() {
  eng::Button* hint = eng::Button::createFromFrame("btn_hint.png", [this](eng::Button* b) { _HintCallBack(b); });
  hint->setTag(kTagHintButton);
  eng::ButtonGroup* menu = eng::ButtonGroup::create({hint});
  menu->setPosition(0, 0);
  m_pTopBar->addChild(menu, 0, kTagHintMenu);
  placeHintButton();
}

void GameScene::placeHintButton() {
  eng::ButtonGroup* menu = hintMenu();
  eng::Node* hint = menu != nullptr ? menu->childByTag(kTagHintButton) : nullptr;
  if (hint != nullptr) hint->setPosition(kHintButtonX, hint->contentSize().height * 0.5f);
}

eng::ButtonGroup* GameScene::hintMenu() const {
  if (m_pTopBar == nullptr) return nullptr;
  return dynamic_cast<eng::ButtonGroup*>(m_pTopBar->childByTag(kTagHintMenu));
}

void GameScene::_HintCallBack(eng::Node*) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  if (m_bTouchDisable) return;
  const logic::Grid now = HintPlan::toLogicGrid(m_nGameNums, m_nWriteNum);
  if (m_pHintCard != nullptr && now == m_hintGrid) {
    applyHint();
    return;
  }
  m_hintPlan = HintPlan::forBoard(m_nGameNums, m_nWriteNum, m_nAnswerNums, m_hintMemory.marks(), board::isChinese());
  m_hintGrid = now;
  m_nHintPage = 0;
  eng::log("hint: %d page(s) for r%dc%d", static_cast<int>(m_hintPlan.pages.size()), m_hintPlan.target.y + 1,
           m_hintPlan.target.x + 1);
  showHintPage();
}

void GameScene::showHintPage() {
  if (m_nHintPage < 0 || m_nHintPage >= static_cast<int>(m_hintPlan.pages.size())) return;
  if (m_pHintCard == nullptr) {
    m_pHintCard = HintCard::create();
    m_pHintCard->onApply = [this] { _HintCallBack(nullptr); };
    m_pHintCard->onDismiss = [this] { dismissHint(); };
    m_pHintCard->buttonWorldRect = [this]() -> eng::Rect {
      eng::ButtonGroup* menu = hintMenu();
      eng::Node* button = menu != nullptr ? menu->childByTag(kTagHintButton) : nullptr;
      if (button == nullptr || !menu->visible() || !menu->enabled()) return eng::Rect{};
      return button->worldTransform().applyRect(eng::Rect{{0, 0}, button->contentSize()});
    };
    addChild(m_pHintCard, kHintCardZOrder, kTagHintCard);
  }
  HintCard::Layout layout = hintCardLayout();
  const bool zh = board::isChinese();
  layout.footer = hintFooter(zh);
  layout.moreFooter = zh ? "轻触卡片或再按提示，看下文" : "Tap the card or ask again for more";
  const HintPlan::Page& page = m_hintPlan.pages[m_nHintPage];
  if (m_hintPlan.kind == HintPlan::Kind::Steps && page.stage == HintPlan::Stage::Pattern) learnFromPage(page);
  m_pHintCard->showPage(page, m_hintPlan.kind, layout);
}

HintCard::Layout GameScene::hintCardLayout() const {
  HintCard::Layout layout;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      // From the position and size rather than the bounding box, which a pulse inflates.
      if (m_pFrame[x][y] == nullptr) continue;
      layout.cells[x][y] = cellRect(x, y);
    }
  }
  layout.area = hintCardArea();
  layout.buttons = controlRects();
  return layout;
}

std::vector<eng::Rect> GameScene::controlRects() const {
  std::vector<eng::Rect> rects;
  const eng::Affine toBoard = worldTransform().inverse();
  for (int tag : {kTagToolMenu, kTagNumberMenu, kTagHistoryMenu}) {
    eng::Node* menu = childByTag(tag);
    if (menu == nullptr) continue;
    for (eng::Node* button : menu->children()) {
      const eng::Rect world = button->worldTransform().applyRect(eng::Rect{{0, 0}, button->contentSize()});
      rects.push_back(toBoard.applyRect(world));
    }
  }
  return rects;
}

std::string GameScene::hintFooter(bool zh) const {
  const bool lastPage = m_nHintPage + 1 == static_cast<int>(m_hintPlan.pages.size());
  std::string footer;
  switch (m_hintPlan.kind) {
    case HintPlan::Kind::None:
      footer = zh ? "轻触任意处关闭" : "Tap anywhere to close";
      break;
    case HintPlan::Kind::WrongDigit:
      footer = zh ? "轻触卡片或再按提示，擦去它" : "Tap the card or ask again to erase it";
      break;
    case HintPlan::Kind::Steps:
      if (m_hintPlan.pages[m_nHintPage].stage == HintPlan::Stage::Nudge) {
        footer = zh ? "轻触卡片或再按提示，看详解" : "Tap the card or ask again for the pattern";
      } else if (!lastPage) {
        footer = zh ? "轻触卡片或再按提示，看下一步" : "Tap the card or ask again for the next step";
      } else {
        const std::string d = std::to_string(m_hintPlan.digit);
        footer = zh ? "轻触卡片或再按提示，填入 " + d : "Tap the card or ask again to fill in the " + d;
      }
      break;
  }
  return footer;
}

void GameScene::learnFromPage(const HintPlan::Page& page) {
  m_hintMemory.learn(page.eliminations, StepRecord::getInstance()->m_nStepIndex);
  for (const HintPlan::Mark& m : page.eliminations) {
    if (m.x < 0 || m.x > 8 || m.y < 0 || m.y > 8 || m.digit < 1 || m.digit > 9 || m_nWriteNum[m.x][m.y] != 0) continue;
    SignRecord* marks = signNode(m.x, m.y);
    // The pencil's own toggle, as the pad takes a mark out in pencil mode.
    if (marks != nullptr && marks->m_nSign[m.digit - 1] == 1) marks->setSignNum(m.digit - 1);
  }
}

eng::Rect GameScene::hintCardArea() const {
  // Beside the grid the card takes the block of controls' place, leaving the grid in sight.
  if (m_bLandscape) return controlBlock();
  const float W = eng::Engine::get().windowSize().width;
  float left = W;
  float right = 0;
  float gridBottom = eng::Engine::get().windowSize().height;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_pFrame[x][y] == nullptr) continue;
      const eng::Extent size = m_pFrame[x][y]->contentSize();
      const eng::Point2 centre = m_pFrame[x][y]->position();
      left = std::min(left, centre.x - size.width * 0.5f);
      right = std::max(right, centre.x + size.width * 0.5f);
      gridBottom = std::min(gridBottom, centre.y - size.height * 0.5f);
    }
  }
  if (right <= left) {
    left = 0;
    right = W;
  }
  const float top = gridBottom - kCardGap;
  const float bottom = m_bShowBanner ? BoardRules::kBannerBand : kCardGap;
  return eng::Rect{{left, bottom}, {right - left, std::max(0.0f, top - bottom)}};
}

void GameScene::applyHint() {
  if (m_pHintCard != nullptr && m_pHintCard->showNextTextPage()) return;
  if (m_nHintPage + 1 < static_cast<int>(m_hintPlan.pages.size())) {
    ++m_nHintPage;
    showHintPage();
    return;
  }
  const HintPlan plan = m_hintPlan;
  dismissHint();
  const int x = plan.target.x;
  const int y = plan.target.y;
  if (x < 0 || x > 8 || y < 0 || y > 8) return;
  switch (plan.kind) {
    case HintPlan::Kind::WrongDigit:
      // As the eraser does on a selected cell: the digit goes, the cell's pencil marks come back.
      if (m_nWriteNum[x][y] == 0 || m_nWriteNum[x][y] == -1) return;
      eraseDigit(x, y);
      if (SignRecord* marks = signNode(x, y)) marks->setVisible(true);
      break;
    case HintPlan::Kind::Steps:
      if (m_nWriteNum[x][y] != 0) return;
      // What the number pad does with a selected cell in plain mode, the win check included.
      writeDigit(x, y, plan.digit, false);
      m_nSelectX = m_nSelectY = -1;
      recoverFrameColor();
      break;
    case HintPlan::Kind::None:
      break;
  }
}

void GameScene::dismissHint() {
  if (m_pHintCard == nullptr) return;
  HintCard* card = m_pHintCard;
  m_pHintCard = nullptr;
  m_nHintPage = -1;
  // Off the stage the card's listener is gone, so its handlers are never called again.
  card->removeFromParent();
}

bool GameScene::hintTakesBackKey() {
  if (m_pHintCard == nullptr) return false;
  dismissHint();
  return true;
}
