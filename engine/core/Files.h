// File search, the writable folder and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Finds files by name in an ordered list of search folders (the first folder that has the name
// wins) and knows the writable folder.
class Files {
 public:
  // The process-wide instance.
  static Files& shared();

  // The writable folder; always ends with a separator. Created when set.
  std::string writableFolder() const { return writable_; }
  void setWritableFolder(const std::string& folder);
  // The search folders, in order; each ends with a separator.
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  void setSearchPaths(const std::vector<std::string>& folders);
  // Puts a folder in front of the others (updated resources go first).
  void addSearchPathFront(const std::string& folder);

  // The full path of a name: an absolute path that exists as it is, else the first search folder
  // holding it; "" when it is found nowhere.
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const { return !fullPath(name).empty(); }
  // The whole file; ok (when given) tells whether it could be read.
  std::vector<std::uint8_t> readAll(const std::string& name, bool* ok = nullptr) const;
  // The whole file as text ("" when it cannot be read).
  std::string readText(const std::string& name) const;

 private:
  std::string writable_;
  std::vector<std::string> searchPaths_;
};

}  // namespace eng
