// Feedback after each digit: red repeats, sounds and pulses for full lines and a ninth copy, and
// the progress bar.
#include "board/GameScene.h"

#include <vector>

#include "board/BoardConstants.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/TextNode.h"

using namespace board;

bool GameScene::seesDigit(int x, int y, int v) const {
  auto shows = [this, v](int gx, int gy) { return m_nGameNums[gx][gy] == v || m_nWriteNum[gx][gy] == v; };
  for (int k = 0; k < 9; ++k) {
    if (k != y && shows(x, k)) return true;
  }
  for (int k = 0; k < 9; ++k) {
    if (k != x && shows(k, y)) return true;
  }
  // The box cells on the cell's own row or column were covered by the two lines above.
  const int b = x / 3 + (y / 3) * 3;
  for (int k = 0; k < 9; ++k) {
    const int g = 3 * (b % 3) + k / 3;
    const int h = 3 * (b / 3) + k % 3;
    if (g != x && h != y && shows(g, h)) return true;
  }
  return false;
}

void GameScene::checkIsFinish(int x, int y, int d) {
  bool ok = true;
  bool colFull = true;
  for (int k = 0; k < 9; ++k) {
    if (m_nWriteNum[x][k] == 0) colFull = false;
    if (k != y && (m_nWriteNum[x][k] == d || m_nGameNums[x][k] == d)) ok = false;
  }
  if (colFull) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    for (int k = 0; k < 9; ++k) pulseCell(x, k);
  }

  bool rowFull = true;
  for (int k = 0; k < 9; ++k) {
    if (m_nWriteNum[k][y] == 0) rowFull = false;
    if (ok && k != x && (m_nWriteNum[k][y] == d || m_nGameNums[k][y] == d)) ok = false;
  }
  if (rowFull) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    // The written cell pulses with its column only, so it does not pulse twice at once.
    for (int k = 0; k < 9; ++k) {
      if (k != x) pulseCell(k, y);
    }
  }

  const int b = getFrameInWhichNine(x, y);
  bool boxFull = true;
  for (int k = 0; k < 9; ++k) {
    const int g = 3 * (b % 3) + k / 3;
    const int h = 3 * (b / 3) + k % 3;
    if (m_nWriteNum[g][h] == 0) boxFull = false;
    if (ok && g != x && h != y && (m_nWriteNum[g][h] == d || m_nGameNums[g][h] == d)) ok = false;
  }
  if (boxFull) {
    eng::SoundBoard::shared().play("sound/rowdone.mp3");
    for (int k = 0; k < 9; ++k) {
      const int g = 3 * (b % 3) + k / 3;
      const int h = 3 * (b / 3) + k % 3;
      if (g != x || h != y) pulseCell(g, h);
    }
  }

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
  if (kept.size() < m_vecPtErrWrite.size()) {
    eng::log("m_vecPtErrWrite is clear for updata");
    m_vecPtErrWrite = std::move(kept);
  }
}

void GameScene::updateProgress(int delta) {
  m_nWriteCount += delta;
  if (delta == 0) m_nWriteCount = 0;
  const int percent = m_nNeedWriteCount > 0 ? static_cast<int>(m_nWriteCount * 100.0 / m_nNeedWriteCount) : 0;
  const float W = eng::Engine::get().windowSize().width;
  if (m_pProgress == nullptr) return;
  m_pProgress->setContentSize(eng::Extent{W * percent / 100, 12});
  eng::log("3 m_pProgress width is %f", m_pProgress->contentSize().width);
}
