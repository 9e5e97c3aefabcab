// Keeps the engine log's lines for the length of a test, quietly unless SUDOKU_TEST_LOG is set.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

class CapturedLog {
 public:
  CapturedLog() {
    eng::Log::setQuiet(std::getenv("SUDOKU_TEST_LOG") == nullptr);
    eng::Log::startCapture();
  }
  ~CapturedLog() {
    eng::Log::stopCapture();
    eng::Log::setQuiet(false);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<std::string> lines() const { return eng::Log::captured(); }
  size_t count() const { return eng::Log::captured().size(); }
  // True when some line kept so far contains text.
  bool mentions(const std::string& text) const {
    for (const std::string& line : eng::Log::captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};
