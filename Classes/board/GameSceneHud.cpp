// The board's controls: number pad, tools, undo and redo, top bar, the settings panel and the clock.
#include "board/GameScene.h"

#include "board/BoardConstants.h"

#include <cstdio>

#include "datamanager/StoredKeys.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/CallTween.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SlideBy.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "engine/core/TweenSequence.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "menus/GameTypeSelect.h"

using namespace board;

namespace {

// Any volume below this counts as sound off, wherever it was set.
constexpr float kSoundOnThreshold = 0.5f;
// This has to stay at or above kSoundOnThreshold. At 0.6 against 0.5, syncSoundButtons still shows
// the on button after the player turns sound back on here; a value such as 0.4 would play sound
// while the panel showed it as off.
constexpr float kPanelSoundOnVolume = 0.6f;

// The language is read once, as the label is made, so a later change does not alter labels already
// built. The caller still has to place the label and add it to a parent.
eng::TextNode* panelText(const char* zh, const char* en, float size) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont(isChinese() ? zh : en, "Arial", size);
  label->setColor(kTextColour);
  return label;
}

}  // namespace

// The top bar and the settings panel with its tagged card must exist before this runs, because
// drawTopBarButtons and drawSetUpPanel use them without a null test.
void GameScene::drawGameBtn() {
  // layoutBoard places the controls and their indicators once the whole board is built.
  drawToolRow();
  drawNumberPad();
  drawHistoryButtons();
  drawTopBarButtons();
  eng::log("language is %s", tools::getLanguage().c_str());
  drawSetUpPanel();
}

// All four tools share _functionCallBack, which tells them apart by tag alone. The pen and the
// eraser start modes that last, so each also gets an indicator; filling and clearing marks act
// once and need none.
void GameScene::drawToolRow() {
  auto tool = [this](const char* normal, const char* pressed) {
    return eng::Button::create(eng::ImageNode::createFromFrame(normal), eng::ImageNode::createFromFrame(pressed),
                               [this](eng::Button* b) { _functionCallBack(b); });
  };
  eng::Button* pen = tool("btn_pen_normal.png", "btn_pen_select.png");
  eng::Button* fillAll = tool("btn_sign_all.png", "btn_sign_all_select.png");
  eng::Button* clearAll = tool("btn_sign_delete.png", "btn_sign_delete_select.png");
  eng::Button* eraser = tool("btn_eraser_normal.png", "btn_eraser_select.png");

  // The pressed artwork is used a second time as a separate image on the scene, which
  // setIndicatorVisible finds by tag and shows for as long as the mode lasts.
  eng::ImageNode* penMark = eng::ImageNode::createFromFrame("btn_pen_select.png");
  penMark->setVisible(false);
  addChild(penMark, 5, kTagPencilIndicator);
  eng::ImageNode* eraserMark = eng::ImageNode::createFromFrame("btn_eraser_select.png");
  eraserMark->setVisible(false);
  addChild(eraserMark, 5, kTagEraserIndicator);

  eng::ButtonGroup* toolMenu = eng::ButtonGroup::create({pen, fillAll, clearAll, eraser});
  toolMenu->setPosition(0, 0);
  addChild(toolMenu, 0, kTagToolMenu);
  pen->setTag(kTagPen);
  fillAll->setTag(kTagFillMarks);
  clearAll->setTag(kTagClearMarks);
  eraser->setTag(kTagEraser);
}

// The buttons live in the tagged group, so touchDisable can switch the whole pad at once, while
// the indicators are children of the scene itself, where setIndicatorVisible looks for them.
void GameScene::drawNumberPad() {
  eng::ButtonGroup* numMenu = eng::ButtonGroup::create();
  numMenu->setPosition(0, 0);
  addChild(numMenu, 0, kTagNumberMenu);

  m_pSeparator = eng::ImageNode::createFromFrame("bg_separate_line.png");
  addChild(m_pSeparator, 0);

  char normal[32];
  char pressed[32];
  // The index k runs from 0 to 8 and the digit n from 1 to 9. File names and tags use n, whereas
  // m_nSelectNum holds k, so pressing the 7 stores 6.
  for (int k = 0; k < 9; ++k) {
    const int n = k + 1;
    std::snprintf(normal, sizeof normal, "btn_num_%d_normal.png", n);
    std::snprintf(pressed, sizeof pressed, "btn_num_%d_select.png", n);
    eng::Button* digit = eng::Button::create(eng::ImageNode::createFromFrame(normal), eng::ImageNode::createFromFrame(pressed),
                                             [this](eng::Button* b) { _numCallBack(b); });
    digit->setAnchor(eng::Point2{0.5f, 0.5f});
    digit->setTag(digitButtonTag(n));
    numMenu->addChild(digit, 0, digitButtonTag(n));
    eng::ImageNode* latched = eng::ImageNode::createFromFrame(pressed);
    latched->setVisible(false);
    addChild(latched, 5, digitIndicatorTag(n));
  }
}

void GameScene::drawHistoryButtons() {
  eng::Button* undo = eng::Button::createFromFrame("btn_back.png", [this](eng::Button* b) { _playerCallBack(b); });
  eng::Button* redo = eng::Button::createFromFrame("btn_advance.png", [this](eng::Button* b) { _playerCallBack(b); });
  eng::ButtonGroup* historyMenu = eng::ButtonGroup::create({undo, redo});
  historyMenu->setPosition(0, 0);
  // Tagged so that disabling the board's controls reaches undo and redo too.
  addChild(historyMenu, 0, kTagHistoryMenu);
  undo->setTag(kTagUndo);
  redo->setTag(kTagRedo);
}

// Home and settings share one group and one callback. The hint button has a group of its own, so
// code that enables or hides the top bar has to deal with both groups.
void GameScene::drawTopBarButtons() {
  eng::Button* home = eng::Button::createFromFrame("btn_Home.png", [this](eng::Button* b) { _HomeCallBack(b); });
  eng::Button* setUp = eng::Button::createFromFrame("btn_setUp.png", [this](eng::Button* b) { _HomeCallBack(b); });
  eng::ButtonGroup* topMenu = eng::ButtonGroup::create({home, setUp});
  topMenu->setPosition(0, 0);
  home->setTag(kTagHome);
  setUp->setTag(kTagSettings);
  m_pTopBar->addChild(topMenu, 0, kTagTopBarMenu);
  drawHintButton();
}

// Places are fractions of the card's size, so the layout follows the artwork: on a card 400 wide
// and 500 high, (0.75, 0.23) is the point (300, 115). Buttons go into one group at the end, and
// their texts go straight onto the card.
void GameScene::drawSetUpPanel() {
  eng::Node* card = m_pSetUpPanel->childByTag(kTagPanelCard);
  const eng::Extent P = card->contentSize();
  auto at = [&P](eng::Node* node, float fx, float fy) { node->setPosition(P.width * fx, P.height * fy); };
  // A panel button: the frame, pressed at 1.1 x, at (fx, fy) of the card, with its size-36 text laid
  // on the card over it.
  auto panelButton = [this, card, &at](const char* frame, float fx, float fy, int tag, const char* zh,
                                       const char* en) {
    // The pressed state needs an image node of its own, since scaling a shared one would enlarge
    // the resting button too.
    eng::ImageNode* pressedImage = eng::ImageNode::createFromFrame(frame);
    pressedImage->setScale(1.1f);
    eng::Button* button = eng::Button::create(eng::ImageNode::createFromFrame(frame), pressedImage,
                                              [this](eng::Button* b) { _SetUpCallBack(b); });
    at(button, fx, fy);
    button->setTag(tag);
    eng::TextNode* label = panelText(zh, en, 36);
    // The button's position can be reused for a child of the card only because the button group is
    // later put at the card's origin. Moving that group would part the buttons from their texts.
    label->setPosition(button->position());
    card->addChild(label, 2);
    return button;
  };

  eng::TextNode* title = panelText("设置", "Settings", 58);
  at(title, 0.5f, 0.93f);
  card->addChild(title);

  eng::Button* restart = panelButton("btn_end_short.png", 0.75f, 0.23f, kTagRestart, "重开", "Restart");

  eng::TextNode* soundText = panelText("音效", "Sound", 48);
  // The text is anchored at its right edge and the sound buttons at their left edge, so the gap
  // between them stays 10 whatever the length of the word in either language.
  soundText->setAnchor(eng::Point2{1, 0.5f});
  at(soundText, 0.45f, 0.06f);
  card->addChild(soundText);
  m_pItemSoundOn = eng::Button::createFromFrame("btn_sound_on.png", [this](eng::Button* b) { _SetUpCallBack(b); });
  m_pItemSoundOn->setAnchor(eng::Point2{0, 0.5f});
  m_pItemSoundOn->setPosition(soundText->position().x + 10, P.height * 0.06f);
  m_pItemSoundOn->setTag(kTagSoundOn);
  m_pItemSoundOff = eng::Button::createFromFrame("btn_sound_off.png", [this](eng::Button* b) { _SetUpCallBack(b); });
  m_pItemSoundOff->setAnchor(eng::Point2{0, 0.5f});
  // Both buttons occupy the same spot, so one must be hidden whenever the other shows.
  m_pItemSoundOff->setPosition(m_pItemSoundOn->position());
  m_pItemSoundOff->setTag(kTagSoundOff);
  syncSoundButtons();

  m_pItemContinue = panelButton("btn_end_short.png", 0.25f, 0.23f, kTagContinue, "继续", "Continue");
  eng::Button* save = panelButton("btn_end_long.png", 0.5f, 0.78f, kTagSave, "存储", "Save");
  eng::Button* load = panelButton("btn_end_long.png", 0.5f, 0.6f, kTagLoad, "读取", "Load");
  eng::Button* check = panelButton("btn_end_long.png", 0.5f, 0.43f, kTagCheck, "检查", "Check");

  eng::ButtonGroup* panelMenu =
      eng::ButtonGroup::create({restart, m_pItemSoundOn, m_pItemSoundOff, m_pItemContinue, save, load, check});
  panelMenu->setPosition(0, 0);
  card->addChild(panelMenu, 0, kTagPanelMenu);
}

// Called before the panel is built, this does nothing. A volume of exactly 0.5 counts as on, and
// 0.3 shows the off button although it is not silent.
void GameScene::syncSoundButtons() {
  if (m_pItemSoundOn == nullptr || m_pItemSoundOff == nullptr) return;
  const bool on = eng::SoundBoard::shared().volume() >= kSoundOnThreshold;
  m_pItemSoundOn->setVisible(on);
  m_pItemSoundOff->setVisible(!on);
}

// The elapsed time passed in is ignored and each call adds one, so the clock is right only if this
// is called once a second.
void GameScene::upDateTimeAndShow(float) {
  ++m_nUsedTime;
  showUsedTime();
}

// The stored count is in seconds: 125 gives 02:05, and 3725 gives 01:02:05. Hours appear only once
// there is one, and they are not wrapped at 24.
void GameScene::showUsedTime() {
  const int t = m_nUsedTime;
  const int seconds = t % 60;
  const int minutes = (t / 60) % 60;
  const int hours = t / 3600;
  char text[32];
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  }
  if (m_pTimeLabel != nullptr) m_pTimeLabel->setText(text);
}

void GameScene::_SetUpCallBack(eng::Node* sender) {
  eng::log("language is %s", tools::getLanguage().c_str());
  // The click is started before the switch, so it uses the volume in force before the press.
  eng::SoundBoard::shared().play("sound/click.mp3");
  switch (sender->tag()) {
    case kTagSoundOn:
      m_pItemSoundOn->setVisible(false);
      eng::SoundBoard::shared().setVolume(0.0f);
      // The live volume and the stored one are changed together, so the two do not drift apart.
      StoredKeys::effectVolume().write(0.0f);
      m_pItemSoundOff->setVisible(true);
      break;
    case kTagSoundOff:
      m_pItemSoundOff->setVisible(false);
      eng::SoundBoard::shared().setVolume(kPanelSoundOnVolume);
      StoredKeys::effectVolume().write(kPanelSoundOnVolume);
      m_pItemSoundOn->setVisible(true);
      break;
    case kTagContinue:
      closeSetUpPanel();
      break;
    case kTagRestart:
      // The panel closes right after the question is raised; nothing here waits for or reads an
      // answer.
      DialogQuestions::ask(5);
      closeSetUpPanel();
      break;
    case kTagSave:
      DialogQuestions::ask(6);
      break;
    case kTagLoad:
      readNotEndGame();
      break;
    case kTagCheck:
      markWrongEntries();
      closeSetUpPanel();
      break;
    default:
      break;
  }
}

// Entries are compared with the solution, not with their neighbours, so a digit that repeats
// nowhere can still turn red: a 7 where the answer is 4 does. Empty cells (0) and givens (-1) are
// passed over. Only the colour changes; values and step history stay as they are.
void GameScene::markWrongEntries() {
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const int v = m_nWriteNum[x][y];
      if (v == 0 || v == -1 || v == m_nAnswerNums[x][y]) continue;
      if (eng::TextNode* label = playerLabel(x, y)) label->setColor(kWrongColour);
    }
  }
}

// This undoes what the settings button did, step for step. Leaving out resume would keep the clock
// stopped, and leaving out touchDisable(true) would keep the board locked.
void GameScene::closeSetUpPanel() {
  touchDisable(true);
  setSetMenuEnable(false);
  m_pSetUpPanel->setVisible(false);
  resume();
  MVTools::setAdCircle(false, eng::Point2{0.15f, 0.85f}, 1.0f);
}

void GameScene::_HomeCallBack(eng::Node* sender) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  switch (sender->tag()) {
    case kTagHome: {
      const float W = eng::Engine::get().windowSize().width;
      // The scene moves right by one full window width in half a second. It is not removed here,
      // which is why the clock has to be unscheduled explicitly.
      eng::SlideBy* away = eng::SlideBy::create(0.5f, eng::Point2{W, 0});
      if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->setMenuEnable();
      MVTools::hideBannerView();
      m_bTouchDisable = true;
      unschedule("upDateTimeAndShow");
      // The sequence holds back the change of z-order until the slide has ended.
      runTween(eng::TweenSequence::create({away, eng::CallTween::create([this](eng::Node* n) { delayToSetZorder(n); })}));
      break;
    }
    case kTagSettings:
      setSetMenuEnable(true);
      m_pSetUpPanel->setVisible(true);
      MVTools::setAdCircle(true, eng::Point2{0.15f, 0.1f}, 1.0f);
      touchDisable(false);
      // Pausing the layer stops the clock while the panel is up.
      pause();
      break;
    default:
      break;
  }
}

// The argument reads the opposite way to the name: true frees the board and false locks it. Cells
// obey the flag and buttons obey their groups, so both have to be set.
void GameScene::touchDisable(bool enable) {
  m_bTouchDisable = !enable;
  for (int tag : {kTagToolMenu, kTagNumberMenu, kTagHistoryMenu}) {
    if (auto* menu = dynamic_cast<eng::ButtonGroup*>(childByTag(tag))) menu->setEnabled(enable);
  }
  if (m_pTopBar != nullptr) {
    if (auto* menu = dynamic_cast<eng::ButtonGroup*>(m_pTopBar->childByTag(kTagTopBarMenu))) menu->setEnabled(enable);
  }
  // The hint goes wherever the board's other controls go.
  if (eng::ButtonGroup* menu = hintMenu()) menu->setEnabled(enable);
  // Locking the board also closes an open hint card and resets its page; unlocking does not bring
  // the card back.
  if (!enable) dismissHint();
}

// The panel's buttons and the top bar work in opposition: true enables the first and hides the
// second. The panel's own visibility is left to the caller.
void GameScene::setSetMenuEnable(bool enable) {
  if (m_pSetUpPanel != nullptr) {
    if (eng::Node* card = m_pSetUpPanel->childByTag(kTagPanelCard)) {
      if (auto* menu = dynamic_cast<eng::ButtonGroup*>(card->childByTag(kTagPanelMenu))) menu->setEnabled(enable);
    }
  }
  if (m_pTopBar != nullptr) {
    if (eng::Node* menu = m_pTopBar->childByTag(kTagTopBarMenu)) menu->setVisible(!enable);
  }
  // The hint button sits in the top bar too and goes with the home and settings buttons.
  if (eng::ButtonGroup* menu = hintMenu()) menu->setVisible(!enable);
}

// Touches are let through again whether or not a banner is shown.
void GameScene::showBanner() {
  if (m_bShowBanner) MVTools::showBannerView();
  m_bTouchDisable = false;
}

void GameScene::showPromptDialog(int level) {
  eng::log("language is %s", tools::getLanguage().c_str());
  // The level is not passed to the question, so it is stored first and is in place before any
  // answer can arrive.
  m_nPromptDif = level;
  DialogQuestions::ask(8);
  syncSoundButtons();
}

void GameScene::delayToSetZorder(eng::Node*) { setZOrder(0); }
