// Telling the player why the game cannot start, or why it starts with less than it should.
#pragma once

#include <functional>
#include <string>

// A message for the player at launch: a message window on the desktop (SDL's simple message box),
// always the same line on stderr. The texts follow the game's language code.
class LaunchNotice {
 public:
  // What shows a notice; the default opens SDL's message box. Tests put a recorder here.
  using Shower = std::function<void(const std::string& title, const std::string& message)>;

  // Shows message under the game's title: through the shower set, else in a message window when
  // window is true (a run with a display), and on stderr in every case.
  static void show(const std::string& message, bool window);
  // Replaces the message window (an empty shower puts it back).
  static void setShower(Shower shower);

  // The game cannot keep its data in folder, for reason.
  static std::string folderUnusable(const std::string& folder, const std::string& reason);
  // Another copy of the game runs on folder.
  static std::string alreadyRunning(const std::string& folder);
  // The store in folder could not be rescued for lack of room: games show, nothing is saved.
  static std::string readOnlyStore(const std::string& folder, const std::string& reason);
  // The puzzles could not be installed in folder, for reason.
  static std::string noPuzzles(const std::string& folder, const std::string& reason);
};
