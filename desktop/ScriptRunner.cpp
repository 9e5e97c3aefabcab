// Parsing and playing the shell's command scripts.
#include "ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "KeyMap.h"
#include "ScriptTarget.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Node.h"

namespace {

using Kind = ScriptRunner::Command::Kind;

// Any run of blanks separates words, so doubled or trailing blanks give no empty words, and a
// blank text gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string trim(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t\r\n");
  // Without this check a text of blanks alone would pass npos to substr, which throws.
  if (a == std::string::npos) return "";
  std::size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

// Accepts the text only if all of it is one number: "12x" stops at the x and fails, and an empty
// text fails because strtof does not advance. out is left alone on failure.
bool toFloat(const std::string& text, float& out) {
  // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  // strtof also reads "inf" and "nan"; isfinite keeps them out of coordinates and times.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool toInt(const std::string& text, long& out) {
  errno = 0;
  char* end = nullptr;
  // Base 10 is fixed, so "010" is ten and "0x10" fails at the x.
  long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

// Gives the form tagPath reads: the tags 3 and 12 become "3/12".
std::string tagPathText(const std::vector<int>& tags) {
  std::string out;
  for (std::size_t i = 0; i < tags.size(); ++i) out += (i ? "/" : "") + std::to_string(tags[i]);
  return out;
}

// One script line in words: the command's name, its arguments and the text after the name.
struct Line {
  std::string name;
  std::vector<std::string> args;
  // Keeps the inner blanks that args loses: for "dump a  b.json" args holds "a" and "b.json",
  // while rest is "a  b.json".
  std::string rest;
};

// Reads a command's arguments into out, which already holds its kind; false with the reason in error.
using ParseArguments = bool (*)(const Line& line, ScriptRunner::Command& out, std::string& error);

// The first count arguments as numbers.
bool numbers(const Line& line, std::size_t count, float* into, std::string& error) {
  // args is indexed without a check here; parseLine has already compared its size with the
  // command's fewest arguments.
  for (std::size_t i = 0; i < count; ++i) {
    if (!toFloat(line.args[i], into[i])) {
      error = line.name + ": \"" + line.args[i] + "\" is not a number";
      return false;
    }
  }
  return true;
}

// The tag path T1/T2/... of the first argument.
bool tagPath(const Line& line, std::vector<int>& out, std::string& error) {
  const std::string& path = line.args[0];
  std::size_t start = 0;
  while (true) {
    // For "3/12" the first pass takes "3" and moves start to 2; the second finds no slash, takes
    // "12" and ends. An empty part, as in "3//4" or after a closing slash, fails in toInt.
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    long tag = 0;
    // long may be wider than int, so the range is tested before the cast below.
    if (!toInt(part, tag) || tag < -2147483647L || tag > 2147483647L) {
      error = line.name + ": \"" + part + "\" in \"" + path + "\" is not a tag";
      return false;
    }
    out.push_back(static_cast<int>(tag));
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Fills the parse slot of commands without arguments, so parseLine can call it for every row; the
// count check has already refused extra words.
bool noArguments(const Line&, ScriptRunner::Command&, std::string&) { return true; }

// Serves hover as well as tap, since both need just one point.
bool tapArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  float v[2];
  if (!numbers(line, 2, v, error)) return false;
  out.from = {v[0], v[1]};
  return true;
}

bool dragArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  float v[4];
  if (!numbers(line, 4, v, error)) return false;
  out.from = {v[0], v[1]};
  out.to = {v[2], v[3]};
  // Without a fifth argument steps keeps the default from Command. The lower limit of 1 matters
  // because execute divides by steps.
  if (line.args.size() == 5) {
    long steps = 0;
    if (!toInt(line.args[4], steps) || steps < 1 || steps > 10000) {
      error = "drag: STEPS must be a whole number from 1 to 10000, got \"" + line.args[4] + "\"";
      return false;
    }
    out.steps = static_cast<int>(steps);
  }
  return true;
}

bool tapTagArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  return tagPath(line, out.tags, error);
}

bool waitTagArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  if (!tagPath(line, out.tags, error)) return false;
  // The default is set first and replaced only when a second argument is given. Unlike wait, a
  // time of 0 is refused.
  out.seconds = ScriptRunner::kWaitTagSeconds;
  if (line.args.size() == 2) {
    if (!toFloat(line.args[1], out.seconds)) {
      error = "wait-tag: \"" + line.args[1] + "\" is not a number";
      return false;
    }
    if (out.seconds <= 0 || out.seconds > 3600) {
      error = "wait-tag: SECONDS must be more than 0 and at most 3600";
      return false;
    }
  }
  return true;
}

bool keyArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  out.key = KeyMap::fromName(line.args[0]);
  // KeyMap reports a name it does not know as a key with the action None.
  if (out.key.action != DesktopKey::Action::None) return true;
  error = "key: unknown key \"" + line.args[0] + "\"";
  return false;
}

bool waitArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  if (!numbers(line, 1, &out.seconds, error)) return false;
  // Zero is allowed and still runs one frame, because framesFor never returns less.
  if (out.seconds < 0) {
    error = "wait: SECONDS must not be negative";
    return false;
  }
  // An hour of frames is already far more than any test wants; more is a typo.
  if (out.seconds > 3600) {
    error = "wait: at most 3600 seconds";
    return false;
  }
  return true;
}

bool wheelArguments(const Line& line, ScriptRunner::Command& out, std::string& error) {
  long notches = 0;
  if (!toInt(line.args[0], notches) || notches < -1000 || notches > 1000) {
    error = "wheel: NOTCHES must be a whole number from -1000 to 1000, got \"" + line.args[0] + "\"";
    return false;
  }
  // Notches share the steps field with drag and keep their sign.
  out.steps = static_cast<int>(notches);
  return true;
}

// The file is the rest of the line, so names with spaces work.
bool fileArguments(const Line& line, ScriptRunner::Command& out, std::string&) {
  out.path = line.rest;
  return true;
}

// The text is the rest of the line, with \n for a line break and \\ for a backslash.
bool clipboardArguments(const Line& line, ScriptRunner::Command& out, std::string&) {
  const std::string& rest = line.rest;
  out.path.clear();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A backslash before another character, or at the end of the text, stays as it is. Skipping
    // the second character of a pair keeps it from being read again: a\\nb gives a, one backslash,
    // n and b, with no line break.
    if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == 'n' || rest[i + 1] == '\\')) {
      out.path += rest[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out.path += rest[i];
    }
  }
  return true;
}

// A command: its name, its kind, how many arguments it takes, what to say when the count is wrong
// (after the name) and how its arguments are read.
struct Syntax {
  const char* name;
  Kind kind;
  std::size_t fewestArguments;
  std::size_t mostArguments;
  std::string usage;
  ParseArguments parse;
};

// The cast wraps to the largest size_t, so the upper count check in parseLine cannot refuse a
// line.
constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

// Built on first use: the key command's usage lists the key names of the key table.
const std::vector<Syntax>& syntaxes() {
  // A new command needs a row here and a case in execute; parseLine finds the row by its exact
  // name.
  static const std::vector<Syntax> table = {
      {"tap", Kind::Tap, 2, 2, "needs X Y", tapArguments},
      {"drag", Kind::Drag, 4, 5, "needs X1 Y1 X2 Y2 [STEPS]", dragArguments},
      {"hover", Kind::Hover, 2, 2, "needs X Y", tapArguments},
      {"wheel", Kind::Wheel, 1, 1, "needs NOTCHES", wheelArguments},
      {"tap-tag", Kind::TapTag, 1, 1, "needs one tag path T1/T2/...", tapTagArguments},
      {"wait-tag", Kind::WaitTag, 1, 2, "needs a tag path T1/T2/... [SECONDS]", waitTagArguments},
      {"key", Kind::Key, 1, 1, "needs one key name (" + KeyMap::names() + ")", keyArguments},
      {"wait", Kind::Wait, 1, 1, "needs SECONDS", waitArguments},
      {"screenshot", Kind::Screenshot, 1, kAnyCount, "needs a file name", fileArguments},
      {"dump", Kind::Dump, 1, kAnyCount, "needs a file name", fileArguments},
      {"accept", Kind::Accept, 0, 0, "takes no argument", noArguments},
      {"decline", Kind::Decline, 0, 0, "takes no argument", noArguments},
      {"background", Kind::Background, 0, 0, "takes no argument", noArguments},
      {"foreground", Kind::Foreground, 0, 0, "takes no argument", noArguments},
      {"quit", Kind::Quit, 0, 0, "takes no argument", noArguments},
      {"clipboard", Kind::Clipboard, 0, kAnyCount, "takes the text to put on the clipboard", clipboardArguments},
  };
  return table;
}

}  // namespace

// One second gives 60 frames, 0.11 s is 6.6 frames and rounds up to 7, and 0 s is raised to 1.
int ScriptRunner::framesFor(float seconds) {
  // The slack keeps "wait 0.1" at six frames although 0.1f * 60 is a hair above 6.
  int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-3f));
  return frames < 1 ? 1 : frames;
}

ScriptRunner::Parsed ScriptRunner::parseLine(const std::string& rawLine, Command& out, std::string& error) {
  // A '#' cuts the line wherever it stands, also inside a file name or clipboard text. Without
  // one, find returns npos and substr keeps the whole line.
  const std::string text = rawLine.substr(0, rawLine.find('#'));
  std::vector<std::string> w = words(text);
  if (w.empty()) return Parsed::Blank;
  Line line;
  line.name = w[0];
  line.args.assign(w.begin() + 1, w.end());
  // Only blanks can stand before the first word, so the first match of the name is the command
  // itself and not a later argument.
  line.rest = trim(text.substr(text.find(line.name) + line.name.size()));
  for (const Syntax& syntax : syntaxes()) {
    if (line.name != syntax.name) continue;
    // The count is settled before parse runs, because the argument readers index args directly.
    if (line.args.size() < syntax.fewestArguments || line.args.size() > syntax.mostArguments) {
      error = line.name + " " + syntax.usage;
      return Parsed::Error;
    }
    // The reset drops values left from an earlier command and brings back defaults such as steps.
    // After an error out may be partly filled.
    out = Command{};
    out.kind = syntax.kind;
    return syntax.parse(line, out, error) ? Parsed::Command : Parsed::Error;
  }
  error = "unknown command \"" + line.name + "\"";
  return Parsed::Error;
}

bool ScriptRunner::takesTaps(eng::Node* root, const std::vector<int>& tags) {
  eng::Node* node = root ? root->findByTagPath(tags) : nullptr;
  if (!node) return false;
  // The walk goes up from the node and stops short of root, whose own state is not tested. A
  // disabled menu therefore blocks an enabled button inside it.
  for (eng::Node* at = node; at && at != root; at = at->parent()) {
    if (auto* button = dynamic_cast<eng::Button*>(at); button && !button->enabled()) return false;
    if (auto* menu = dynamic_cast<eng::ButtonGroup*>(at); menu && !menu->enabled()) return false;
  }
  return true;
}

// A case that breaks out of the switch gets the closing frame at the end. Wait returns early
// because it has run its own frames, and a failure or quit returns without one.
bool ScriptRunner::execute(const Command& c, std::string& error) {
  switch (c.kind) {
    case Kind::Tap:
      target_.touchBegan(c.from);
      target_.touchEnded(c.from);
      break;
    case Kind::Hover:
      target_.hover(c.from);
      break;
    case Kind::Wheel:
      target_.wheel(c.steps);
      break;
    case Kind::Drag:
      target_.touchBegan(c.from);
      // A frame between moves, as a finger moving over time would give.
      for (int i = 1; i <= c.steps; ++i) {
        // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move reaches the end point before
        // the finger lifts there.
        float t = static_cast<float>(i) / c.steps;
        target_.touchMoved(c.from + (c.to - c.from) * t);
        target_.runFrames(1);
      }
      target_.touchEnded(c.to);
      break;
    case Kind::TapTag: {
      eng::Node* root = target_.root();
      eng::Node* node = root ? root->findByTagPath(c.tags) : nullptr;
      if (!node) {
        error = "no visible node at tag path " + tagPathText(c.tags);
        return false;
      }
      // The tap is sent as a touch at the centre of the node's world bounds, not to the node
      // itself, so whatever takes touches at that point gets it, such as a modal overlay on top.
      eng::Rect world = node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
      eng::Point2 centre{world.midX(), world.midY()};
      target_.touchBegan(centre);
      target_.touchEnded(centre);
      break;
    }
    case Kind::Key:
      target_.key(c.key);
      break;
    case Kind::Wait:
      target_.runFrames(framesFor(c.seconds));
      return true;
    case Kind::WaitTag: {
      // What enables a button may run in real time (the update check at launch runs on a thread),
      // so the frames keep pace with the wall clock and the cap is real time, however fast frames go.
      const double giveUp = target_.realSeconds() + c.seconds;
      // The path is looked up again on each pass, since a frame may replace the nodes. A path that
      // is ready at once passes without a paced frame.
      while (!takesTaps(target_.root(), c.tags)) {
        // Being asked to end is not a failure: run sees the same request after this returns and
        // stops with 0.
        if (target_.quitRequested()) return true;
        if (target_.realSeconds() >= giveUp) {
          char seconds[32];
          std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(c.seconds));
          error = "nothing at tag path " + tagPathText(c.tags) + " takes taps after " + seconds + " s";
          return false;
        }
        target_.runPacedFrame();
      }
      break;
    }
    case Kind::Accept:
    case Kind::Decline:
      if (!target_.answer(c.kind == Kind::Accept)) {
        error = "no host dialog is showing";
        return false;
      }
      break;
    case Kind::Background:
      target_.background();
      break;
    case Kind::Foreground:
      target_.foreground();
      break;
    case Kind::Screenshot:
      if (!target_.screenshot(c.path, error)) return false;
      break;
    case Kind::Dump:
      if (!target_.dump(c.path, error)) return false;
      break;
    case Kind::Quit:
      return true;
    case Kind::Clipboard:
      target_.setClipboard(c.path);
      break;
  }
  // Lets the game act on the command before the next script line is carried out.
  target_.runFrames(1);
  return true;
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // script.
    ++number;
    Command command;
    std::string error;
    Parsed parsed = parseLine(line, command, error);
    if (parsed == Parsed::Blank) continue;
    // execute runs only if the line was read; either one leaves its reason in error.
    if (parsed == Parsed::Error || !execute(command, error)) {
      err << "script line " << number << ": " << error << "\n";
      return 2;
    }
    // Checked after each command, so the lines after a quit are not even parsed.
    if (command.kind == Kind::Quit || target_.quitRequested()) return 0;
  }
  return 0;
}
