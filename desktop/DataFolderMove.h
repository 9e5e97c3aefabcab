// Carries the player's data over from the folder the game used under its earlier name.
#pragma once

#include <string>
#include <vector>

// The one-time move of an earlier data folder into the current one, so no saved game is lost when
// the folder's name changes.
class DataFolderMove {
 public:
  // What a move did: the entries moved (names inside the folder, sorted), and why it stopped when it
  // did not finish.
  struct Result {
    bool moved = false;                // the settings store is now in the current folder
    std::vector<std::string> entries;  // the entries taken over
    std::string error;                 // "" unless an entry could not be moved
  };

  // Moves the earlier folder's entries into the current one, when the earlier folder holds a
  // settings store and the current one holds none: the whole folder in one rename when the current
  // one does not exist yet, else every entry the current folder lacks (an install's resources may
  // already live there). The earlier folder is removed once it is empty. Does nothing (moved false,
  // no error) otherwise; an entry that cannot be moved stops the move with error set, leaving the
  // rest where it was.
  static Result run(const std::string& earlierFolder, const std::string& currentFolder);

  // The file name of the settings store inside a data folder.
  static const char* const kSettingsStore;
};
