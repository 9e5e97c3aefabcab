// The main menu: builds the game's one stage, the level buttons, records, rating, the sound switch,
// the resource update layer over itself, and the Back key.
#include "menus/GameTypeSelect.h"

#include "app/ScreenFit.h"
#include "app/SpanStrip.h"

#include "app/AssetsManagerExLoader.h"
#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "datamanager/KeptGame.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/TextNode.h"
#include "engine/core/ImageCache.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/KeyListener.h"
#include "engine/core/Log.h"
#include "engine/core/SlideBy.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "menus/GamePassShow.h"

namespace {

constexpr int kRecordsTag = 6;
constexpr int kRateTag = 7;
constexpr int kSoundOnTag = 9;
constexpr int kSoundOffTag = 10;
constexpr int kOwnPuzzleTag = 11;
// Between the Crazy button (0.25 H) and the bottom bar, on every screen the design fits.
constexpr float kOwnPuzzleHeight = 0.17f;
constexpr int kBoardZ = 5;
constexpr float kSoundOnVolume = 0.5f;
const eng::Point2 kAdCirclePosition{0.15f, 0.85f};

const char* const kEffects[] = {"sound/beep.mp3",     "sound/click.mp3",   "sound/clickno.mp3",
                                "sound/flip.mp3",     "sound/flipall.mp3", "sound/newgame.mp3",
                                "sound/nodone.mp3",   "sound/rowdone.mp3", "sound/win.mp3"};
const char* const kLevelFrames[5] = {"btn_game_easy.png", "btn_game_normal.png", "btn_game_hard.png",
                                     "btn_game_expert.png", "btn_game_crazy.png"};
const char* const kLevelFiles[5] = {"GameTypeSelect/btn_game_easy.png", "GameTypeSelect/btn_game_normal.png",
                                    "GameTypeSelect/btn_game_hard.png", "GameTypeSelect/btn_game_expert.png",
                                    "GameTypeSelect/btn_game_crazy.png"};
const float kLevelHeights[5] = {0.57f, 0.49f, 0.41f, 0.33f, 0.25f};

void playClick() { eng::SoundBoard::shared().play("sound/click.mp3"); }

// The Continue card's height: low enough for the gap above Easy; beside a wide board, where the
// menu is drawn at three quarters of its size on a 720-pixel-high screen, tall enough that it still
// takes a finger's 44 pixels.
float continueCardHeight() { return ScreenFit::landscape() ? 60 : 50; }

// Gives the Continue button's card (both faces) the height of the screen's arrangement now.
void sizeContinueButton(eng::Button* button) {
  const eng::Extent size{300, continueCardHeight()};
  for (eng::Node* face : {button->normalImage(), button->pressedImage()}) {
    if (face == nullptr) continue;
    face->setContentSize(size);
    for (eng::Node* label : face->children()) label->setPosition(size.width / 2, size.height / 2);
  }
  button->setContentSize(size);
}

// The game's name above the menu, drawn in the game's language.
const char* titleImage(bool chinese) {
  return chinese ? "forshutdown/spr_game_title.png" : "GameTypeSelect/spr_game_title.png";
}

// The Continue button: a plain card with the words on it, as wide as a level button.
eng::Button* makeContinueButton(bool chinese, eng::Button::Callback callback) {
  const eng::Extent size{300, continueCardHeight()};
  auto face = [&](eng::Rgba fill) {
    eng::FilledRect* card = eng::FilledRect::create(fill, size);
    eng::TextNode* label = eng::TextNode::createWithSystemFont(chinese ? "继续游戏" : "Continue", "Arial", 34);
    label->setColor(eng::Rgb{255, 255, 255});
    label->setPosition(size.width / 2, size.height / 2);
    card->addChild(label);
    return card;
  };
  return eng::Button::create(face(eng::Rgba{0, 33, 105, 255}), face(eng::Rgba{0, 70, 160, 255}), std::move(callback));
}

// Brings the slid-away board back with its clock running; used when a level or a solved record is
// chosen while a game is in progress.
void bringBoardBack(GameScene* board) {
  const float w = eng::Engine::get().windowSize().width;
  eng::SlideBy* slide = eng::SlideBy::create(0.5f, {-w, 0});
  board->setZOrder(kBoardZ);
  board->schedule("upDateTimeAndShow", [board](float dt) { board->upDateTimeAndShow(dt); }, 1.0f);
  board->runTween(slide);
}

}  // namespace

eng::Stage* GameTypeSelect::createScene() {
  eng::Stage* stage = eng::Stage::create();
  if (GameTypeSelect* menu = create()) stage->addChild(menu, 2);
  return stage;
}

GameTypeSelect* GameTypeSelect::create() { return eng::makeAutoreleased<GameTypeSelect>(); }

GameTypeSelect* GameTypeSelect::getInstance() {
  GameTypeSelect* menu = ScreenInstance<GameTypeSelect>::get();
  if (menu == nullptr) {
    eng::log("bingmap is null");
    eng::log("BigMapScene is NULL");
  }
  return menu;
}

bool GameTypeSelect::init() {
  if (!eng::Pane::init()) return false;
  // Laid out in the portrait area; beside a wide board it shows centred at one scale.
  setContentSize(ScreenFit::screenArea());
  StoredKeys::isNews().write(false);

  eng::KeyListener* keys = eng::KeyListener::create();
  keys->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
  eng::InputRouter::shared().addWithNode(keys, this);

  for (const char* effect : kEffects) eng::SoundBoard::shared().preload(effect);
  // The menu's images are decoded side by side, so its first screen waits for the slowest of them
  // rather than for all of them in turn. A missing atlas is logged by the cache; the menu goes on
  // with empty sprites.
  eng::ImageCache::shared().prefetch({ScreenFit::kBackdrop, titleImage(board::isChinese())});
  (void)eng::AtlasCache::shared().addAtlases(
      {"gameFirstScene/gameFirstScene0.plist", "gameDecorate/gameDecorate0.plist"});

  m_instance.set();

  const eng::Extent size = ScreenFit::screenArea();
  const float W = size.width;
  const float H = size.height;

  eng::ImageNode* background = eng::ImageNode::createFromFile(ScreenFit::kBackdrop);
  background->setPosition(W / 2, H / 2);
  ScreenFit::spanWidth(background, W);
  addChild(background);

  const std::string language = tools::getLanguage();
  eng::log("aaa %s", language.c_str());
  const bool chinese = board::isChinese();
  eng::ImageNode* title = eng::ImageNode::createFromFile(titleImage(chinese));
  title->setPosition(W / 2, 0.78f * H);
  addChild(title);

  // The bar rests on the bottom edge and reaches across the whole window, also beside the centred
  // menu on a wide one.
  SpanStrip* bar = SpanStrip::create("bg_top.png");
  bar->setPosition(0, 0);
  addChild(bar);

  auto function = [this](eng::Button* sender) { _FunctionCallBack(sender); };
  eng::Button* records = eng::Button::createFromFrame("btn_data.png", function);
  records->setPosition(0.7f * records->contentSize().width, records->contentSize().height / 2);
  records->setTag(kRecordsTag);

  eng::Button* rate = eng::Button::createFromFrame("btn_evaluate.png", function);
  rate->setPosition(W / 2, rate->contentSize().height / 2);
  rate->setTag(kRateTag);

  eng::Button* soundOn = eng::Button::createFromFrame("btn_game_sound_on.png", function);
  soundOn->setPosition(W - 0.7f * soundOn->contentSize().width, soundOn->contentSize().height / 2);
  soundOn->setTag(kSoundOnTag);

  eng::Button* soundOff = eng::Button::createFromFrame("btn_game_sound_off.png", function);
  soundOff->setPosition(soundOn->position());
  soundOff->setTag(kSoundOffTag);

  const float volume = StoredKeys::effectVolume().read();
  eng::SoundBoard::shared().setVolume(volume);
  eng::log("init nEffectVolume is %f", volume);
  if (volume < kSoundOnVolume) {
    soundOn->setVisible(false);
  } else {
    soundOff->setVisible(false);
  }

  auto level = [this](eng::Button* sender) { _SetDifficulty(sender); };
  eng::Button* levels[5];
  for (int i = 0; i < 5; ++i) {
    levels[i] = chinese ? eng::Button::createFromFrame(kLevelFrames[i], level)
                        : eng::Button::create(eng::ImageNode::createFromFile(kLevelFiles[i]), nullptr, level);
    levels[i]->setPosition(W / 2, kLevelHeights[i] * H);
    levels[i]->setTag(i);
  }

  // The art has no button for a puzzle of one's own: a text on a plate as wide as a level button.
  eng::FilledRect* plate = eng::FilledRect::create(eng::Rgba{255, 255, 255, 200}, eng::Extent{320, 68});
  eng::TextNode* ownText = eng::TextNode::createWithSystemFont(chinese ? "自定义" : "Your puzzle", "Arial", 36);
  ownText->setColor(board::kTextColour);
  ownText->setPosition(160, 34);
  plate->addChild(ownText);
  eng::Button* own = eng::Button::create(plate, nullptr, [this](eng::Button* sender) { _OwnPuzzleCallBack(sender); });
  own->setPosition(W / 2, kOwnPuzzleHeight * H);
  own->setTag(kOwnPuzzleTag);

  eng::Button* resume = makeContinueButton(chinese, [this](eng::Button* sender) { _ContinueCallBack(sender); });
  resume->setPosition(W / 2, kContinueHeight * H);
  resume->setTag(kContinueTag);
  resume->setVisible(GameScene::hasGameToContinue());

  eng::ButtonGroup* menu = eng::ButtonGroup::create(
      {levels[0], levels[1], levels[2], levels[3], levels[4], records, rate, soundOn, soundOff, own, resume});
  menu->setPosition(0, 0);
  addChild(menu, 0, kMenuTag);
  // Nothing on the menu reacts until the update layer has finished.
  menu->setEnabled(false);

  ScreenFit::fit(this);
  _updataDB();
  MVTools::showSplash();
  return true;
}

void GameTypeSelect::onEnterStage() { eng::Pane::onEnterStage(); }

void GameTypeSelect::onLeaveStage() {
  eng::Pane::onLeaveStage();
  m_instance.clear();
}

void GameTypeSelect::onKeyReleased(eng::KeyCode key) {
  eng::log("GameIndex::onKeyReleased is go");
  // An open hint card on the board takes the Back key first: it closes, and the game goes on.
  if (key == eng::KeyCode::Back) {
    if (GameScene* board = GameScene::getInstance(); board != nullptr && board->hintTakesBackKey()) return;
  }
  // The release of the key that launched the app can reach the new menu; the first one is ignored.
  if (!m_bBackKeyArmed) {
    m_bBackKeyArmed = true;
    return;
  }
  if (key == eng::KeyCode::Back) {
    eng::log("back back back1111");
    MVTools::goEndGame();
  } else if (key == eng::KeyCode::Backspace) {
    eng::log("back back back22222");
    MVTools::goEndGame();
  }
}

void GameTypeSelect::setMenuEnable() {
  MVTools::setAdCircle(true, kAdCirclePosition, 1.0f);
  if (auto* menu = static_cast<eng::ButtonGroup*>(childByTag(kMenuTag))) {
    menu->setEnabled(true);
    const float volume = eng::SoundBoard::shared().volume();
    eng::log("setMenuEnable nEffectVolume is %f", volume);
    const bool on = volume >= kSoundOnVolume;
    if (eng::Node* soundOn = menu->childByTag(kSoundOnTag)) soundOn->setVisible(on);
    if (eng::Node* soundOff = menu->childByTag(kSoundOffTag)) soundOff->setVisible(!on);
    if (eng::Node* resume = menu->childByTag(kContinueTag)) resume->setVisible(GameScene::hasGameToContinue());
  }
}

void GameTypeSelect::upDataCallBack() { setMenuEnable(); }

void GameTypeSelect::fitToWindow() {
  ScreenFit::fit(this);
  auto* menu = childByTag(kMenuTag);
  if (auto* resume = dynamic_cast<eng::Button*>(menu != nullptr ? menu->childByTag(kContinueTag) : nullptr)) {
    sizeContinueButton(resume);
  }
}

bool GameTypeSelect::takesTaps() const {
  const auto* menu = dynamic_cast<const eng::ButtonGroup*>(childByTag(kMenuTag));
  return menu != nullptr && menu->enabled();
}

void GameTypeSelect::_updataDB() {
  if (AssetsManagerExLoader* loader = AssetsManagerExLoader::create()) addChild(loader, 2);
}

void GameTypeSelect::_SetDifficulty(eng::Node* sender) {
  playClick();
  const int level = sender->tag();
  if (eng::Node* menu = childByTag(kMenuTag)) static_cast<eng::ButtonGroup*>(menu)->setEnabled(false);
  MVTools::setAdCircle(false, kAdCirclePosition, 1.0f);

  if (GameScene* board = GameScene::getInstance()) {
    // A game is in progress: the board asks whether to abandon it for the chosen level.
    bringBoardBack(board);
    board->showPromptDialog(level);
    board->showBanner();
    return;
  }
  GameScene* board = GameScene::createLayer();
  if (board == nullptr || parent() == nullptr) {
    eng::log("_SetDifficulty: no board for level %d", level);
    setMenuEnable();
    return;
  }
  parent()->addChild(board, kBoardZ);
  if (GameScene* live = GameScene::getInstance()) live->initNewGame(level);
}

void GameTypeSelect::_FunctionCallBack(eng::Node* sender) {
  playClick();
  auto* menu = static_cast<eng::ButtonGroup*>(childByTag(kMenuTag));
  switch (sender->tag()) {
    case kRecordsTag: {
      if (GamePassShow* list = GamePassShow::getInstance()) {
        list->setZOrder(kBoardZ);
        break;
      }
      GamePassShow* list = GamePassShow::createLayer();
      if (list == nullptr || parent() == nullptr) {
        eng::log("_FunctionCallBack: the solved list could not be opened");
        break;
      }
      if (menu) menu->setEnabled(false);
      parent()->addChild(list, kBoardZ);
      break;
    }
    case kRateTag:
      if (!StoredKeys::rated().read()) MVTools::rateWithUrl();
      break;
    case kSoundOnTag:
      sender->setVisible(false);
      eng::SoundBoard::shared().setVolume(0.0f);
      StoredKeys::effectVolume().write(0.0f);
      if (menu) {
        if (eng::Node* soundOff = menu->childByTag(kSoundOffTag)) soundOff->setVisible(true);
      }
      break;
    case kSoundOffTag:
      sender->setVisible(false);
      eng::SoundBoard::shared().setVolume(kSoundOnVolume);
      StoredKeys::effectVolume().write(kSoundOnVolume);
      if (menu) {
        if (eng::Node* soundOn = menu->childByTag(kSoundOnTag)) soundOn->setVisible(true);
      }
      break;
    default:
      break;
  }
}

void GameTypeSelect::selectGameIDForPlay(int recordIndex) {
  if (GameScene* board = GameScene::getInstance()) {
    board->showBanner();
    bringBoardBack(board);
    board->initPassGame(recordIndex, false);
    return;
  }
  GameScene* board = GameScene::createLayer();
  if (board == nullptr || parent() == nullptr) {
    eng::log("selectGameIDForPlay: no board for record %d", recordIndex);
    return;
  }
  parent()->addChild(board, kBoardZ);
  if (GameScene* live = GameScene::getInstance()) live->initPassGame(recordIndex, true);
}

void GameTypeSelect::_OwnPuzzleCallBack(eng::Node*) {
  playClick();
  if (eng::Node* menu = childByTag(kMenuTag)) static_cast<eng::ButtonGroup*>(menu)->setEnabled(false);
  MVTools::setAdCircle(false, kAdCirclePosition, 1.0f);
  if (GameScene* board = GameScene::getInstance()) {
    bringBoardBack(board);
    board->showBanner();
    // Givens left half entered are taken up again; a game in progress is only ended when the
    // player agrees.
    if (!board->m_bEntryMode) board->showPromptDialog(board::kPromptEntry);
    return;
  }
  GameScene* board = GameScene::createLayer();
  if (board == nullptr || parent() == nullptr) {
    eng::log("_OwnPuzzleCallBack: no board");
    setMenuEnable();
    return;
  }
  parent()->addChild(board, kBoardZ);
  if (GameScene* live = GameScene::getInstance()) live->initEntry();
}

std::string GameTypeSelect::playOwnPuzzle(const logic::Grid& givens) {
  GameScene* board = GameScene::getInstance();
  const bool fresh = board == nullptr;
  if (fresh) {
    board = GameScene::createLayer();
    if (board == nullptr || parent() == nullptr) return "no board";
    parent()->addChild(board, kBoardZ);
    board->initEntry();
  }
  const std::string why = board->playOwnPuzzle(givens);
  if (!why.empty()) {
    // Nothing to play: a board made for it goes again.
    if (fresh) board->removeFromParent(true);
    return why;
  }
  if (eng::Node* menu = childByTag(kMenuTag)) static_cast<eng::ButtonGroup*>(menu)->setEnabled(false);
  MVTools::setAdCircle(false, kAdCirclePosition, 1.0f);
  if (!fresh) {
    bringBoardBack(board);
    board->showBanner();
  }
  return "";
}

void GameTypeSelect::_ContinueCallBack(eng::Node*) {
  playClick();
  if (!GameScene::hasGameToContinue()) return;
  if (eng::Node* menu = childByTag(kMenuTag)) static_cast<eng::ButtonGroup*>(menu)->setEnabled(false);
  MVTools::setAdCircle(false, kAdCirclePosition, 1.0f);

  if (GameScene* board = GameScene::getInstance()) {
    // The game on the board is the one in progress, unless it has no move yet and one is kept.
    const bool kept = !board->hasMoves();
    bringBoardBack(board);
    board->showBanner();
    // A kept game whose puzzle is gone leaves the board's own game, and nothing to continue.
    if (kept && !board->resumeKeptGame()) KeptGame::forget();
    return;
  }
  GameScene* board = GameScene::createLayer();
  if (board == nullptr || parent() == nullptr) {
    eng::log("_ContinueCallBack: no board for the kept game");
    setMenuEnable();
    return;
  }
  parent()->addChild(board, kBoardZ);
  MVTools::showBannerView();
  if (!board->resumeKeptGame()) {
    // The kept game's puzzle is gone from the database: there is nothing to continue.
    KeptGame::forget();
    board->removeFromParent(true);
    setMenuEnable();
  }
}
