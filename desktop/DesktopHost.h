// The desktop's stand-in for the host activity: quitting, dialogs, rating, banner, interstitial, store.
#pragma once

#include <functional>
#include <string>

#include "engine/core/RegisteredHostMethods.h"

class ModalOverlay;

namespace eng {
class Node;
class Stage;
}

// Registers the host activity's nine static methods under MVTools::kHostClassPath and answers them
// with overlays on the running stage (z-order and tag kBannerZ..kDialogZ, listed in docs/desktop.md):
// exitGame asks the player whether to quit (a QuestionDialog; Yes asks the engine to quit, No
// does nothing); Messagedd shows a QuestionDialog whose acceptance reports back
// through the accepted answer (goTobackMessage); rateWithTip shows a RatingPrompt whose "rate"
// reports through rated (rateWithTip3); ShowInterstitial shows an InterstitialCard;
// showBannerAd/hideBannerAd add and remove a BannerStrip; openApplicationMarket logs and shows a
// MarketNotice; getClipboardText and setClipboardText read and write the clipboard. A new question
// (or prompt, or card) replaces the one of its kind that is showing.
// Every call must come on the UI thread, as the game makes them.
class DesktopHost {
 public:
  // The z-orders (also the tags) of the overlays on the stage.
  static constexpr int kBannerZ = 10000;
  static constexpr int kNoticeZ = 10001;
  static constexpr int kInterstitialZ = 10002;
  static constexpr int kRatingZ = 10003;
  static constexpr int kDialogZ = 10004;
  static constexpr int kKeyCardZ = 10005;

  // Where the host's answers go; tests put counters here.
  struct Answers {
    std::function<void()> accepted;
    std::function<void()> rated;
  };

  // A host that reports answers to the game's native callbacks.
  DesktopHost();
  explicit DesktopHost(Answers answers);
  // Withdraws the methods from the lookup if this host is still the provider.
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Registers the methods and makes this host the provider of eng::HostMethods.
  void install();

  // Answers the topmost modal overlay (question dialog, rating prompt or interstitial): accept is
  // 确定 / "rate", decline is 取消 / "later"; an interstitial is closed either way. False when no
  // modal overlay is showing.
  bool accept() { return answer(true); }
  bool decline() { return answer(false); }
  bool answer(bool accept);
  // The topmost modal overlay on the running stage, or null.
  ModalOverlay* topModal() const;
  // Lays every overlay open on stage (banner, notice, interstitial, prompt, question, key card) out
  // again for the window as it is now; called after a resize or a turn of the device.
  static void fitOverlays(eng::Stage* stage);

  // The host methods themselves.
  void exitGame();
  // Asks the engine to quit at once, without a question (the run's way out keeps the game).
  void quitNow();
  // Shows the key card (a KeyCard at kKeyCardZ) unless it is showing; false with no stage.
  bool showKeyCard();
  void rateWithTip();
  void showInterstitial();
  void showBannerAd();
  void hideBannerAd();
  void openApplicationMarket();
  void messagedd(const std::string& question);
  // The clipboard (getClipboardText / setClipboardText): the display's while a window is open (SDL's
  // video is up), else the host's own text, which scripts set.
  std::string clipboardText() const;
  void setClipboardText(const std::string& text);

 private:
  // Puts node on the running stage at z-order (and tag) z, replacing whatever had that tag.
  bool place(eng::Node* node, int z, const char* what);

  Answers answers_;
  std::string clipboard_;
  eng::RegisteredHostMethods methods_;
};
