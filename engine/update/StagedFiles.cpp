// Staging folder and all-or-nothing placement of a set of files in the storage folder.
#include "engine/update/StagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace eng {

StagedFiles::StagedFiles(const StorageFolder& storage) : storage_(storage) {}

StagedFiles::~StagedFiles() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string StagedFiles::stage(const std::string& rel, std::string* error) {
  if (folder_.empty()) {
    // A temporary name, so a staging folder left by a crash is cleared at the next start.
    std::string folder = StorageFolder::temporaryFor(storage_.root() + "staged");
    if (::mkdir(folder.c_str(), 0700) != 0) {
      *error = std::string("cannot make a staging folder: ") + std::strerror(errno);
      return "";
    }
    folder_ = folder + "/";
  }
  entries_.push_back({rel, folder_ + std::to_string(entries_.size())});
  return entries_.back().staged;
}

bool StagedFiles::commit(std::string* error) {
  std::vector<Placed> placed;
  std::vector<std::string> made;
  for (const Entry& entry : entries_) {
    if (!place(entry, &placed, &made, error)) {
      undo(placed, made);
      return false;
    }
  }
  for (const Placed& p : placed) {
    if (!p.keptAside.empty()) std::remove(p.keptAside.c_str());
  }
  entries_.clear();
  return true;
}

bool StagedFiles::place(const Entry& entry, std::vector<Placed>* placed, std::vector<std::string>* made,
                        std::string* error) {
  std::string full = storage_.prepare(entry.rel, error, made);
  if (full.empty()) return false;
  // An earlier file at the place is kept under a second name until the commit is through. A hard
  // link keeps the file in place meanwhile; where links are not allowed it is moved aside instead.
  std::string keptAside;
  bool movedAside = false;
  struct stat st {};
  if (::lstat(full.c_str(), &st) == 0) {
    keptAside = StorageFolder::temporaryFor(full);
    if (::link(full.c_str(), keptAside.c_str()) != 0) {
      if (std::rename(full.c_str(), keptAside.c_str()) != 0) {
        *error = "cannot keep the earlier \"" + entry.rel + "\": " + std::strerror(errno);
        return false;
      }
      movedAside = true;
    }
  }
  if (std::rename(entry.staged.c_str(), full.c_str()) != 0) {
    *error = "cannot move \"" + entry.rel + "\" into place: " + std::strerror(errno);
    if (movedAside) {
      std::rename(keptAside.c_str(), full.c_str());
    } else if (!keptAside.empty()) {
      std::remove(keptAside.c_str());
    }
    return false;
  }
  placed->push_back({full, keptAside});
  return true;
}

void StagedFiles::undo(const std::vector<Placed>& placed, const std::vector<std::string>& made) {
  for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
    bool ok = p->keptAside.empty() ? std::remove(p->full.c_str()) == 0
                                   : std::rename(p->keptAside.c_str(), p->full.c_str()) == 0;
    if (!ok) log("AssetUpdater: cannot undo the placing of %s: %s", p->full.c_str(), std::strerror(errno));
  }
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    if (::rmdir(folder->c_str()) != 0) {
      log("AssetUpdater: cannot remove the folder %s: %s", folder->c_str(), std::strerror(errno));
    }
  }
}

}  // namespace eng
