// The end of a won game: booking the result, the stars and the result panel.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/ScreenFit.h"
#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "datamanager/CDateManager.h"
#include "datamanager/KeptGame.h"
#include "datamanager/RecordLists.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "menus/GameTypeSelect.h"

using namespace board;

namespace {

constexpr int kLevels = 5;
const char* const kStarLimitsFile = "forshutdown/get_star_count.xml";
// The limits the game ships with, minutes for three and for two stars; they stand in for a star
// limits file or key that is missing, so a finished game always gets its panel.
constexpr int kShippedLimits[kLevels][2] = {{5, 10}, {8, 15}, {12, 25}, {20, 40}, {30, 60}};

// The minutes under key, or -1 when the key is missing or holds no number.
int limitMinutes(const eng::PlistDict& limits, const std::string& key) {
  const auto it = limits.find(key);
  if (it == limits.end()) return -1;
  const eng::PlistValue& value = it->second;
  if (value.isString()) {
    const std::string text = value.asString();
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  } else if (!value.isInt() && !value.isReal()) {
    return -1;
  }
  return value.asInt();
}

eng::TextNode* panelText(const std::string& text, float size) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont(text, "Arial", size);
  label->setColor(kTextColour);
  return label;
}

}  // namespace

void GameScene::starLimits(int level, int& threeStarMinutes, int& twoStarMinutes) {
  const int fallback = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
  threeStarMinutes = kShippedLimits[fallback][0];
  twoStarMinutes = kShippedLimits[fallback][1];
  const eng::PlistDict limits = eng::PropertyList::readDictionary(kStarLimitsFile);
  char key[16];
  std::snprintf(key, sizeof key, "%d_3", level);
  const int three = limitMinutes(limits, key);
  if (three >= 0) {
    threeStarMinutes = three;
  } else {
    eng::log("star limits: no %s in %s, using %d minutes", key, kStarLimitsFile, threeStarMinutes);
  }
  std::snprintf(key, sizeof key, "%d_2", level);
  const int two = limitMinutes(limits, key);
  if (two >= 0) {
    twoStarMinutes = two;
  } else {
    eng::log("star limits: no %s in %s, using %d minutes", key, kStarLimitsFile, twoStarMinutes);
  }
}

int GameScene::starsFor(int usedSeconds, int threeStarMinutes, int twoStarMinutes) {
  if (usedSeconds > twoStarMinutes * 60) return 1;
  if (usedSeconds > threeStarMinutes * 60) return 2;
  return 3;
}

void GameScene::bookSolve() {
  // One batch: a kill while booking leaves the store as before the win or fully booked.
  eng::SettingsStore::Batch batch;
  const int saved = RecordLists::findSavedGame(m_nGameDif, m_nGameId, recordGivens());
  if (saved >= 0) RecordLists::removeSavedGame(saved);
  // The game in progress has ended: nothing is left to continue.
  KeptGame::forget();
  // A puzzle of one's own is in no pool: only its solved record is booked.
  if (m_bOwnPuzzle) {
    savePassGame();
    return;
  }

  const std::string unsolved = StoredKeys::unsolved(m_nGameDif).read();
  int count = StoredKeys::poolPassCount(m_nGameDif).read();
  const std::string left = RecordLists::removeIdFromList(unsolved, m_nGameId);
  // A replayed puzzle is no longer in the list: the text stays as it was and so does the count.
  if (left != unsolved) ++count;
  StoredKeys::unsolved(m_nGameDif).write(left);
  StoredKeys::poolPassCount(m_nGameDif).write(count);

  const int rows = m_nGameDif >= 0 && m_nGameDif < kLevels
                       ? static_cast<int>(CDateManager::ShareDataManager()->m_vecGameData[m_nGameDif].size())
                       : 0;
  if (rows > 0) {
    StoredKeys::poolPassPercent(m_nGameDif).write(static_cast<int>(static_cast<float>(count) / static_cast<float>(rows) * 1000));
  } else {
    eng::log("gameEndAccount: level %d has no rows to share the solves among", m_nGameDif);
  }
  savePassGame();
}

void GameScene::showResultPanel(int stars) {
  // Laid out as the portrait screen has it; layoutResultPanel shows it whole beside a wide board.
  const eng::Extent win = ScreenFit::screenArea();
  m_resultArea = win;
  m_resultFit = eng::Affine{};
  const float W = win.width;
  const float H = win.height;
  // The panel's bottom edge sits at 0.3 H, taken in double precision; a design height of the
  // 960-unit layout is a single-precision share of H lifted by that same double.
  const double lift = H * 0.3;
  auto y = [H, lift](float design) { return static_cast<float>(H * (design / 960.0f) + lift); };

  eng::ImageNode* backdrop = eng::ImageNode::createFromFile("forshutdown/background.png");
  backdrop->setScaleX(W / 640);
  backdrop->setPosition(W * 0.5f, H * 0.5f);
  addChild(backdrop, 21, kTagResultBackdrop);
  eng::ImageNode* panel = eng::ImageNode::createFromFile("forshutdown/bg_game_end.png");
  panel->setAnchor(eng::Point2{0.5f, 0});
  // The backdrop is centred and taller than the screen, so the panel's screen height 0.3 H is taken
  // into the backdrop's own space.
  panel->setPosition(backdrop->contentSize().width * 0.5f,
                     static_cast<float>(lift - backdrop->boundingBox().minY()));
  backdrop->addChild(panel);

  const float starX[3] = {W * 0.5f - 128, W * 0.5f, W * 0.5f + 128};
  for (int j = 0; j < 3; ++j) {
    eng::ImageNode* star = eng::ImageNode::createFromFrame(j < stars ? "spr_start_full.png" : "spr_start_empty.png");
    star->setPosition(starX[j], y(560));
    addChild(star, 99, kTagFirstStar + j);
  }

  eng::log("language is %s", tools::getLanguage().c_str());
  const bool zh = isChinese();
  // The level's name as the top bar and the lists show it.
  eng::TextNode* levelText = panelText(levelName(shownLevel()), 36);
  levelText->setPosition(W * 320 / 640, y(460));
  addChild(levelText, 99, kTagResultLevel);

  const std::string clock = m_pTimeLabel != nullptr ? m_pTimeLabel->text() : "00:00";
  char timeText[96];
  std::snprintf(timeText, sizeof timeText, zh ? "时间：    %s" : "Time:    %s", clock.c_str());
  eng::TextNode* time = panelText(timeText, 36);
  time->setPosition(W * 0.5f, y(405));
  addChild(time, 99, kTagResultTime);

  auto item = [this, zh](const char* frame, int tag, const char* textZh, const char* textEn, int labelZ) {
    eng::Button* button = eng::Button::createFromFrame(frame, [this](eng::Button* b) { _GameEndCallBack(b); });
    button->setTag(tag);
    eng::TextNode* label = panelText(zh ? textZh : textEn, 30);
    const eng::Extent size = button->contentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(label, labelZ);
    return button;
  };
  eng::Button* share = item("btn_end_short.png", kTagShare, "分享", "Share", 0);
  share->setPosition(W * 0.25f, y(300));
  share->setVisible(false);
  eng::Button* newGame = item("btn_end_long.png", kTagNewGame, "再来一局", "New Game", 0);
  newGame->setPosition(W * 0.5f, y(300));
  eng::Button* home = item("btn_end_long.png", kTagResultHome, "主菜单", "Home", 0);
  home->setPosition(W * 0.5f, y(190));
  eng::Button* rate = item("btn_end_long.png", kTagRate, "评论", "Rate", 5566);
  rate->setPosition(W * 0.5f, y(90));
  eng::ButtonGroup* menu = eng::ButtonGroup::create({share, newGame, home, rate});
  menu->setPosition(0, 0);
  addChild(menu, 99, kTagResultMenu);
  layoutResultPanel();
}

void GameScene::gameEndAccount() {
  m_bGameInProgress = false;
  eng::SoundBoard::shared().play("sound/win.mp3");
  MVTools::rateWithTipad();
  MVTools::hideBannerView();
  bookSolve();
  m_bTouchDisable = true;
  touchDisable(false);

  int threeStars = 0;
  int twoStars = 0;
  starLimits(m_nGameDif, threeStars, twoStars);
  showResultPanel(starsFor(m_nUsedTime, threeStars, twoStars));
  MVTools::setAdCircle(true, eng::Point2{0.15f, 0.85f}, 1.0f);
}

void GameScene::_GameEndCallBack(eng::Node* sender) {
  eng::SoundBoard::shared().play("sound/click.mp3");
  if (sender == nullptr) return;
  switch (sender->tag()) {
    case kTagNewGame: {
      touchDisable(true);
      if (eng::Node* backdrop = childByTag(kTagResultBackdrop)) {
        backdrop->removeAllChildren(true);
        backdrop->removeFromParent(true);
      }
      for (int tag = kTagFirstStar; tag <= kTagResultMenu; ++tag) removeChildByTag(tag, true);
      updateProgress(0);
      clearAllNumsAndInitNew();
      MVTools::showBannerView();
      MVTools::setAdCircle(false, eng::Point2{0.15f, 0.85f}, 1.0f);
      break;
    }
    case kTagResultHome:
      if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->setMenuEnable();
      MVTools::hideBannerView();
      removeAllChildren(true);
      removeFromParent(true);
      break;
    case kTagRate:
      if (StoredKeys::rated().read()) {
        MVTools::openMarket();
      } else {
        MVTools::rateWithUrl();
      }
      break;
    default:
      break;
  }
}
