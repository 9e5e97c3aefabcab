// A board on the stage with a known puzzle drawn, shared by the board's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "board/SignRecord.h"
#include "board/StepRecord.h"
#include "engine/core/Button.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "support/EngineFixture.h"

namespace boardtest {

// A real puzzle with 30 givens (51 blanks) and its only solution, as screen rows: kPuzzle[y][x] is
// the cell in column x of row y, '0' for a blank.
inline const char* const kPuzzle[9] = {
    "530070000", "600195000", "098000060", "800060003", "400803001",
    "700020006", "060000280", "000419005", "000080079",
};
inline const char* const kSolution[9] = {
    "534678912", "672195348", "198342567", "859761423", "426853791",
    "713924856", "961537284", "287419635", "345286179",
};

inline int puzzleAt(int x, int y) { return kPuzzle[y][x] - '0'; }
inline int solutionAt(int x, int y) { return kSolution[y][x] - '0'; }

// The board's tags, tool modes, colour codes and palette.
using namespace board;

// The first node of the subtree (root included) of this kind and tag, or null.
inline eng::Node* findNode(eng::Node* root, const std::string& kind, int tag) {
  if (root->tag() == tag && kind == root->kind()) return root;
  for (eng::Node* child : root->children()) {
    if (eng::Node* hit = findNode(child, kind, tag)) return hit;
  }
  return nullptr;
}

}  // namespace boardtest

// A fresh board on the stage of a headless engine, showing the puzzle above, with an empty undo
// history, a clock label and the clock running as a started game has it.
class BoardFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    StepRecord::getInstance()->clearUserStep();
    eng::SoundBoard::shared().setVolume(1.0f);
    board_ = GameScene::createLayer();
    ASSERT_NE(board_, nullptr);
    stage()->addChild(board_, 5);
    loadPuzzle(boardtest::kPuzzle, boardtest::kSolution);
    // The clock as a started game has it (the start of a game is not what these tests are about).
    board_->m_pTimeLabel = eng::TextNode::createWithSystemFont("00:00", "Arial", 38);
    board_->m_pTopBar->addChild(board_->m_pTimeLabel);
    board_->schedule("upDateTimeAndShow", [b = board_](float dt) { b->upDateTimeAndShow(dt); }, 1.0f);
    step(0.02f);
    eng::SoundBoard::shared().clearPlayed();
  }

  // Puts a puzzle and its solution (screen rows) into the grids and draws its digits.
  void loadPuzzle(const char* const puzzle[9], const char* const solution[9]) {
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        board_->m_nGameNums[x][y] = puzzle[y][x] - '0';
        board_->m_nAnswerNums[x][y] = solution[y][x] - '0';
      }
    }
    board_->m_nNeedWriteCount = 0;
    board_->drawNumsBasic();
  }

  // Writes the solution into every blank cell except those listed, straight into the grid and the
  // labels (no input handler runs), and recounts the progress.
  void fillSolutionExcept(const std::vector<std::pair<int, int>>& keepEmpty) {
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (board_->m_nWriteNum[x][y] != 0) continue;
        bool skip = false;
        for (const auto& [ex, ey] : keepEmpty) skip = skip || (ex == x && ey == y);
        if (skip) continue;
        board_->m_nWriteNum[x][y] = boardtest::solutionAt(x, y);
        label(x, y)->setText(std::to_string(boardtest::solutionAt(x, y)));
      }
    }
    board_->checkIsWriteALl();
  }

  // Presses the board's button with this tag as a completed touch on it would.
  void press(int tag) {
    auto* button = dynamic_cast<eng::Button*>(boardtest::findNode(board_, "button", tag));
    ASSERT_NE(button, nullptr) << "no button with tag " << tag;
    button->activate();
  }
  void pressDigit(int d) { press(boardtest::digitButtonTag(d)); }

  // A finger on the centre of cell (x, y).
  void touchCell(int x, int y) { tap(centreOf(board_->m_pFrame[x][y])); }

  eng::TextNode* label(int x, int y) const {
    return dynamic_cast<eng::TextNode*>(board_->m_pFrame[x][y]->childByTag(boardtest::kTagDigitLabel));
  }
  SignRecord* marks(int x, int y) const {
    return dynamic_cast<SignRecord*>(board_->m_pFrame[x][y]->childByTag(boardtest::kTagMarks));
  }
  std::string frameOf(int x, int y) const { return board_->m_pFrame[x][y]->imageName(); }
  bool indicatorShown(int tag) const { return board_->childByTag(tag)->visible(); }

  // The digits whose marks are shown in cell (x, y), in increasing order.
  std::vector<int> marksOf(int x, int y) const {
    std::vector<int> shown;
    for (int k = 0; k < 9; ++k) {
      if (marks(x, y)->m_nSign[k] == 1) shown.push_back(k + 1);
    }
    return shown;
  }

  // How many times the effect was played since the last clearPlayed.
  static int played(const std::string& file) {
    int n = 0;
    for (const auto& p : eng::SoundBoard::shared().played()) n += p.file == file ? 1 : 0;
    return n;
  }

  float progressWidth() const { return board_->m_pProgress->contentSize().width; }
  float windowWidth() const { return eng::Engine::get().windowSize().width; }

  GameScene* board_ = nullptr;
};
