// A set of downloaded files that take their places in the storage folder together or not at all.
#pragma once

#include <string>
#include <vector>

#include "engine/update/StorageFolder.h"

namespace eng {

// Files written first into a hidden staging folder inside the storage folder, where neither the
// file search nor a reader ever looks, and then moved to their places in one commit. A commit that
// fails at any file puts back everything it had done: replaced files return, new files and the
// folders made for them go. Whatever is still staged is deleted with the object.
class StagedFiles {
 public:
  // Stages into storage; nothing is created before the first stage().
  explicit StagedFiles(const StorageFolder& storage);
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // Where to write the file that is to land at rel (relative to the storage folder); the path is
  // not checked until commit(). "" with a reason in error when the staging folder cannot be made.
  std::string stage(const std::string& rel, std::string* error);
  // Moves every staged file to its place, in the order they were staged. False, with a reason in
  // error, when any of them cannot go (an unsafe or conflicting path, a failed rename); the storage
  // folder is then as it was before the commit (a failed undo step is logged).
  bool commit(std::string* error);

 private:
  struct Entry {
    std::string rel;
    std::string staged;
  };
  // One file already moved: its place, and the earlier file kept aside ("" when there was none).
  struct Placed {
    std::string full;
    std::string keptAside;
  };
  bool place(const Entry& entry, std::vector<Placed>* placed, std::vector<std::string>* made,
             std::string* error);
  static void undo(const std::vector<Placed>& placed, const std::vector<std::string>& made);

  const StorageFolder& storage_;
  std::string folder_;  // the staging folder, "" until the first stage()
  std::vector<Entry> entries_;
};

}  // namespace eng
