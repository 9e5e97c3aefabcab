// The game's application object: surface attributes, launch, background and foreground.
#pragma once

#include <string>

#include "engine/core/App.h"

// Fits the design area to the screen, installs the puzzle database on first start (and again whenever
// the working copy is missing or damaged) and runs the main menu's stage.
class AppDelegate : public eng::App {
 public:
  // Asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer.
  void initSurfaceAttributes() override;
  // The launch sequence; always returns true.
  bool launched() override;
  // Saves the game in progress, then stops the frame loop.
  void enteredBackground() override;
  // Restarts the frame loop.
  void enteredForeground() override;
  // Saves the game in progress, so the next launch finds it in the saved-games list.
  void willTerminate() override;
  // Copies the packaged file of that name into the writable folder, through a temporary file renamed
  // into place only once it is whole; true when the whole copy is in place, false (and the old file
  // left as it was) when the packaged file cannot be read or the copy cannot be written.
  [[nodiscard]] static bool copyData(const char* fileName);
  // Why the puzzles are not installed after the last launch ("the disk is full", or the reason the
  // copy failed); "" when they are. Every level deals nothing until it is "".
  static const std::string& installFault();
  // The design size for a frame of w x h pixels (640 wide, or 960 high on screens wider than 2:3
  // up to square; a screen wider than tall gets ScreenFit's landscape area); w and h must be positive.
  static eng::Extent fitDesignSize(float w, float h);
  // The view's frame changed (a window resized, a device turned): fits the design area to it again
  // and lays every screen out for the new shape at once, keeping the game, its selection, open
  // panels and cards and the clock. Host nodes (the banner, the host's overlays) are the host's.
  static void screenChanged();
  // Fits the design area to the view's frame, less the band the host keeps for its banner.
  static void fitToView();
};
