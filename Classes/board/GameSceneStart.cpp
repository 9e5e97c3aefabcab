// Starting a game on the board: the pools of undealt puzzles, dealing, and the level-complete prompts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/StepRecord.h"
#include "datamanager/CDateManager.h"
#include "datamanager/RecordLists.h"
#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "logic/Technique.h"
#include "menus/GameTypeSelect.h"

using namespace board;

namespace {

constexpr int kLevels = 5;
const char* const kClockTimer = "upDateTimeAndShow";

int rowCount(int level) {
  if (level < 0 || level >= kLevels) return 0;
  return static_cast<int>(CDateManager::ShareDataManager()->m_vecGameData[level].size());
}

// The ids of a list that may be dealt; the used-up mark -1 and broken or vanished rows are left out.
std::vector<int> playableIds(int level, const std::vector<int>& ids) {
  std::vector<int> out;
  const CDateManager* data = CDateManager::ShareDataManager();
  for (int id : ids) {
    if (data->IsPlayable(level, id)) out.push_back(id);
  }
  return out;
}

std::vector<int> playableRows(int level) {
  std::vector<int> all;
  for (int id = 0; id < rowCount(level); ++id) all.push_back(id);
  return playableIds(level, all);
}

// The id at r in the list when it is playable; otherwise one more draw among the playable ids of the
// same list, so a broken row costs the player nothing. -1 when the list has no playable id.
int pickPlayable(int level, const std::vector<int>& ids, unsigned long r) {
  const int picked = ids[r % ids.size()];
  if (CDateManager::ShareDataManager()->IsPlayable(level, picked)) return picked;
  eng::log("id %d of level %d cannot be dealt, drawing again", picked, level);
  const std::vector<int> valid = playableIds(level, ids);
  if (valid.empty()) return -1;
  return valid[static_cast<unsigned long>(lrand48()) % valid.size()];
}

}  // namespace

std::string GameScene::levelName(int level) {
  static const char* const kZh[kLevels] = {"入门级", "进阶级", "困难级", "专家级", "疯狂级"};
  static const char* const kEn[kLevels] = {"EASY", "NORMAL", "HARD", "EXPERT", "CRAZY"};
  if (level == logic::kBeyondCrazy) return isChinese() ? "超出疯狂级" : "BEYOND CRAZY";
  if (level < 0 || level >= kLevels) return "";
  return isChinese() ? kZh[level] : kEn[level];
}

int GameScene::shownLevel() const { return m_bOwnPuzzle && m_bBeyondCrazy ? int(logic::kBeyondCrazy) : m_nGameDif; }

void GameScene::showLevelName(int level) {
  if (m_pTopBar == nullptr) return;
  if (auto* label = dynamic_cast<eng::TextNode*>(m_pTopBar->childByTag(kTagLevelLabel))) label->setText(levelName(level));
}

std::string GameScene::makeOrExtendPool(int level) {
  const int n = rowCount(level);
  const bool made = StoredKeys::poolMade(level).read();
  const int c = StoredKeys::poolRowCount(level).read();
  const std::string pool = StoredKeys::pool(level).read();
  if (made && n <= c) return pool;

  // A database that lost rows (c > n) adds nothing; the rows it still has are in the lists already.
  const int first = c > 0 ? c : 0;
  std::string added;
  const CDateManager* data = CDateManager::ShareDataManager();
  for (int id = first; id < n; ++id) {
    if (!data->IsPlayable(level, id)) continue;
    if (!added.empty()) added += ",";
    added += std::to_string(id);
  }
  std::string text;
  if (c == 0 || pool.empty()) {
    text = added;
  } else {
    text = added.empty() ? pool : pool + "," + added;
  }
  // Nothing playable to list means nothing left to deal: the used-up mark, not an empty text that
  // would read as id 0.
  if (text.empty()) text = "-1";

  eng::SettingsStore::Batch batch;
  StoredKeys::poolMade(level).write(true);
  StoredKeys::poolRowCount(level).write(n);
  StoredKeys::pool(level).write(text);
  StoredKeys::unsolved(level).write(text);
  return text;
}

int GameScene::dealPuzzleId(int level, const std::string& poolText, unsigned long r, bool fromFreshBoard) {
  const std::vector<int> pool = split(poolText, ",");
  if (pool.front() != -1) {
    if (fromFreshBoard) {
      eng::log("nRandomID is %d,vecCanUsedId.size() is %lu", static_cast<int>(r % pool.size()),
               static_cast<unsigned long>(pool.size()));
    }
    const int id = pickPlayable(level, pool, r);
    if (id >= 0) {
      StoredKeys::pool(level).write(RecordLists::removeIdFromList(poolText, id));
      return id;
    }
    eng::log("the pool of level %d holds no playable puzzle", level);
  }

  const std::vector<int> unsolved = split(StoredKeys::unsolved(level).read(), ",");
  if (unsolved.front() != -1) {
    const int id = pickPlayable(level, unsolved, r);
    if (id >= 0) return id;
    eng::log("the unsolved list of level %d holds no playable puzzle", level);
  }

  DialogQuestions::ask(fromFreshBoard ? 3 : 7);
  const int rows = rowCount(level);
  if (rows == 0) {
    eng::log("level %d has no puzzles to deal", level);
    return -1;
  }
  std::vector<int> all;
  all.reserve(rows);
  for (int id = 0; id < rows; ++id) all.push_back(id);
  const int id = pickPlayable(level, all, r);
  if (id < 0) eng::log("level %d has no playable puzzle", level);
  return id;
}

bool GameScene::isDealable(int level, int id, const char* what) {
  if (level < 0 || level >= kLevels) {
    eng::log("%s: no level %d", what, level);
    return false;
  }
  CDateManager::ShareDataManager()->ReadMapNumsPoint(level);
  if (id < 0 || id >= rowCount(level)) {
    eng::log("%s: level %d has no puzzle %d (it has %d)", what, level, id, rowCount(level));
    return false;
  }
  if (!CDateManager::ShareDataManager()->IsPlayable(level, id)) {
    eng::log("%s: puzzle %d of level %d is broken", what, id, level);
    return false;
  }
  return true;
}

bool GameScene::fillGridsFromRow(int level, int id) {
  if (!isDealable(level, id, "fillGridsFromRow")) return false;
  const TGameDataInfo& row = CDateManager::ShareDataManager()->m_vecGameData[level][id];
  for (int k = 0; k < 9; ++k) {
    const std::vector<int> givens = split(row.szGameRow[k], ",");
    const std::vector<int> answer = split(row.szAnswerRow[k], ",");
    // A playable row holds nine numbers per line; the bounds keep a short line from reading past it.
    for (int i = 0; i < 9; ++i) {
      m_nGameNums[k][i] = i < static_cast<int>(givens.size()) ? givens[i] : 0;
      m_nAnswerNums[k][i] = i < static_cast<int>(answer.size()) ? answer[i] : 0;
    }
  }
  m_bOwnPuzzle = false;
  return true;
}

void GameScene::clearCellContents() {
  for (auto& column : m_pFrame) {
    for (eng::ImageNode* cell : column) {
      if (cell != nullptr) cell->removeAllChildren(true);
    }
  }
}

void GameScene::startClockLabel() {
  // A board gets one clock label; starting again on it only resets the text.
  if (m_pTimeLabel == nullptr || m_pTimeLabel->parent() != m_pTopBar) {
    m_pTimeLabel = eng::TextNode::createWithSystemFont("00:00", "Arial", 38);
    m_pTopBar->addChild(m_pTimeLabel);
  } else {
    m_pTimeLabel->setText("00:00");
  }
  schedule(kClockTimer, [this](float dt) { upDateTimeAndShow(dt); }, 1.0f);
  // The clock and the level label beside it take their places.
  layoutBoard();
}

void GameScene::restartClock() {
  m_nUsedTime = 0;
  if (m_pTimeLabel != nullptr) m_pTimeLabel->setText("00:00");
  schedule(kClockTimer, [this](float dt) { upDateTimeAndShow(dt); }, 1.0f);
}

void GameScene::abandonBoard(const char* why) {
  eng::log("no game on the board: %s", why);
  unschedule(kClockTimer);
  if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->setMenuEnable();
  removeAllChildren(true);
  removeFromParent(true);
}

void GameScene::initNewGame(int level) {
  MVTools::showBannerView();
  CDateManager::ShareDataManager()->ReadMapNumsPoint(level);
  if (level < 0 || level >= kLevels || playableRows(level).empty()) {
    abandonBoard("the level has no playable puzzle");
    return;
  }
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  eng::log("language is %s", tools::getLanguage().c_str());
  m_bTouchDisable = false;
  // The history belongs to the process and may still hold the steps of a board that is gone.
  StepRecord::getInstance()->clearUserStep();
  m_hintMemory.clear();
  showLevelName(level);

  const std::string pool = makeOrExtendPool(level);
  m_nGameId = 0;
  const long r = lrand48();
  eng::log("nRandNum is %ld", r);
  const int id = dealPuzzleId(level, pool, static_cast<unsigned long>(r), true);
  if (id < 0 || !fillGridsFromRow(level, id)) {
    abandonBoard("no puzzle could be dealt");
    return;
  }
  m_nGameId = id;
  m_nGameDif = level;
  drawNumsBasic();
  startClockLabel();
}

void GameScene::clearAllNumsAndInitNew() {
  eng::SoundBoard::shared().play("sound/newgame.mp3");
  m_bTouchDisable = false;
  forgetSupersededKeptGame();
  clearCellContents();
  clearGameData();
  eng::log("language is %s", tools::getLanguage().c_str());
  const int level = m_nGameDif;
  showLevelName(level);
  CDateManager::ShareDataManager()->ReadMapNumsPoint(level);
  if (level < 0 || level >= kLevels || playableRows(level).empty()) {
    abandonBoard("the level has no playable puzzle");
    return;
  }
  // A level first reached through the new-game prompt has no pool yet; it gets one here as on a
  // fresh board, or every such game would deal puzzle 0.
  const std::string pool = makeOrExtendPool(level);
  m_nGameId = 0;
  const long r = lrand48();
  eng::log("nRandNum2 is %ld", r);
  const int id = dealPuzzleId(level, pool, static_cast<unsigned long>(r), false);
  if (id < 0 || !fillGridsFromRow(level, id)) {
    abandonBoard("no puzzle could be dealt");
    return;
  }
  m_nGameId = id;
  drawNumsBasic();
  restartClock();
}

void GameScene::_DialogCallBack() {
  if (m_nPromptDif == kPromptEntry) {
    restartEntry();
    return;
  }
  m_nGameDif = m_nPromptDif;
  clearAllNumsAndInitNew();
}

void GameScene::_DialogChangeDifCallBack() {
  if (m_nGameDif <= 3) {
    if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->setMenuEnable();
    removeAllChildren(true);
    removeFromParent(true);
    return;
  }
  DialogQuestions::ask(4);
}

void GameScene::_DialogNoHigherCallBack() {}
