// The engine's log: formats a line, sends it to stderr or the log file and keeps a copy for tests.
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Everything the log shares between threads, guarded by one mutex so that lines never interleave.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;  // null: stderr
  bool quiet = false;
  bool capturing = false;
  std::vector<std::string> captured;
};

// Never destroyed: singletons that close at exit (the settings store) may still log then.
LogState& state() {
  static LogState* s = new LogState;
  return *s;
}

}  // namespace

void log(const char* format, ...) {
  char small[512];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line;
  if (n < 0) {
    line = format;
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    line.resize(static_cast<size_t>(n));
    std::vsnprintf(line.data(), line.size() + 1, format, again);
  }
  va_end(again);
  // A caller that ends its format with a newline still gets one line, not a blank one after it.
  if (!line.empty() && line.back() == '\n') line.pop_back();

  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.capturing) s.captured.push_back(line);
  if (s.quiet) return;
  std::FILE* out = s.file ? s.file : stderr;
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
  // Flushed per line: the game can be killed at any moment and the last lines matter most then.
  std::fflush(out);
}

bool Log::setFile(const std::string& path) {
  LogState& s = state();
  std::FILE* opened = nullptr;
  if (!path.empty()) {
    opened = std::fopen(path.c_str(), "a");
    if (!opened) {
      log("Log: cannot open %s for appending; logging to stderr", path.c_str());
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = opened;
  return true;
}

void Log::startCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.captured.clear();
  s.capturing = true;
}

void Log::stopCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.capturing = false;
}

std::vector<std::string> Log::captured() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.captured;
}

bool Log::sawLine(const std::string& text) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const std::string& line : s.captured) {
    if (line == text) return true;
  }
  return false;
}

void Log::setQuiet(bool quiet) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.quiet = quiet;
}

}  // namespace eng
