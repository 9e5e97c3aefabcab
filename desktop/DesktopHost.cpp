// The desktop host's methods and the overlays that answer them.
#include "DesktopHost.h"

#include <SDL.h>

#include "BannerStrip.h"
#include "HostText.h"
#include "InterstitialCard.h"
#include "KeyCard.h"
#include "MarketNotice.h"
#include "ModalOverlay.h"
#include "QuestionDialog.h"
#include "RatingPrompt.h"
#include "engine/core/Engine.h"
#include "engine/core/HostMethods.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "host/MVTools.h"
#include "host/NativeCallbacks.h"

// Delegates to the other constructor with the game's native callbacks as the answers, so a host
// built without arguments reports an accepted question and a rating straight to the game.
DesktopHost::DesktopHost() : DesktopHost(Answers{[] { goTobackMessage(); }, [] { rateWithTip3(); }}) {}

DesktopHost::DesktopHost(Answers answers) : answers_(std::move(answers)) {}

// The registered lambdas hold this host's pointer, so a lookup after destruction would reach a
// dead object. The comparison matters when a second host has installed itself since: its
// registration must survive this one's end.
DesktopHost::~DesktopHost() {
  if (eng::HostMethods::provider() == &methods_) eng::HostMethods::setProvider(nullptr);
}

// Clearing the table first lets install run again without registering a method twice. The provider
// is set last, once the table is full, and it points at a member, so the host must outlive its use
// there.
void DesktopHost::install() {
  const std::string cls = MVTools::kHostClassPath;
  methods_.removeAll();
  methods_.add(cls, "exitGame", "()V", [this](const std::string*) { exitGame(); });
  methods_.addText(cls, "getClipboardText", [this] { return clipboardText(); });
  // A null argument is taken as empty text, so the setter clears the clipboard instead of
  // dereferencing null.
  methods_.add(cls, "setClipboardText", "(Ljava/lang/String;)V",
               [this](const std::string* text) { setClipboardText(text ? *text : ""); });
  methods_.add(cls, "rateWithTip", "()V", [this](const std::string*) { rateWithTip(); });
  methods_.add(cls, "ShowInterstitial", "()V", [this](const std::string*) { showInterstitial(); });
  methods_.add(cls, "showBannerAd", "()V", [this](const std::string*) { showBannerAd(); });
  methods_.add(cls, "hideBannerAd", "()V", [this](const std::string*) { hideBannerAd(); });
  methods_.add(cls, "openApplicationMarket", "()V", [this](const std::string*) { openApplicationMarket(); });
  methods_.add(cls, "Messagedd", "(Ljava/lang/String;)V",
               [this](const std::string* question) { messagedd(question ? *question : std::string()); });
  eng::HostMethods::setProvider(&methods_);
}

// Every overlay reaches the stage through here. With no running stage the node is not added and
// the result is false; what only names it in the log.
bool DesktopHost::place(eng::Node* node, int z, const char* what) {
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (!stage) {
    eng::log("host: no running stage to show the %s on", what);
    return false;
  }
  // Removing first keeps at most one overlay per tag, since z serves as both drawing order and
  // tag.
  stage->removeChildByTag(z);
  stage->addChild(node, z, z);
  return true;
}

// Hidden overlays are passed over, so an answer goes to what the player sees. With a rating prompt
// (10003) and a question (10004) both open, the question is returned.
ModalOverlay* DesktopHost::topModal() const {
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (!stage) return nullptr;
  ModalOverlay* top = nullptr;
  for (eng::Node* child : stage->children()) {
    auto* modal = dynamic_cast<ModalOverlay*>(child);
    // Children come in drawing order, so the last modal one is on top.
    if (modal && modal->visible()) top = modal;
  }
  return top;
}

void DesktopHost::fitOverlays(eng::Stage* stage) {
  if (stage == nullptr) return;
  for (eng::Node* child : stage->children()) {
    if (auto* modal = dynamic_cast<ModalOverlay*>(child)) {
      modal->layout();
    } else if (auto* banner = dynamic_cast<BannerStrip*>(child)) {
      banner->layout();
    } else if (auto* notice = dynamic_cast<MarketNotice*>(child)) {
      notice->layout();
    }
  }
}

// False also comes back when the overlay's own answer returns false, not only when no modal is
// open.
bool DesktopHost::answer(bool accept) {
  ModalOverlay* top = topModal();
  return top && top->answer(accept);
}

void DesktopHost::exitGame() {
  eng::log("host: exitGame");
  // A desktop player reaches the Back key with Escape, a key pressed for many other reasons: the
  // host asks before it ends the run. Quitting keeps the game in progress, as every way out does.
  place(QuestionDialog::create(HostText::pick("退出游戏？进行中的游戏会保留。", "Quit the game? Your game in progress is kept."),
                               [this] { quitNow(); }, [] { eng::log("host: the player stays"); }),
        kDialogZ, "quit question");
}

// Only sets the request: the shell's loops check it between frames, then shut down, which is where
// the game gets saved.
void DesktopHost::quitNow() {
  eng::log("host: the game quits");
  eng::Engine::get().requestQuit();
}

// A card already open is kept and counts as success, whereas place alone would swap it for a new
// one.
bool DesktopHost::showKeyCard() {
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (stage != nullptr && stage->childByTag(kKeyCardZ) != nullptr) return true;
  return place(KeyCard::create(), kKeyCardZ, "key card");
}

void DesktopHost::rateWithTip() {
  eng::log("host: rateWithTip shows the rating prompt");
  place(RatingPrompt::create([this] {
          eng::log("host: the player rated the game");
          // Either answer may be left unset, and calling an empty std::function throws, hence the
          // test.
          if (answers_.rated) answers_.rated();
        }),
        kRatingZ, "rating prompt");
}

void DesktopHost::showInterstitial() {
  eng::log("host: ShowInterstitial");
  place(InterstitialCard::create(), kInterstitialZ, "interstitial");
}

void DesktopHost::showBannerAd() {
  eng::Stage* stage = eng::Engine::get().runningStage();
  // Without a stage this test falls through, and place logs the failure.
  if (stage && stage->childByTag(kBannerZ)) return;  // already showing: the game asks on every new game
  eng::log("host: showBannerAd");
  place(BannerStrip::create(), kBannerZ, "banner");
}

void DesktopHost::hideBannerAd() {
  eng::log("host: hideBannerAd");
  if (eng::Stage* stage = eng::Engine::get().runningStage()) stage->removeChildByTag(kBannerZ);
}

void DesktopHost::openApplicationMarket() {
  eng::log("host: openApplicationMarket (no store on the desktop)");
  place(MarketNotice::create(), kNoticeZ, "store notice");
}

void DesktopHost::messagedd(const std::string& question) {
  eng::log("host: Messagedd \"%s\"", question.c_str());
  place(QuestionDialog::create(question,
                               [this] {
                                 eng::log("host: the player accepted the dialog");
                                 if (answers_.accepted) answers_.accepted();
                               },
                               [] { eng::log("host: the player cancelled the dialog"); }),
        kDialogZ, "question dialog");
}

std::string DesktopHost::clipboardText() const {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return clipboard_;
  // SDL hands over an allocated buffer, so the text is copied into out before the buffer is freed.
  char* text = SDL_GetClipboardText();
  std::string out = text != nullptr ? text : "";
  SDL_free(text);
  return out;
}

void DesktopHost::setClipboardText(const std::string& text) {
  // The host's own copy is kept in every case, so clipboardText has it whenever SDL's video is
  // down. A failure in SDL is logged and not reported to the caller.
  clipboard_ = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) != 0) {
    eng::log("clipboard: %s", SDL_GetError());
  }
}
