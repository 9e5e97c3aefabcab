// The shared record list: building the rows, the two touch listeners, taps, edit mode and deletion.
#include "menus/RecordListLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/ScreenFit.h"
#include "board/BoardConstants.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "engine/core/TouchListener.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "host/tools.h"

using board::isChinese;
using board::kTextColour;

namespace {

enum Tag {
  kBackButton = 2,
  kEditButton = 3,
  kEditLabel = 0,
  kCompletedLabel = 1,
  kPressHighlight = 1,
  kDeleteButton = 4,
  kDeleteMenu = 5,
};

eng::TextNode* listText(const std::string& text, float size) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont(text, "Arial", size);
  label->setColor(kTextColour);
  return label;
}

// Beside a wide board the list is drawn at three quarters of its size on a 720-pixel-high screen:
// the delete button grows there so that it still takes a finger's 44 pixels.
float deleteButtonScale() { return ScreenFit::landscape() ? 1.4f : 1.0f; }

eng::Node* deleteButtonOf(eng::Node* row) {
  eng::Node* menu = row != nullptr ? row->childByTag(kDeleteMenu) : nullptr;
  return menu != nullptr ? menu->childByTag(kDeleteButton) : nullptr;
}

}  // namespace

std::string RecordListLayer::levelName(int level) {
  static const char* const kZh[5] = {"入门级", "进阶级", "困难级", "专家级", "疯狂级"};
  static const char* const kEn[5] = {"EASY", "NORMAL", "HARD", "EXPERT", "CRAZY"};
  if (level < 0 || level > 4) return "";
  return isChinese() ? kZh[level] : kEn[level];
}

std::string RecordListLayer::formatSeconds(int seconds) {
  const int s = seconds % 60;
  const int m = (seconds / 60) % 60;
  const int h = seconds / 3600;
  char text[32];
  if (h < 1) {
    std::snprintf(text, sizeof text, "%02d:%02d", m, s);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  }
  return text;
}

std::string RecordListLayer::displayHour(const std::string& stored) {
  int hour = 0, minute = 0;
  char rest = 0;
  // Records keep the minutes as written when they were saved ("15:1"); only the display pads them.
  if (std::sscanf(stored.c_str(), "%d:%d%c", &hour, &minute, &rest) != 2 || minute < 0 || minute > 59) return stored;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
  return text;
}

eng::TouchListener* RecordListLayer::makeListener(bool swallow, int owner) {
  eng::TouchListener* listener = eng::TouchListener::create();
  listener->swallow = swallow;
  listener->onBegan = [this, owner](const eng::Touch& touch) {
    // The other listener already took this touch: claim it too (so nothing under the list gets
    // it) but do not handle it twice.
    if (m_nTouchOwner != 0 && m_nTouchOwner != owner) return true;
    m_nTouchOwner = owner;
    return onTouchBegan(touch);
  };
  listener->onMoved = [this, owner](const eng::Touch& touch) {
    if (m_nTouchOwner == owner) onTouchMoved(touch);
  };
  listener->onEnded = [this, owner](const eng::Touch& touch) {
    if (m_nTouchOwner != owner) return;
    m_nTouchOwner = 0;
    onTouchEnded(touch);
  };
  listener->onCancelled = [this, owner](const eng::Touch&) {
    if (m_nTouchOwner != owner) return;
    m_nTouchOwner = 0;
    if (m_nPressedIndex != -1) {
      if (eng::Node* row = m_pRowLayer->childByTag(m_nPressedIndex)) {
        if (eng::Node* highlight = row->childByTag(kPressHighlight)) highlight->setVisible(false);
      }
      m_nPressedIndex = -1;
    }
  };
  return listener;
}

bool RecordListLayer::init() {
  if (!Pane::init()) return false;
  // Laid out in the portrait area; beside a wide board it shows centred at one scale.
  setContentSize(ScreenFit::screenArea());
  setLive(true);
  m_nPressedIndex = -1;
  const eng::Extent win = ScreenFit::screenArea();
  const float W = win.width;
  const float H = win.height;
  const float sx = W / 640;
  prepareArt();
  eng::log("language is %s", tools::getLanguage().c_str());
  const bool zh = isChinese();

  // Listener A keeps touches from reaching the board under the list.
  m_pSwallowListener = makeListener(true, 1);
  eng::InputRouter::shared().addWithNode(m_pSwallowListener, this);

  eng::ImageNode* background = eng::ImageNode::createFromFile("forshutdown/background.png");
  background->setPosition(W / 2, H / 2);
  ScreenFit::spanWidth(background, W);
  addChild(background);
  // The background has no transparent pixel: while it fills the view, the screens under the list
  // need no drawing.
  background->setOpaque(true);
  addTitle();

  eng::Button* back = eng::Button::createFromFrame("btn_end_short.png", [this](eng::Button* b) { _GoBackCallBack(b); });
  back->setPosition(0.3f * W, buttonsY() * H);
  back->setTag(kBackButton);
  eng::TextNode* backText = listText(zh ? "返回" : "Back", 40);
  backText->setPosition(back->contentSize().width / 2, back->contentSize().height / 2);
  back->addChild(backText);

  eng::Button* edit = eng::Button::createFromFrame("btn_end_short.png", [this](eng::Button* b) { _GoBackCallBack(b); });
  edit->setPosition(0.7f * W, buttonsY() * H);
  edit->setTag(kEditButton);
  const eng::Point2 editCentre{edit->contentSize().width / 2, edit->contentSize().height / 2};
  eng::TextNode* editText = listText(zh ? "编辑" : "Edit", 40);
  editText->setPosition(editCentre);
  edit->addChild(editText, 1, kEditLabel);
  m_pCompletedLabel = listText(zh ? "完成" : "Completed", 40);
  m_pCompletedLabel->setPosition(editCentre);
  m_pCompletedLabel->setVisible(false);
  edit->addChild(m_pCompletedLabel, 1, kCompletedLabel);

  eng::ButtonGroup* buttons = eng::ButtonGroup::create({back, edit});
  buttons->setPosition(0, 0);
  addChild(buttons);

  eng::ImageNode* panel = eng::ImageNode::createFromFile("forshutdown/bg_load_game.png");
  panel->setPosition(W / 2, H / 2);
  panel->setScaleX(sx);
  addChild(panel);
  const float ph = panel->contentSize().height;
  eng::ImageNode* separator = eng::ImageNode::createFromFrame("spr_line.png");
  // The panel is already stretched by sx, so positions inside it are those of the 640-wide layout;
  // scaling them again would pull the headers off their columns on wider screens.
  separator->setPosition(panel->contentSize().width / 2, ph / 2);
  panel->addChild(separator);
  struct Header {
    const char* zh;
    const char* en;
    float x;
  };
  const Header headers[3] = {{"级别", "Level", 95}, {"耗时", "Spend Time", 275}, {"时间", "Time", 440}};
  for (const Header& header : headers) {
    eng::TextNode* label = listText(zh ? header.zh : header.en, 36);
    label->setPosition(header.x, 0.92f * ph);
    panel->addChild(label);
  }

  m_pScrollView = eng::ScrollPane::create(eng::Extent{W, kWindowHeight});
  m_pRowLayer = eng::Node::create();
  m_pRowLayer->setAnchor(eng::Point2{0, 0});
  addChild(m_pScrollView, 2);

  m_nRecordCount = storedCount();
  if (m_nRecordCount < 0) m_nRecordCount = 0;
  eng::log(countLogFormat(), m_nRecordCount);
  m_pRowLayer->setContentSize(eng::Extent{W, kRowHeight * m_nRecordCount});
  m_pScrollView->setContent(m_pRowLayer);
  m_pScrollView->setAnchor(eng::Point2{0, 0});
  const float panelBottom = panel->position().y - ph / 2;
  m_pScrollView->setPosition(0, 26 * (H / 960) + panelBottom);
  // The top edge of the content at the top of the window: the highest record shows first, and a
  // short list hangs from the top.
  m_pScrollView->setContentOffsetY(kWindowHeight - kRowHeight * m_nRecordCount);

  m_pScrollView->setOnScrolled([this] { showRowsInView(); });
  showRowsInView();
  m_layoutArea = win;
  fitToWindow();
  return true;
}

void RecordListLayer::fitToWindow() {
  ScreenFit::fitInPlace(this, m_layoutArea, m_ptColumnOffset);
  for (eng::Node* row : m_pRowLayer->children()) {
    if (eng::Node* button = deleteButtonOf(row)) button->setScale(deleteButtonScale());
  }
}

void RecordListLayer::showRowsInView() {
  // Row j lies at (j + deletions) rows above the content's bottom (see _DeleteCallBack); the
  // window shows content from -offset to -offset + its height.
  const float offset = m_pScrollView->contentOffsetY();
  const int lowest = static_cast<int>(std::floor(-offset / kRowHeight)) - m_nDeletedRows - kRowMargin;
  const int highest = static_cast<int>(std::ceil((kWindowHeight - offset) / kRowHeight)) - m_nDeletedRows + kRowMargin;
  const int first = std::max(0, lowest);
  const int last = std::min(m_nRecordCount - 1, highest);
  // Rows scrolled far out go; rows that stay keep their nodes, text and state.
  std::vector<eng::Node*> leaving;
  for (eng::Node* row : m_pRowLayer->children()) {
    if (row->tag() < first || row->tag() > last) leaving.push_back(row);
  }
  for (eng::Node* row : leaving) row->removeFromParent(true);
  for (int i = first; i <= last; ++i) {
    eng::Node* row = m_pRowLayer->childByTag(i);
    if (row == nullptr) {
      row = createSaveShow(i);
      if (row == nullptr) continue;
      m_pRowLayer->addChild(row, 1, i);
      if (eng::Node* button = deleteButtonOf(row)) button->setVisible(m_bEditing);
      if (i == m_nPressedIndex) {
        if (eng::Node* highlight = row->childByTag(kPressHighlight)) highlight->setVisible(true);
      }
    }
    row->setPosition(0, kRowHeight * static_cast<float>(i + m_nDeletedRows));
  }
}

void RecordListLayer::onEnterStage() {
  Pane::onEnterStage();
  m_pTouchListener = makeListener(false, 2);
  eng::InputRouter::shared().addWithPriority(m_pTouchListener, -128);
}

void RecordListLayer::onLeaveStage() {
  setLive(false);
  Pane::onLeaveStage();
  if (m_pTouchListener != nullptr) {
    eng::InputRouter::shared().remove(m_pTouchListener);
    m_pTouchListener = nullptr;
  }
  m_nTouchOwner = 0;
}

int RecordListLayer::rowAt(eng::Point2 world) const {
  // Rows scrolled out of the window are clipped away; a touch over the title or the buttons must
  // not pick them.
  const eng::Rect window = m_pScrollView->worldTransform().applyRect(eng::Rect{{0, 0}, m_pScrollView->viewSize()});
  if (!window.contains(world)) return -1;
  const eng::Point2 local = m_pRowLayer->toNodeSpace(world);
  // Only rows near the window are built, and the one under a point inside it always is.
  int found = -1;
  for (eng::Node* row : m_pRowLayer->children()) {
    if (row->boundingBox().contains(local) && (found < 0 || row->tag() < found)) found = row->tag();
  }
  return found;
}

bool RecordListLayer::onTouchBegan(const eng::Touch& touch) {
  m_ptTouchBegin = touch.location;
  eng::log(touchLogFormat(), m_ptTouchBegin.x, m_ptTouchBegin.y);
  const int i = rowAt(touch.location);
  if (i >= 0) {
    if (eng::Node* highlight = m_pRowLayer->childByTag(i)->childByTag(kPressHighlight)) highlight->setVisible(true);
    m_nPressedIndex = i;
  }
  return true;
}

void RecordListLayer::onTouchMoved(const eng::Touch&) {}

void RecordListLayer::onTouchEnded(const eng::Touch& touch) {
  if (m_nPressedIndex != -1) {
    if (eng::Node* row = m_pRowLayer->childByTag(m_nPressedIndex)) {
      if (eng::Node* highlight = row->childByTag(kPressHighlight)) highlight->setVisible(false);
    }
    m_nPressedIndex = -1;
  }
  const eng::Point2 end = touch.location;
  if (end.y - m_ptTouchBegin.y > kDragThreshold) return;

  const int i = rowAt(end);
  eng::Node* button = i >= 0 ? deleteButtonOf(m_pRowLayer->childByTag(i)) : nullptr;
  if (button != nullptr) {
    const eng::Rect box = button->boundingBox();
    eng::log("pBtnDelete.x is %f,y is %f,width is %f,height is %f", box.origin.x, box.origin.y, box.size.width,
             box.size.height);
    // Visible or not: outside edit mode that part of a row does nothing. The box is in the row's
    // units, which differ from the window's where the list is shown centred at a smaller scale.
    if (box.contains(eng::Point2{m_pRowLayer->childByTag(i)->toNodeSpace(end).x, 40})) {
      eng::log("is touch btn pBtnDelete");
      return;
    }
  }
  // Every tap reports the language, also one that then finds no row to ask about.
  eng::log("language is %s", tools::getLanguage().c_str());
  if (i < 0) return;
  m_nChosenIndex = i;
  DialogQuestions::ask(choiceDialogId());
}

void RecordListLayer::_GoBackCallBack(eng::Node* sender) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  if (sender == nullptr) return;
  if (sender->tag() == kBackButton) {
    goBack();
    closeList();
    return;
  }
  if (sender->tag() != kEditButton) return;
  eng::Node* editText = sender->childByTag(kEditLabel);
  if (editText == nullptr) return;
  const bool entering = editText->visible();
  editText->setVisible(!entering);
  m_pCompletedLabel->setVisible(entering);
  m_bEditing = entering;
  for (eng::Node* row : m_pRowLayer->children()) {
    if (eng::Node* button = deleteButtonOf(row)) button->setVisible(entering);
  }
}

void RecordListLayer::_DeleteCallBack(eng::Node* sender) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  eng::Node* menu = sender != nullptr ? sender->parent() : nullptr;
  eng::Node* row = menu != nullptr ? menu->parent() : nullptr;
  if (row == nullptr || row->parent() != m_pRowLayer) {
    eng::log("_DeleteCallBack: the button is not on a row of this list");
    return;
  }
  const int k = row->tag();
  // A row scrolled out of the window is clipped, but its button would still take a tap over the
  // headers or the Edit button: only a delete button the player can see deletes.
  const eng::Rect window = m_pScrollView->worldTransform().applyRect(eng::Rect{{0, 0}, m_pScrollView->viewSize()});
  const eng::Rect button = sender->worldTransform().applyRect(eng::Rect{{0, 0}, sender->contentSize()});
  if (!window.contains(eng::Point2{button.midX(), button.midY()})) {
    eng::log("_DeleteCallBack: row %d is scrolled out of view", k);
    return;
  }
  const int n = storedCount();
  if (k < 0 || k >= n) {
    eng::log("_DeleteCallBack: row %d is not a record of %d", k, n);
    return;
  }
  row->removeFromParent(true);
  removeStoredRecord(k);
  for (eng::Node* later : m_pRowLayer->children()) {
    if (later->tag() > k) later->setTag(later->tag() - 1);
  }
  m_nRecordCount = n - 1;
  // The rows below close the gap; those above stay, so the strip at the bottom is left empty: every
  // row now lies one row higher than its number.
  ++m_nDeletedRows;
  if (m_nPressedIndex >= m_nRecordCount) m_nPressedIndex = -1;
  showRowsInView();
}

void RecordListLayer::_DialogCallBack() {
  confirmChoice(m_nChosenIndex);
  closeList();
}

eng::Node* RecordListLayer::makeRow() {
  const float W = ScreenFit::screenArea().width;
  eng::Node* row = eng::Node::create();
  row->setAnchor(eng::Point2{0, 0});
  row->setContentSize(eng::Extent{W, kRowHeight});
  eng::ImageNode* highlight = eng::ImageNode::createFromFrame("spr_select_prompt.png");
  highlight->setAnchor(eng::Point2{0, 0});
  highlight->setPosition(0, 3);
  highlight->setVisible(false);
  row->addChild(highlight, 1, kPressHighlight);
  return row;
}

eng::TextNode* RecordListLayer::addRowText(eng::Node* row, const std::string& text, float size, float x, float y) {
  eng::TextNode* label = listText(text, size);
  label->setPosition(x, y);
  row->addChild(label);
  return label;
}

void RecordListLayer::addDeleteButton(eng::Node* row, eng::TextNode* dateLabel) {
  eng::Button* button = eng::Button::createFromFrame("btn_del.png", [this](eng::Button* b) { _DeleteCallBack(b); });
  button->setPosition(dateLabel->position().x + 0.8f * dateLabel->contentSize().width, 40);
  button->setScale(deleteButtonScale());
  button->setVisible(false);
  button->setTag(kDeleteButton);
  eng::ButtonGroup* menu = eng::ButtonGroup::create({button});
  menu->setPosition(0, 0);
  row->addChild(menu, 0, kDeleteMenu);
}

void RecordListLayer::closeList() {
  removeAllChildren(true);
  removeFromParent(true);
}
