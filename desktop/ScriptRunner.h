// Reads the shell's command scripts and plays them against the running game.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "DesktopKey.h"

class ScriptTarget;

namespace eng {
class Node;
}

// Runs a script of one command a line ('#' starts a comment):
//   tap X Y | drag X1 Y1 X2 Y2 [STEPS] | tap-tag T1/T2/... | key NAME (a name of KeyMap)
//   wait SECONDS | wait-tag T1/T2/... [SECONDS] | accept | decline | background | foreground
//   screenshot FILE | dump FILE | quit | hover X Y | wheel NOTCHES
// Coordinates are design units with the origin bottom-left. Each command is followed by at least
// one frame of 1/60 s.
class ScriptRunner {
 public:
  struct Command {
    enum class Kind {
      Tap, Drag, TapTag, Key, Wait, WaitTag, Accept, Decline, Background, Foreground, Screenshot, Dump, Quit, Clipboard,
      Hover, Wheel
    };
    Kind kind = Kind::Wait;
    eng::Point2 from;  // tap point, or drag start
    eng::Point2 to;    // drag end
    int steps = 8;     // drag moves; a wheel's notches
    std::vector<int> tags;
    DesktopKey key;
    float seconds = 0;  // a wait's length, or the real-time cap of a wait-tag
    std::string path;
  };

  // The outcome of reading one line.
  enum class Parsed { Command, Blank, Error };

  // Reads one line into out; Blank for empty and comment lines; Error with the reason in error
  // (an unknown command, a missing, extra or malformed argument).
  static Parsed parseLine(const std::string& line, Command& out, std::string& error);

  // The frames a wait of this long runs: ceil(seconds * 60), at least one.
  static int framesFor(float seconds);

  // True when a tap-tag of this path would reach a button that reacts: the node is found and no
  // button or button menu from it up to root is disabled. False when nothing is found.
  static bool takesTaps(eng::Node* root, const std::vector<int>& tags);

  // The real-time cap of a wait-tag that names none: longer than the update check at launch may
  // hold the main menu.
  static constexpr float kWaitTagSeconds = 30;

  explicit ScriptRunner(ScriptTarget& target) : target_(target) {}

  // Runs every line of in until its end, a quit command or the game asking to end: 0. On the first
  // line that cannot be read or carried out, writes "script line N: <message>" to err and returns 2.
  int run(std::istream& in, std::ostream& err);

  // Carries out one command; false with the reason in error.
  [[nodiscard]] bool execute(const Command& command, std::string& error);

 private:
  ScriptTarget& target_;
};
