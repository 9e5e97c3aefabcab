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

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string trim(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  std::size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

bool toFloat(const std::string& text, float& out) {
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool toInt(const std::string& text, long& out) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

struct Simple {
  const char* name;
  Kind kind;
};
const Simple kNoArgument[] = {
    {"accept", Kind::Accept},         {"decline", Kind::Decline}, {"background", Kind::Background},
    {"foreground", Kind::Foreground}, {"quit", Kind::Quit},
};

std::string tagPathText(const std::vector<int>& tags) {
  std::string out;
  for (std::size_t i = 0; i < tags.size(); ++i) out += (i ? "/" : "") + std::to_string(tags[i]);
  return out;
}

}  // namespace

int ScriptRunner::framesFor(float seconds) {
  // The slack keeps "wait 0.1" at six frames although 0.1f * 60 is a hair above 6.
  int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-3f));
  return frames < 1 ? 1 : frames;
}

ScriptRunner::Parsed ScriptRunner::parseLine(const std::string& rawLine, Command& out, std::string& error) {
  std::string line = rawLine.substr(0, rawLine.find('#'));
  std::vector<std::string> w = words(line);
  if (w.empty()) return Parsed::Blank;
  out = Command{};
  const std::string& name = w[0];
  std::size_t args = w.size() - 1;
  auto fail = [&](const std::string& message) {
    error = message;
    return Parsed::Error;
  };
  auto numbers = [&](std::size_t count, float* into) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!toFloat(w[i + 1], into[i])) {
        error = name + ": \"" + w[i + 1] + "\" is not a number";
        return false;
      }
    }
    return true;
  };

  for (const Simple& s : kNoArgument) {
    if (name == s.name) {
      if (args != 0) return fail(name + " takes no argument");
      out.kind = s.kind;
      return Parsed::Command;
    }
  }
  if (name == "tap") {
    if (args != 2) return fail("tap needs X Y");
    float v[2];
    if (!numbers(2, v)) return Parsed::Error;
    out.kind = Kind::Tap;
    out.from = {v[0], v[1]};
    return Parsed::Command;
  }
  if (name == "drag") {
    if (args != 4 && args != 5) return fail("drag needs X1 Y1 X2 Y2 [STEPS]");
    float v[4];
    if (!numbers(4, v)) return Parsed::Error;
    out.kind = Kind::Drag;
    out.from = {v[0], v[1]};
    out.to = {v[2], v[3]};
    if (args == 5) {
      long steps = 0;
      if (!toInt(w[5], steps) || steps < 1 || steps > 10000) {
        return fail("drag: STEPS must be a whole number from 1 to 10000, got \"" + w[5] + "\"");
      }
      out.steps = static_cast<int>(steps);
    }
    return Parsed::Command;
  }
  // The tag path T1/T2/... of tap-tag and wait-tag, from w[1].
  auto tagPath = [&]() {
    const std::string& path = w[1];
    std::size_t start = 0;
    while (true) {
      std::size_t slash = path.find('/', start);
      std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      long tag = 0;
      if (!toInt(part, tag) || tag < -2147483647L || tag > 2147483647L) {
        error = name + ": \"" + part + "\" in \"" + path + "\" is not a tag";
        return false;
      }
      out.tags.push_back(static_cast<int>(tag));
      if (slash == std::string::npos) return true;
      start = slash + 1;
    }
  };
  if (name == "tap-tag") {
    if (args != 1) return fail("tap-tag needs one tag path T1/T2/...");
    if (!tagPath()) return Parsed::Error;
    out.kind = Kind::TapTag;
    return Parsed::Command;
  }
  if (name == "wait-tag") {
    if (args != 1 && args != 2) return fail("wait-tag needs a tag path T1/T2/... [SECONDS]");
    if (!tagPath()) return Parsed::Error;
    out.seconds = kWaitTagSeconds;
    if (args == 2) {
      if (!toFloat(w[2], out.seconds)) return fail("wait-tag: \"" + w[2] + "\" is not a number");
      if (out.seconds <= 0 || out.seconds > 3600) return fail("wait-tag: SECONDS must be more than 0 and at most 3600");
    }
    out.kind = Kind::WaitTag;
    return Parsed::Command;
  }
  if (name == "key") {
    if (args != 1) return fail("key needs one key name (" + KeyMap::names() + ")");
    out.key = KeyMap::fromName(w[1]);
    if (out.key.action == DesktopKey::Action::None) return fail("key: unknown key \"" + w[1] + "\"");
    out.kind = Kind::Key;
    return Parsed::Command;
  }
  if (name == "wait") {
    if (args != 1) return fail("wait needs SECONDS");
    float s = 0;
    if (!numbers(1, &s)) return Parsed::Error;
    if (s < 0) return fail("wait: SECONDS must not be negative");
    // An hour of frames is already far more than any test wants; more is a typo.
    if (s > 3600) return fail("wait: at most 3600 seconds");
    out.kind = Kind::Wait;
    out.seconds = s;
    return Parsed::Command;
  }
  if (name == "screenshot" || name == "dump") {
    // The file is the rest of the line, so names with spaces work.
    std::string rest = trim(line.substr(line.find(name) + name.size()));
    if (rest.empty()) return fail(name + " needs a file name");
    out.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
    out.path = rest;
    return Parsed::Command;
  }
  return fail("unknown command \"" + name + "\"");
}

bool ScriptRunner::takesTaps(eng::Node* root, const std::vector<int>& tags) {
  eng::Node* node = root ? root->findByTagPath(tags) : nullptr;
  if (!node) return false;
  for (eng::Node* at = node; at && at != root; at = at->parent()) {
    if (auto* button = dynamic_cast<eng::Button*>(at); button && !button->enabled()) return false;
    if (auto* menu = dynamic_cast<eng::ButtonGroup*>(at); menu && !menu->enabled()) return false;
  }
  return true;
}

bool ScriptRunner::execute(const Command& c, std::string& error) {
  switch (c.kind) {
    case Kind::Tap:
      target_.touchBegan(c.from);
      target_.touchEnded(c.from);
      break;
    case Kind::Drag:
      target_.touchBegan(c.from);
      // A frame between moves, as a finger moving over time would give.
      for (int i = 1; i <= c.steps; ++i) {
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
      while (!takesTaps(target_.root(), c.tags)) {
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
  }
  target_.runFrames(1);
  return true;
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    Command command;
    std::string error;
    Parsed parsed = parseLine(line, command, error);
    if (parsed == Parsed::Blank) continue;
    if (parsed == Parsed::Error || !execute(command, error)) {
      err << "script line " << number << ": " << error << "\n";
      return 2;
    }
    if (command.kind == Kind::Quit || target_.quitRequested()) return 0;
  }
  return 0;
}
