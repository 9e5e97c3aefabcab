// A running main menu over a small puzzle database, for the tests of starting, saving and ending games.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/datamanager/PuzzleDbBuilder.h"
#include "Classes/host/RecordingHost.h"
#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/StepRecord.h"
#include "datamanager/CDateManager.h"
#include "datamanager/RecordLists.h"
#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "menus/GameTypeSelect.h"
#include "support/EngineFixture.h"

namespace flowtest {

// The ids 0 .. n-1 joined by commas.
inline std::string idRange(int from, int to) {
  std::string text;
  for (int id = from; id < to; ++id) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

// A row whose puzzle lines are too short to be played.
inline PuzzleRow brokenPuzzleRow(int id) {
  PuzzleRow row = goodPuzzleRow(id);
  row.cells[1] = "1,2,3";
  return row;
}

// The puzzle and solution digit of line k, place i, of a good row, as the board reads it.
inline int givenOf(int id, int k, int i) {
  PuzzleRow row = goodPuzzleRow(id);
  return split(*row.cells[1 + k], ",")[i];
}
inline int answerOf(int id, int k, int i) {
  PuzzleRow row = goodPuzzleRow(id);
  return split(*row.cells[10 + k], ",")[i];
}

}  // namespace flowtest

// The game's stage with the main menu on it, a database in the writable folder with `rows` good
// puzzles per level, and a host that records every call.
class FlowFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    forgetLevels();
    StepRecord::getInstance()->clearUserStep();
    for (int level = 0; level < 5; ++level) installLevel(level, kRows);
    host_ = std::make_unique<RecordingHost>();
    eng::Engine::get().runStage(GameTypeSelect::createScene());
    step(1.0f / 60);
    ASSERT_NE(GameTypeSelect::getInstance(), nullptr);
  }

  void TearDown() override {
    EngineFixture::TearDown();
    host_.reset();
    // Levels read from this test's database must not be dealt in later tests of the process.
    forgetLevels();
  }

  static constexpr int kRows = 10;

  static void forgetLevels() {
    CDateManager* manager = CDateManager::ShareDataManager();
    for (int level = 0; level < 5; ++level) {
      manager->m_nLoaded[level] = 0;
      manager->m_vecGameData[level].clear();
    }
  }

  // Replaces the level's table with `count` good rows, the ids in `broken` made unplayable; the
  // level is read again on its next use.
  static void installLevel(int level, int count, const std::vector<int>& broken = {}) {
    std::vector<PuzzleRow> rows;
    for (int id = 0; id < count; ++id) {
      bool bad = false;
      for (int b : broken) bad = bad || b == id;
      rows.push_back(bad ? flowtest::brokenPuzzleRow(id) : goodPuzzleRow(id));
    }
    ASSERT_TRUE(writeLevel(GetDataName(), level, rows));
    CDateManager::ShareDataManager()->m_nLoaded[level] = 0;
    CDateManager::ShareDataManager()->m_vecGameData[level].clear();
  }

  // Seeds the game's generator so that its next draw r has r mod `size` == `index`.
  static void seedNextDraw(unsigned long size, unsigned long index) {
    for (long seed = 1; seed < 100000; ++seed) {
      srand48(seed);
      if (static_cast<unsigned long>(lrand48()) % size == index) {
        srand48(seed);
        return;
      }
    }
    FAIL() << "no seed gives " << index << " of " << size;
  }

  // A new board on the stage as the main menu adds it; no game dealt yet.
  GameScene* addBoard() {
    GameScene* board = GameScene::createLayer();
    EXPECT_NE(board, nullptr);
    stage()->addChild(board, 5);
    return board;
  }

  // A new board with a game of the level dealt on it.
  GameScene* dealBoard(int level) {
    GameScene* board = addBoard();
    board->initNewGame(level);
    step(1.0f / 60);
    return GameScene::getInstance();
  }

  static eng::ButtonGroup* menuButtons() {
    return static_cast<eng::ButtonGroup*>(GameTypeSelect::getInstance()->childByTag(13));
  }

  static std::string levelLabelText(GameScene* board) {
    auto* label = dynamic_cast<eng::TextNode*>(board->m_pTopBar->childByTag(board::kTagLevelLabel));
    return label ? label->text() : "<none>";
  }

  // Checks that the board shows puzzle id of a good row: its givens, its solution and its player layer.
  static void expectShowsPuzzle(GameScene* board, int id) {
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_nGameId, id);
    for (int k = 0; k < 9; ++k) {
      for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(board->m_nGameNums[k][i], flowtest::givenOf(id, k, i)) << k << "," << i;
        ASSERT_EQ(board->m_nAnswerNums[k][i], flowtest::answerOf(id, k, i)) << k << "," << i;
        ASSERT_EQ(board->m_nWriteNum[k][i] == -1, board->m_nGameNums[k][i] != 0) << k << "," << i;
      }
    }
  }

  // Whether the host was asked this ("name" or "name:argument").
  bool hostCalled(const std::string& call) const {
    for (const std::string& c : host_->calls) {
      if (c == call) return true;
    }
    return false;
  }

  std::unique_ptr<RecordingHost> host_;
};
