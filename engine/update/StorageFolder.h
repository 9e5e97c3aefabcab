// The download folder: where server-named paths may be written, and how files get there safely.
#pragma once

#include <string>
#include <vector>

namespace eng {

// A folder that receives downloaded files. Every relative path comes from a server and is checked
// before use: it must stay inside the folder by name and by the file system (no symbolic link on
// the way). Files are written under a temporary name beside their target and renamed into place,
// so a reader never sees half a file.
class StorageFolder {
 public:
  // A storage folder at root (a separator is appended when missing); nothing is created yet.
  explicit StorageFolder(std::string root);

  // The folder, ending with a separator.
  const std::string& root() const { return root_; }
  // Creates the folder and its parents; false (and a log line) when that fails.
  [[nodiscard]] bool create() const;
  // True when rel is a plain relative path: not empty, not absolute, no empty, "." or ".."
  // component, no backslash or NUL.
  static bool isSafeRelative(const std::string& rel);
  // Joins a folder (relative, may be "") and a relative name with one separator.
  static std::string join(const std::string& folder, const std::string& name);

  // Makes the folders above rel inside the storage folder, refusing a symbolic link anywhere on the
  // way or at rel itself, and returns the full path of rel; "" with a reason in error when rel is
  // unsafe or a folder cannot be made. The folders it made are appended to made (when given), the
  // outermost first, also when it fails.
  std::string prepare(const std::string& rel, std::string* error,
                      std::vector<std::string>* made = nullptr) const;
  // The full path of rel, checked as prepare() checks it but creating nothing; the folders that
  // prepare() would make are appended to missing, the outermost first. "" with a reason in error
  // when rel is unsafe.
  std::string plan(const std::string& rel, std::vector<std::string>* missing, std::string* error) const;
  // The full path of rel when it is a safe path to an existing regular file reached without any
  // symbolic link; "" otherwise. Creates nothing.
  std::string locate(const std::string& rel) const;
  // A fresh temporary name in the same folder as full (so a rename can replace full atomically).
  static std::string temporaryFor(const std::string& full);
  // Renames temp over full; removes temp and returns false (with a reason) when that fails.
  [[nodiscard]] static bool commit(const std::string& temp, const std::string& full, std::string* error);
  // Writes text to full under a temporary name and renames it over full, so a crash leaves the old
  // file or the new one; durable flushes it to the disk first. False, with a reason, when either
  // fails (the temporary file is removed).
  [[nodiscard]] static bool writeWhole(const std::string& full, const std::string& text, bool durable, std::string* error);
  // True when a name is one of our temporary names (left over by a crash).
  static bool isTemporaryName(const std::string& fileName);

 private:
  enum class Walk { Make, Plan, Locate };
  std::string walk(const std::string& rel, Walk mode, std::string* error,
                   std::vector<std::string>* made) const;

  std::string root_;
};

}  // namespace eng
