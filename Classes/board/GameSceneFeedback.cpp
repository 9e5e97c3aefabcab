// Feedback after each digit: red repeats, sounds and pulses for full lines and a ninth copy, and
// the progress bar.
#include "board/GameScene.h"

#include <vector>

#include "board/BoardConstants.h"
#include "board/BoardRules.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"

using namespace board;

// Reacts to a digit the player has just written, which must already be in m_nWriteNum because the
// full-house tests and the copy count read it there. checkIsFinish first pulses completed houses,
// then has checkErrNumColor clear earlier errors that no longer clash, then records the new digit
// if it clashes, and last looks for a ninth copy. m_vecPtErrWrite carries the clashing cells from
// one move to the next.
bool GameScene::seesDigit(int x, int y, int v) const {
  return BoardRules::clashes(m_nGameNums, m_nWriteNum, x, y, v);
}

// Full means no blanks, not correct: givens hold -1 and so count as filled, and a clashing digit
// fills its cell too.
bool GameScene::houseIsFull(BoardRules::House kind, int index) const {
  for (const myPoint& p : BoardRules::cells(kind, index)) {
    if (m_nWriteNum[p.x][p.y] == 0) return false;
  }
  return true;
}

void GameScene::checkIsFinish(int x, int y, int d) {
  const bool ok = !BoardRules::clashes(m_nGameNums, m_nWriteNum, x, y, d);
  using House = BoardRules::House;
  if (houseIsFull(House::Column, x)) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    for (const myPoint& p : BoardRules::cells(House::Column, x)) pulseCell(p.x, p.y);
  }
  if (houseIsFull(House::Row, y)) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    // The written cell pulses with its column only, so it does not pulse twice at once.
    for (const myPoint& p : BoardRules::cells(House::Row, y)) {
      if (p.x != x) pulseCell(p.x, p.y);
    }
  }
  const int b = getFrameInWhichNine(x, y);
  if (houseIsFull(House::Box, b)) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    for (const myPoint& p : BoardRules::cells(House::Box, b)) {
      // Only the written cell is left out, so other cells shared with a full row or column are
      // pulsed again.
      if (p != myPoint{x, y}) pulseCell(p.x, p.y);
    }
  }

  // Runs before the new cell is added, so it judges only earlier errors. If a second 5 in a row
  // was marked and the first is now changed to 7, the second gets its normal colour back, provided
  // nothing else clashes with it.
  checkErrNumColor();

  if (!ok) {
    if (eng::TextNode* label = playerLabel(x, y)) label->setColor(kWrongColour);
    m_vecPtErrWrite.push_back(myPoint{x, y});
    const myPoint& added = m_vecPtErrWrite.back();
    eng::log("m_vecPtErrWrite new x is %d,y is %d", added.x, added.y);
  }

  int copies = 0;
  for (int gx = 0; gx < 9; ++gx) {
    for (int gy = 0; gy < 9; ++gy) {
      // A given has -1 in m_nWriteNum and its digit in m_nGameNums, so each cell counts at most
      // once. Clashing copies count as well.
      if (m_nWriteNum[gx][gy] == d || m_nGameNums[gx][gy] == d) ++copies;
    }
  }
  if (copies == 9) {
    eng::SoundBoard::shared().play("sound/nodone.mp3");
    for (int gx = 0; gx < 9; ++gx) {
      for (int gy = 0; gy < 9; ++gy) {
        if (m_nWriteNum[gx][gy] == d || m_nGameNums[gx][gy] == d) pulseCell(gx, gy);
      }
    }
  }
}

void GameScene::checkErrNumColor() {
  std::vector<myPoint> kept;
  for (std::size_t i = 0; i < m_vecPtErrWrite.size(); ++i) {
    const myPoint p = m_vecPtErrWrite[i];
    eng::log("checkErrNumColor m_vecPtErrWrite[%d].x is %d,y is %d", static_cast<int>(i), p.x, p.y);
    if (!seesDigit(p.x, p.y, m_nWriteNum[p.x][p.y])) {
      if (eng::TextNode* label = playerLabel(p.x, p.y)) label->setColor(kPlayerColour);
      continue;
    }
    kept.push_back(p);
    eng::log("m_vecPtErrWrite[%d].x %d,y %d is push back", static_cast<int>(i), p.x, p.y);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    eng::log("vecPtErrBackup[%d].x is %d,y is %d", static_cast<int>(i), kept[i].x, kept[i].y);
  }
  // The survivors replace the list only when at least one cell was dropped; their order is kept.
  if (kept.size() < m_vecPtErrWrite.size()) {
    eng::log("m_vecPtErrWrite is clear for updata");
    m_vecPtErrWrite = std::move(kept);
  }
}

void GameScene::updateProgress(int delta) {
  m_nWriteCount += delta;
  // A delta of 0 means reset, not "no change": the count returns to zero, as when a new game
  // starts. This happens even without a progress bar.
  if (delta == 0) m_nWriteCount = 0;
  if (m_pProgress == nullptr) return;
  showProgress(12);
  eng::log("3 m_pProgress width is %f", m_pProgress->contentSize().width);
}
