// Calls into the host activity: dialogs, banners, interstitials, rating, store page and quitting.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

// The host bridge. Every call looks the host's static method up anew; a missing method only logs.
class MVTools {
 public:
  // The host's activity class that holds every static method the game calls.
  static const char* const kHostClassPath;

  // Asks the host to end the game (the host decides).
  static void goEndGame();
  // Asks the host for its rating prompt.
  static void rateWithUrl();
  // At the end of a game: an interstitial once the player has rated, the rating prompt before.
  static void rateWithTipad();
  // Asks the host to open the store page.
  static void openMarket();
  // Asks the host to show its banner advertisement.
  static void showBannerView();
  // Asks the host to hide its banner advertisement.
  static void hideBannerView();
  // Asks the host for a full-screen advertisement.
  static void showInterstitial();
  // Asks the host to show a question; the answer comes back through goTobackMessage.
  static void MessageforAndorid(const std::string& message);
  // Moves the house-ad badge; only logs here.
  static void setAdCircle(bool show, eng::Point2 position, float scale);
  // Has no effect in this game.
  static void showSplash();
  // The text on the host's clipboard (host method getClipboardText()Ljava/lang/String;); "" when
  // it holds none or the host has no such method.
  static std::string clipboardText();
  // Puts text on the host's clipboard (host method setClipboardText(Ljava/lang/String;)V); a host
  // without the method only logs.
  static void setClipboardText(const std::string& text);
};
