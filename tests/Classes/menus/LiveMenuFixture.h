// A running game for tests: a small puzzle database installed, the main menu's stage running and
// (on request) a board dealt at a level.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Classes/datamanager/PuzzleDbBuilder.h"
#include "board/GameScene.h"
#include "datamanager/CDateManager.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "menus/GameTypeSelect.h"
#include "support/EngineFixture.h"

class LiveMenuFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    forgetLevels();
    std::vector<PuzzleRow> rows;
    for (int id = 0; id < 3; ++id) rows.push_back(goodPuzzleRow(id));
    for (int level = 0; level < 5; ++level) ASSERT_TRUE(writeLevel(GetDataName(), level, rows));
    eng::Engine::get().runStage(GameTypeSelect::createScene());
    ASSERT_NE(GameTypeSelect::getInstance(), nullptr);
    // The packaged manifest names no server, so the update layer gives up within a few frames.
    ASSERT_TRUE(waitUntil([] { return buttons()->enabled(); })) << "the update layer never released the menu";
  }
  void TearDown() override {
    EngineFixture::TearDown();
    // The levels read from this test's database must not be dealt in later tests of the process.
    forgetLevels();
  }

  static void forgetLevels() {
    CDateManager* manager = CDateManager::ShareDataManager();
    for (int level = 0; level < 5; ++level) {
      manager->m_nLoaded[level] = 0;
      manager->m_vecGameData[level].clear();
    }
  }

  // Runs frames (letting worker threads post their signals) until done() or the time is up.
  bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      step(1.0f / 60);
    }
    return true;
  }

  static GameTypeSelect* menu() { return GameTypeSelect::getInstance(); }
  static eng::ButtonGroup* buttons() { return static_cast<eng::ButtonGroup*>(menu()->childByTag(13)); }
  static eng::Node* button(int tag) { return buttons()->childByTag(tag); }

  // The first blank cell of the board's puzzle, column by column, in x and y (-1 when none).
  static void firstBlank(const GameScene* board, int& x, int& y) {
    x = y = -1;
    for (int cx = 0; cx < 9 && x < 0; ++cx) {
      for (int cy = 0; cy < 9 && x < 0; ++cy) {
        if (board->m_nGameNums[cx][cy] == 0) x = cx, y = cy;
      }
    }
  }
  // Chooses a level on the main menu as the player's tap would, and returns the board.
  GameScene* dealBoard(int level) {
    menu()->_SetDifficulty(button(level));
    step(0.1f);
    return GameScene::getInstance();
  }
};
