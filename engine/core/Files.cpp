// File search over the ordered resource folders, the writable folder and whole-file reads.
#include "engine/core/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Resolves names to paths by trying the search folders in order with stat, and reads whole files
// through that lookup: readText() calls readAll(), which calls fullPath(). Folders go through
// asFolder() before they are stored, so a candidate path is a plain concatenation of folder and
// name. One mutex guards the writable folder and the search list; a lookup holds it while it
// probes the disk, but the read that follows runs without it.
bool present(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

Files& Files::shared() {
  static Files files;
  return files;
}

std::string Files::asFolder(const std::string& folder) {
  if (folder.empty()) return "./";
  if (folder.back() == '/') return folder;
  return folder + '/';
}

std::string Files::writableFolder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writable_;
}

void Files::setWritableFolder(const std::string& folder) {
  std::string f = folder.empty() ? "" : asFolder(folder);
  std::error_code ec;
  if (!f.empty()) std::filesystem::create_directories(f, ec);
  if (ec) log("Files: cannot create the writable folder %s: %s", f.c_str(), ec.message().c_str());
  // Taken only now, so creating the directories does not hold up lookups on other threads.
  std::lock_guard<std::mutex> lock(mutex_);
  writable_ = f;
}

void Files::setSearchPaths(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& f : folders) {
    std::string p = asFolder(f);
    // Compared after asFolder(), so spellings of one folder match: "a", "a/", "" becomes "a/",
    // "./". The first mention keeps its place.
    if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_ = std::move(paths);
}

void Files::addSearchPathFront(const std::string& folder) {
  std::string p = asFolder(folder);
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), p), searchPaths_.end());
  searchPaths_.insert(searchPaths_.begin(), p);
}

std::string Files::fullPath(const std::string& name) const {
  if (name.empty()) return "";
  if (name.front() == '/') return present(name) ? name : "";
  // Held for the whole loop, because a change of the search folders would invalidate the
  // iteration.
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& folder : searchPaths_) {
    std::string candidate = folder + name;
    if (present(candidate)) return candidate;
  }
  return "";
}

std::vector<std::uint8_t> Files::readAll(const std::string& name, bool* ok) const {
  std::vector<std::uint8_t> bytes;
  if (ok) *ok = false;
  std::string path = fullPath(name);
  if (path.empty()) {
    log("Files: %s is not in the file search", name.c_str());
    return bytes;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log("Files: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return bytes;
  }
  // Read in chunks rather than trusting a size taken beforehand: the updater may be replacing the
  // file, and a folder opens but reads nothing.
  struct stat st;
  // The size only reserves memory; the loop below decides how many bytes are returned.
  if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  std::uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    log("Files: cannot read %s", path.c_str());
    // Drops what was read before the error, so a caller gets no truncated file.
    bytes.clear();
    return bytes;
  }
  if (ok) *ok = true;
  return bytes;
}

std::string Files::readText(const std::string& name) const {
  bool ok = false;
  std::vector<std::uint8_t> bytes = readAll(name, &ok);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace eng
