// A test fixture that sets the engine up as the game runs it headless.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Stage;
class Node;
}  // namespace eng

// Each test gets: the packaged resources of the source tree in the file search, a fresh temporary
// writable folder with a fresh settings store in it, a headless software renderer of the given
// pixel size with the 640 x 960 design area fitted as the game fits it, an empty running stage, the
// log captured (and kept quiet unless SUDOKU_TEST_LOG is set) and the sound board's record cleared.
// TearDown shuts the engine down, closes the store and removes the folder.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The pixel size of the headless screen (override before SetUp runs, in the constructor).
  int pixelWidth_ = 640;
  int pixelHeight_ = 960;

  // The running stage.
  eng::Stage* stage() const;
  // Runs whole frames of 1/60 s for this long (at least one frame).
  void step(float seconds);
  // A touch that begins and ends at a design point, followed by one frame.
  void tap(eng::Point2 design);
  void tap(float x, float y) { tap(eng::Point2{x, y}); }
  // A drag from one design point to another in steps, followed by one frame.
  void drag(eng::Point2 from, eng::Point2 to, int steps = 8);
  // The centre of a node in world design coordinates.
  static eng::Point2 centreOf(const eng::Node* node);
  // True when the log captured this exact line.
  static bool logged(const std::string& line);
  // True when some line the log captured contains text.
  static bool logMentions(const std::string& text);
  // The temporary writable folder (ends with a separator).
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
};
