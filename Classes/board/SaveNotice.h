// The notice that a save did not reach the disk, shown over whatever screen is up.
#pragma once

#include <string>

// A short line across the screen for a few seconds, then gone; the game goes on under it.
class SaveNotice {
 public:
  // The tag (and z-order) of the notice on the running stage.
  static constexpr int kTag = 9000;
  // How long the notice stays, in seconds of game time.
  static constexpr float kSeconds = 3.0f;

  // The text for a save that failed for reason (the store's words): "Not saved: the disk is full"
  // and its Chinese form for a full disk, else "Not saved: " and the reason.
  static std::string text(const std::string& reason);
  // Shows that text on the running stage, replacing a notice still up; nothing without a stage.
  static void show(const std::string& reason);
};
