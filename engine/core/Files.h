// File search, the writable folder and whole-file reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Finds files by name in an ordered list of search folders (the first folder that has the name
// wins) and knows the writable folder. Lookups and reads may run on worker threads (the asset
// updater's) while the UI thread changes the folders.
class Files {
 public:
  // The process-wide instance.
  static Files& shared();

  // The writable folder; always ends with a separator ("" until set).
  std::string writableFolder() const;
  // Sets the writable folder and creates it (with its parents); a folder that cannot be created is
  // still set, and logged. "" unsets it.
  void setWritableFolder(const std::string& folder);
  // The search folders, in order; each ends with a separator. Read it on the UI thread only.
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  // Replaces the search folders ("" stands for the current folder, "./").
  void setSearchPaths(const std::vector<std::string>& folders);
  // Puts a folder in front of the others (updated resources go first); a folder already in the
  // list moves to the front instead of appearing twice.
  void addSearchPathFront(const std::string& folder);

  // The full path of a name: an absolute path that exists as it is, else the first search folder
  // holding it; "" when it is found nowhere (also for "").
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const { return !fullPath(name).empty(); }
  // The whole file, bytes as they are; ok (when given) tells whether it could be read. A file that
  // is missing or unreadable gives no bytes and one log line.
  std::vector<std::uint8_t> readAll(const std::string& name, bool* ok = nullptr) const;
  // The whole file as text ("" and one log line when it cannot be read).
  std::string readText(const std::string& name) const;

 private:
  static std::string asFolder(const std::string& folder);

  mutable std::mutex mutex_;
  std::string writable_;
  std::vector<std::string> searchPaths_;
};

}  // namespace eng
