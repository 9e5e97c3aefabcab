// Path checks and atomic file placement inside the download folder.
#include "engine/update/StorageFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Turns relative paths into full paths inside one folder and puts whole files there. prepare(),
// plan() and locate() share walk(), which checks the spelling with isSafeRelative() and then
// inspects the path on disk one component at a time; they differ in what a missing folder means.
// writeWhole() fills a file named by temporaryFor() and hands it to commit() to be renamed.
// Failures come back as "" or false, mostly with a reason in error. This marker links
// temporaryFor() to isTemporaryName(), so both must keep using it.
constexpr const char* kTempMarker = ".part-";

}  // namespace

// The empty test comes first because back() on an empty string is undefined; an empty root becomes
// "/".
StorageFolder::StorageFolder(std::string root) : root_(std::move(root)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

bool StorageFolder::create() const {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  // When ec is already set, is_directory() is skipped, so the log shows the reason from
  // create_directories().
  if (ec || !std::filesystem::is_directory(root_, ec)) {
    log("AssetUpdater: cannot create the storage folder %s: %s", root_.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Judges the spelling alone and never touches the disk; walk() looks for links.
bool StorageFolder::isSafeRelative(const std::string& rel) {
  if (rel.empty() || rel[0] == '/') return false;
  if (rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  // The <= matters for a trailing slash: in "a/" the last round starts at 2, the size, finds an
  // empty part and rejects the path.
  while (start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    std::string part = rel.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string StorageFolder::join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string StorageFolder::prepare(const std::string& rel, std::string* error,
                                   std::vector<std::string>* made) const {
  return walk(rel, Walk::Make, error, made);
}

// With "a" present and "b" missing, "a/b/c.png" adds only the full path of "a/b" to missing.
std::string StorageFolder::plan(const std::string& rel, std::vector<std::string>* missing,
                                std::string* error) const {
  return walk(rel, Walk::Plan, error, missing);
}

std::string StorageFolder::locate(const std::string& rel) const {
  std::string error;
  std::string full = walk(rel, Walk::Locate, &error, nullptr);
  struct stat st {};
  // walk() accepts a last component that does not exist, so the file itself has to be checked
  // here.
  if (full.empty() || ::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return full;
}

// For root "/data/" and "img/a.png" this inspects "/data/img", then "/data/img/a.png". A missing
// last component is no error in any mode, since the file may be about to be written.
std::string StorageFolder::walk(const std::string& rel, Walk mode, std::string* error,
                                std::vector<std::string>* made) const {
  if (!isSafeRelative(rel)) {
    *error = "unsafe path \"" + rel + "\"";
    return "";
  }
  // Walk down component by component: an existing symbolic link anywhere could lead the write
  // outside the storage folder, so it is refused rather than followed.
  std::string full = root_;
  std::size_t start = 0;
  while (true) {
    std::size_t end = rel.find('/', start);
    bool last = end == std::string::npos;
    full += rel.substr(start, last ? std::string::npos : end - start);
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        *error = "symbolic link on the way to \"" + rel + "\"";
        return "";
      }
      if (!last && !S_ISDIR(st.st_mode)) {
        *error = "\"" + rel + "\" goes through a file";
        return "";
      }
      // A file cannot be renamed over a folder, so this is refused before anything is written.
      if (last && S_ISDIR(st.st_mode)) {
        *error = "\"" + rel + "\" is a folder";
        return "";
      }
    } else if (errno != ENOENT) {
      *error = "cannot inspect \"" + rel + "\": " + std::strerror(errno);
      return "";
    } else if (!last && mode == Walk::Locate) {
      *error = "\"" + rel + "\" does not exist";
      return "";
    } else if (!last && mode == Walk::Plan) {
      // Nothing is created, so deeper components are reported missing in their turn and are added
      // as well.
      if (made) made->push_back(full);
    } else if (!last) {
      // EEXIST means something else created the entry after lstat() looked; the walk goes on, but
      // made leaves it out because this call did not create it.
      if (::mkdir(full.c_str(), 0755) == 0) {
        if (made) made->push_back(full);
      } else if (errno != EEXIST) {
        *error = "cannot make a folder for \"" + rel + "\": " + std::strerror(errno);
        return "";
      }
    }
    if (last) return full;
    // Added only after lstat(), which would follow a symbolic link if the path ended with a slash.
    full += '/';
    start = end + 1;
  }
}

// In process 71 the first name for "/data/a.png" is "/data/.a.png.part-71-0". The process id
// separates processes and the counter separates calls within one.
std::string StorageFolder::temporaryFor(const std::string& full) {
  static std::atomic<unsigned> counter{0};
  std::size_t slash = full.rfind('/');
  std::string folder = slash == std::string::npos ? "" : full.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  return folder + "." + name + kTempMarker + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

bool StorageFolder::commit(const std::string& temp, const std::string& full, std::string* error) {
  // The reason is taken from errno before remove(), which could overwrite it.
  if (std::rename(temp.c_str(), full.c_str()) != 0) {
    *error = std::string("cannot move the download into place: ") + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool StorageFolder::writeWhole(const std::string& full, const std::string& text, bool durable,
                               std::string* error) {
  const std::string temp = temporaryFor(full);
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  // Stops at the first failure. fflush() has to precede fsync(), which covers only what has left
  // the stdio buffer.
  bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
            (!durable || ::fsync(::fileno(out)) == 0);
  // Closing can still report a failed write, so it counts towards ok and happens before the
  // rename.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) {
    *error = "cannot write \"" + full + "\": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return commit(temp, full, error);
}

// Needs both the leading dot and the marker: ".a.png.part-71-0" matches, "a.png.part-71-0" does
// not.
bool StorageFolder::isTemporaryName(const std::string& fileName) {
  return !fileName.empty() && fileName[0] == '.' && fileName.find(kTempMarker) != std::string::npos;
}

}  // namespace eng
