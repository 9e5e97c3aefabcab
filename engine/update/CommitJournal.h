// Moving staged files into the storage folder all together or not at all, even across a crash.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/update/StorageFolder.h"

namespace eng {

// A commit of staged files into the storage folder. Before anything moves, the whole plan (every
// placement, the earlier file each one keeps aside, the folders it makes) is written whole to a
// journal; the journal is removed only when the commit is through. So a commit that
// fails, or a process killed in the middle of one, can always be undone from the journal: replaced
// files come back, new files go back to the staging area, the folders made for them are removed.
class CommitJournal {
 public:
  // One file to place: where it is staged and where it goes, both relative to the storage folder.
  struct Move {
    std::string staged;
    std::string rel;
  };
  // Called before each change a commit makes; returning false makes that change fail. For tests
  // that stop a commit half-way (or kill the process there); null for none.
  using StepHook = bool (*)(std::size_t step);

  // Places every move in order, each place checked like an asset path (no link or file on the way,
  // no folder at the place), the journal kept at journal (relative to the storage folder). False,
  // with the index of the move that could not go in failedAt and a reason in error, when any step
  // fails; the storage folder and the staged files are then as they were before the call.
  [[nodiscard]] static bool apply(const StorageFolder& storage, const std::string& journal,
                    const std::vector<Move>& moves, std::size_t* failedAt, std::string* error);

  // What recover() found.
  enum class Recovered { Nothing, Undone, Completed, Discarded };
  // Settles a commit that a crash interrupted, if the journal is there: one that had placed every
  // file is completed (what it kept aside goes), any other is undone, staged files and all. A
  // journal that does not read whole, or names a path that is not a plain relative one inside the
  // storage folder, is Discarded untouched. The journal is removed; failed steps are logged.
  static Recovered recover(const StorageFolder& storage, const std::string& journal);

  // Sets the hook (see StepHook); the hook in force when apply() starts is the one it calls.
  static void setStepHook(StepHook hook);
};

}  // namespace eng
