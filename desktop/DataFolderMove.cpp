// Moving the earlier data folder's entries into the current one.
#include "DataFolderMove.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const DataFolderMove::kSettingsStore = "settings.sqlite";

DataFolderMove::Result DataFolderMove::run(const std::string& earlierFolder, const std::string& currentFolder) {
  Result result;
  if (earlierFolder.empty() || currentFolder.empty()) return result;
  const fs::path from = fs::path(earlierFolder).lexically_normal();
  const fs::path to = fs::path(currentFolder).lexically_normal();
  std::error_code ec;
  if (fs::equivalent(from, to, ec)) return result;
  if (!fs::is_regular_file(from / kSettingsStore, ec)) return result;
  if (fs::exists(to / kSettingsStore, ec)) return result;

  // The store's journal files (-wal, -shm) go with it, so they are never split from it: they lie in
  // the same folder and are taken over as the entries they are.
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());

  if (!fs::exists(to, ec)) {
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    if (!ec) {
      result.moved = true;
      for (const fs::path& name : names) result.entries.push_back(name.string());
      return result;
    }
    // A rename across file systems fails; the entries are then moved one by one below.
    ec.clear();
    fs::create_directories(to, ec);
    if (ec) {
      result.error = "cannot make " + to.string() + ": " + ec.message();
      return result;
    }
  }
  for (const fs::path& name : names) {
    if (fs::exists(to / name, ec)) continue;
    fs::rename(from / name, to / name, ec);
    if (ec) {
      // Across file systems: copy, then remove the original.
      ec.clear();
      fs::copy(from / name, to / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (!ec) fs::remove_all(from / name, ec);
    }
    if (ec) {
      result.error = "cannot move " + (from / name).string() + ": " + ec.message();
      result.moved = fs::is_regular_file(to / kSettingsStore, ec);
      return result;
    }
    result.entries.push_back(name.string());
  }
  result.moved = true;
  fs::remove(from, ec);  // only when empty: what the current folder already had stays behind
  return result;
}
