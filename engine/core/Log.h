// The engine's log: printf-style lines to stderr or a file, with capture for tests.
#pragma once

#include <string>
#include <vector>

namespace eng {

// Writes one line (a newline is added; one that ends the format already is not doubled).
// Thread-safe: lines from several threads never interleave.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go.
class Log {
 public:
  // Sends lines to a file (appending) instead of stderr; "" goes back to stderr. False when the file
  // cannot be opened (stderr stays).
  [[nodiscard]] static bool setFile(const std::string& path);
  // Starts keeping a copy of every line, forgetting the lines kept before (tests read them back).
  static void startCapture();
  // Stops keeping lines; the ones kept stay readable.
  static void stopCapture();
  // The lines kept since startCapture.
  static std::vector<std::string> captured();
  // True when a kept line equals text.
  static bool sawLine(const std::string& text);
  // Lets lines through to the output or not (tests keep quiet); capture goes on either way.
  static void setQuiet(bool quiet);
};

}  // namespace eng
