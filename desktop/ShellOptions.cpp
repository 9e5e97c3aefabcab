// Parsing of the shell's flags and the default folders.
#include "ShellOptions.h"

#include <getopt.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "InstallLayout.h"

#ifndef SUDOKU_RESOURCES_DIR
#define SUDOKU_RESOURCES_DIR "Resources"
#endif
#ifndef SUDOKU_PROGRAM
#define SUDOKU_PROGRAM "lumen-sudoku"
#endif

namespace {

std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The folder of the given name among the user's data folders: under $XDG_DATA_HOME, else under
// ~/.local/share; "" when there is no home folder to be found.
std::string userDataFolder(const std::string& name) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return withSeparator(xdg) + name + "/";
  const std::string home = ShellOptions::homeFolder();
  return home.empty() ? "" : withSeparator(home) + ".local/share/" + name + "/";
}

std::string absoluteFolder(const std::string& folder) {
  // Made absolute once, here: code that joins a folder under the writable one (the updater's cache)
  // takes a relative path as relative to the writable folder and would put it in the path twice.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  return withSeparator(ec ? folder : absolute.lexically_normal().string());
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

const char* const ShellOptions::kEarlierDataFolderName = "sudoku";

const char* ShellOptions::usage() {
  return "usage: " SUDOKU_PROGRAM " [options] [FILE]\n"
         "  --headless               run without a window, in fixed 1/60 s frames\n"
         "  --script FILE            run the commands of FILE (- for stdin), then quit\n"
         "  --data-dir DIR           where settings and saved games live\n"
         "  --resources DIR          the packaged resources folder\n"
         "  --log FILE               append the log to FILE instead of stderr\n"
         "  --size WxH               the screen in pixels (headless default 640x960)\n"
         "  --always-draw            wake and draw every frame, changed or not\n"
         "  --accelerated            draw the window with the accelerated renderer\n"
         "  --exit-after-first-frame print the milliseconds to the first drawn frame and stop\n"
         "  --language zh|en         the game's language (default: the locale's, else zh)\n"
         "  --puzzle TEXT            open this puzzle on the board (or give a FILE holding one)\n"
         "  --help                   this text\n"
         "  --version                the version and the licence of the game\n"
         "A value follows its option as the next argument or after '=' (--language=en).\n";
}

const char* ShellOptions::tryHelp() { return "Try '" SUDOKU_PROGRAM " --help' for more information."; }

bool ShellOptions::parse(const std::vector<std::string>& args, ShellOptions& out, std::string& error) {
  out = ShellOptions{};
  enum Id { kHeadless = 256, kScript, kDataDir, kResources, kLog, kSize, kAlwaysDraw, kAccelerated,
            kExitAfterFirstFrame, kLanguage, kHelp, kVersion, kPuzzle };
  static const option kOptions[] = {
      {"headless", no_argument, nullptr, kHeadless},
      {"script", required_argument, nullptr, kScript},
      {"data-dir", required_argument, nullptr, kDataDir},
      {"resources", required_argument, nullptr, kResources},
      {"log", required_argument, nullptr, kLog},
      {"size", required_argument, nullptr, kSize},
      {"always-draw", no_argument, nullptr, kAlwaysDraw},
      {"accelerated", no_argument, nullptr, kAccelerated},
      {"exit-after-first-frame", no_argument, nullptr, kExitAfterFirstFrame},
      {"language", required_argument, nullptr, kLanguage},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"puzzle", required_argument, nullptr, kPuzzle},
      {nullptr, 0, nullptr, 0},
  };

  // getopt_long reads a C argument vector of writable strings: it gets copies.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.push_back(SUDOKU_PROGRAM);
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  // The full name of an option getopt_long reports by its id; else the argument as written.
  auto nameOf = [&argv](int id) {
    for (const option& o : kOptions) {
      if (o.name && o.val == id) return "--" + std::string(o.name);
    }
    return std::string(argv[optind - 1]);
  };

  // optind 0 starts getopt_long afresh, as each parse must; its own messages are off, ours name the
  // whole option.
  optind = 0;
  opterr = 0;
  for (;;) {
    int index = -1;
    const int id = getopt_long(argc, argv.data(), "+:h", kOptions, &index);
    if (id == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (id) {
      case kHeadless: out.headless = true; break;
      case kAlwaysDraw: out.alwaysDraw = true; break;
      case kAccelerated: out.accelerated = true; break;
      case kExitAfterFirstFrame: out.exitAfterFirstFrame = true; break;
      case 'h':
      case kHelp: out.help = true; break;
      case kVersion: out.version = true; break;
      case kPuzzle: out.puzzleText = value; break;
      case kScript: out.script = value; break;
      case kDataDir: out.dataDir = value; break;
      case kResources: out.resourcesDir = value; break;
      case kLog: out.logFile = value; break;
      case kLanguage:
        if (value != "zh" && value != "en") {
          error = "--language wants zh or en, got \"" + value + "\"";
          return false;
        }
        out.language = value;
        break;
      case kSize:
        if (!parseSize(value, out.width, out.height)) {
          error = "--size wants WxH in pixels, got \"" + value + "\"";
          return false;
        }
        break;
      case ':':
        error = nameOf(optopt) + " needs a value";
        return false;
      default:
        if (optopt >= kHeadless) {
          // A value given to an option that takes none (--headless=1).
          error = nameOf(optopt) + " takes no value";
        } else if (optopt > 0) {
          error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        } else {
          error = "unknown option '" + std::string(argv[optind - 1]) + "'";
        }
        return false;
    }
  }
  // The one argument that is no option is a FILE holding a puzzle.
  if (optind < argc) out.puzzleFile = argv[optind++];
  if (optind < argc) {
    error = "unexpected argument '" + std::string(argv[optind]) + "'";
    return false;
  }
  if (!out.puzzleFile.empty() && !out.puzzleText.empty()) {
    error = "one puzzle at a time: --puzzle and a FILE";
    return false;
  }
  return true;
}

std::string ShellOptions::homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service, a stripped environment): the password database knows the user's home.
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

std::string ShellOptions::resolvedDataDir() const {
  const std::string folder = dataDir.empty() ? userDataFolder(SUDOKU_PROGRAM) : dataDir;
  return folder.empty() ? "" : absoluteFolder(folder);
}

std::string ShellOptions::earlierDataDir() const {
  const std::string folder = dataDir.empty() ? userDataFolder(kEarlierDataFolderName) : "";
  return folder.empty() ? "" : absoluteFolder(folder);
}

std::string ShellOptions::resolvedResourcesDir() const {
  if (!resourcesDir.empty()) return withSeparator(resourcesDir);
  std::string installed = InstallLayout::resourcesBeside(InstallLayout::programPath());
  return installed.empty() ? withSeparator(SUDOKU_RESOURCES_DIR) : installed;
}
