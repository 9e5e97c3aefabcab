// Parsing of the shell's flags and the default folders.
#include "ShellOptions.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "InstallLayout.h"

#ifndef SUDOKU_RESOURCES_DIR
#define SUDOKU_RESOURCES_DIR "Resources"
#endif

namespace {

std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool parseSize(const std::string& text, int& w, int& h) {
  std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != x && (text[i] < '0' || text[i] > '9')) return false;
  }
  long pw = std::strtol(text.substr(0, x).c_str(), nullptr, 10);
  long ph = std::strtol(text.substr(x + 1).c_str(), nullptr, 10);
  // Beyond this the off-screen surface alone would take gigabytes.
  if (pw < 1 || ph < 1 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

const char* ShellOptions::usage() {
  return "usage: sudoku [flags]\n"
         "  --headless               run without a window, in fixed 1/60 s frames\n"
         "  --script FILE            run the commands of FILE (- for stdin), then quit\n"
         "  --data-dir DIR           where settings and saved games live\n"
         "  --resources DIR          the packaged resources folder\n"
         "  --log FILE               append the log to FILE instead of stderr\n"
         "  --size WxH               the screen in pixels (headless default 640x960)\n"
         "  --always-draw            wake and draw every frame, changed or not\n"
         "  --accelerated            draw the window with the accelerated renderer\n"
         "  --exit-after-first-frame print the milliseconds to the first drawn frame and stop\n"
         "  --language zh|en         the game's language (default zh)\n"
         "  --help                   this text\n"
         "  --version                the version of the game\n";
}

bool ShellOptions::parse(const std::vector<std::string>& args, ShellOptions& out, std::string& error) {
  out = ShellOptions{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (flag == "--headless") {
      out.headless = true;
    } else if (flag == "--always-draw") {
      out.alwaysDraw = true;
    } else if (flag == "--accelerated") {
      out.accelerated = true;
    } else if (flag == "--exit-after-first-frame") {
      out.exitAfterFirstFrame = true;
    } else if (flag == "--help" || flag == "-h") {
      out.help = true;
    } else if (flag == "--version") {
      out.version = true;
    } else if (flag == "--script") {
      if (!value(out.script)) return false;
    } else if (flag == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (flag == "--resources") {
      if (!value(out.resourcesDir)) return false;
    } else if (flag == "--log") {
      if (!value(out.logFile)) return false;
    } else if (flag == "--language") {
      if (!value(out.language)) return false;
      if (out.language != "zh" && out.language != "en") {
        error = "--language wants zh or en, got \"" + out.language + "\"";
        return false;
      }
    } else if (flag == "--size") {
      std::string size;
      if (!value(size)) return false;
      if (!parseSize(size, out.width, out.height)) {
        error = "--size wants WxH in pixels, got \"" + size + "\"";
        return false;
      }
    } else {
      error = "unknown flag \"" + flag + "\"";
      return false;
    }
  }
  return true;
}

std::string ShellOptions::resolvedDataDir() const {
  std::string folder;
  if (!dataDir.empty()) {
    folder = dataDir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = withSeparator(xdg) + "sudoku/";
  } else {
    const char* home = std::getenv("HOME");
    folder = withSeparator(home && *home ? home : ".") + ".local/share/sudoku/";
  }
  // Made absolute once, here: code that joins a folder under the writable one (the updater's cache)
  // takes a relative path as relative to the writable folder and would put it in the path twice.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  return withSeparator(ec ? folder : absolute.lexically_normal().string());
}

std::string ShellOptions::resolvedResourcesDir() const {
  if (!resourcesDir.empty()) return withSeparator(resourcesDir);
  std::string installed = InstallLayout::resourcesBeside(InstallLayout::programPath());
  return installed.empty() ? withSeparator(SUDOKU_RESOURCES_DIR) : installed;
}
