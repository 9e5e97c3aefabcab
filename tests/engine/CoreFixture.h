// A fixture for the engine core's tests: a running stage drawn by the recording renderer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/FakeRenderer.h"

namespace eng {
class Stage;
}

namespace enginetest {

// Each test gets a 640 x 960 design area on a 640 x 960 view, a running empty stage, the fake
// renderer, a fresh temporary folder as the only search folder and the log captured quietly.
// TearDown shuts the engine down and puts the previous search folders back.
class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  eng::Stage* stage() const;
  // Runs n frames of exactly 1/60 s.
  static void frames(int n);
  // Writes a file under the temporary search folder (sub-folders are made).
  void writeFile(const std::string& name, const std::string& content) const;
  // Writes an atlas property list naming image (relative to the list's folder) with these frames
  // (pixel rectangles, origin top-left), and an image file for it.
  void writeAtlas(const std::string& plistName, const std::string& image,
                  const std::vector<std::pair<std::string, eng::Rect>>& frames) const;
  // Number of captured log lines that contain part.
  static int logLinesWith(const std::string& part);

  FakeRenderer renderer_;

 private:
  std::string folder_;
  std::vector<std::string> savedSearch_;
};

}  // namespace enginetest
