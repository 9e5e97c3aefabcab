// The board's state and lifecycle: building the layer, entering and leaving the stage, the box of
// a cell and the progress-and-win recount after every digit.
#include "board/GameScene.h"

#include <sys/time.h>

#include <cstdlib>

#include "board/BoardConstants.h"
#include "board/BoardRules.h"
#include "board/CheckGameOver.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/TextNode.h"
#include "engine/core/TouchListener.h"

namespace {
const char* const kButtonAtlas = "gameBtn/gameBtn0.plist";
const char* const kDecorAtlas = "gameDecorate/gameDecorate0.plist";
}  // namespace

GameScene* GameScene::create() { return eng::makeAutoreleased<GameScene>(); }

GameScene* GameScene::createLayer() { return create(); }

GameScene* GameScene::getInstance() { return ScreenInstance<GameScene>::get(); }

bool GameScene::init() {
  if (!Pane::init()) return false;

  // A missing atlas is logged by the cache; the board goes on with empty sprites.
  for (const char* atlas : {kButtonAtlas, kDecorAtlas}) (void)eng::AtlasCache::shared().addAtlas(atlas);
  m_instance.set();

  for (auto& column : m_nGameNums) {
    for (int& v : column) v = 0;
  }
  m_bShowBanner = false;
  m_bTouchDisable = false;
  m_nToolMode = board::kToolPlain;
  m_nUsedTime = 0;
  m_nSelectNum = -1;
  m_nNeedWriteCount = 0;
  m_nWriteCount = 0;
  m_nSelectX = -1;
  m_nSelectY = -1;

  // Scene-graph priority, so a panel or list drawn over the board gets its touches first.
  m_pTouchListener = eng::TouchListener::create();
  m_pTouchListener->swallow = true;
  m_pTouchListener->onBegan = [this](const eng::Touch& touch) { return onTouchBegan(touch); };
  eng::InputRouter::shared().addWithNode(m_pTouchListener, this);

  // Where each node goes is layoutBoard's, once everything is built.
  m_pBackground = eng::ImageNode::createFromFile("forshutdown/background.png");
  addChild(m_pBackground, 0);
  // The background has no transparent pixel: while the board fills the view, the main menu under
  // it needs no drawing.
  m_pBackground->setOpaque(true);

  m_pTopBar = eng::ImageNode::createFromFrame("bg_top.png");
  addChild(m_pTopBar, 20);

  m_pProgress = eng::FilledRect::create(eng::Rgba{0, 255, 0, 200}, eng::Extent{0, 2});
  m_pProgress->setAnchor(eng::Point2{0, 0});
  addChild(m_pProgress, 1);

  m_pSetUpPanel = eng::ImageNode::createFromFile("forshutdown/background.png");
  m_pSetUpPanel->setVisible(false);
  addChild(m_pSetUpPanel, 15);
  eng::ImageNode* card = eng::ImageNode::createFromFile("forshutdown/bg_game_end.png");
  card->setAnchor(eng::Point2{0, 0});
  m_pSetUpPanel->addChild(card, 2, board::kTagPanelCard);

  eng::TextNode* levelLabel = eng::TextNode::createWithSystemFont("入门级", "Arial", 36);
  levelLabel->setAnchor(eng::Point2{0, 0.5f});
  m_pTopBar->addChild(levelLabel, 5, board::kTagLevelLabel);

  drawGameBasic();
  drawGameBtn();
  layoutBoard();
  showBanner();
  return true;
}

void GameScene::onEnterStage() {
  Pane::onEnterStage();
  // The puzzle pool draws from this generator; a new seed each time the board comes on stage.
  timeval now{};
  gettimeofday(&now, nullptr);
  srand48(now.tv_sec);
}

void GameScene::onLeaveStage() {
  m_instance.clear();
  eng::AtlasCache::shared().removeAtlas(kButtonAtlas);
  eng::AtlasCache::shared().removeAtlas(kDecorAtlas);
  if (m_pTouchListener != nullptr) {
    eng::InputRouter::shared().remove(m_pTouchListener);
    m_pTouchListener = nullptr;
  }
  Pane::onLeaveStage();
}

int GameScene::getFrameInWhichNine(int x, int y) { return BoardRules::boxOf(x, y); }

bool GameScene::checkIsWriteALl() {
  int empty = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_nWriteNum[x][y] == 0) ++empty;
    }
  }
  m_nWriteCount = m_nNeedWriteCount - empty;
  if (m_pProgress != nullptr) {
    showProgress(16);
    eng::log("2 m_pProgress width is %f", m_pProgress->contentSize().width);
  }
  if (empty != 0) return false;
  return CheckGameOver::getInstance()->checkIsAllRight(m_nGameNums, m_nWriteNum);
}
