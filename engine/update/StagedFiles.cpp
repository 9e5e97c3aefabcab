// The update's staging area: asset folders, their records, the manifest to commit, the journal.
#include "engine/update/StagedFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/update/CommitJournal.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Holds downloaded assets under numbers in a hidden folder until they can move into place
// together, and picks up from there after a restart. recover() has to run before openFor(),
// because openFor() deletes a leftover journal. openFor() makes the folder and rebuilds records_
// from the record files on disk. An asset then passes through begin(), which hands out its number,
// the caller's download, and finish() or drop(). commit() turns records into a list of moves for
// CommitJournal. mutex_ guards records_ and is not recursive, so it must not be held when
// discard() or drop() is called.
const char* const kManifestName = "manifest";
const char* const kJournalName = "journal";

// ok tells only whether the file could be opened: an empty file gives true and an empty text.
std::string readAll(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// The number of a staging entry named "<number>" or "<number><suffix>", else -1.
int numberOf(const std::string& name, const std::string& suffix) {
  // With the suffix ".json", "12.json" gives 12, while "12", ".json" and "a1.json" give -1.
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return -1;
  }
  const std::string digits = name.substr(0, name.size() - suffix.size());
  // Nine digits make at most 999999999, which fits a 32-bit int, so atoi() cannot overflow.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::atoi(digits.c_str());
}

}  // namespace

const char* const StagedFiles::kFolderName = ".update-staging";

// Only a reference to storage is kept, so storage must outlive this object.
StagedFiles::StagedFiles(const StorageFolder& storage)
    : storage_(storage), root_(storage.root() + kFolderName + "/") {}

// ".update-staging" and ".update-staging/4" match, but ".update-staging2" does not, since the
// character after the name has to be a separator.
bool StagedFiles::isReserved(const std::string& rel) {
  const std::string name = kFolderName;
  return rel.compare(0, name.size(), name) == 0 && (rel.size() == name.size() || rel[name.size()] == '/');
}

std::string StagedFiles::numbered(int number) const { return root_ + std::to_string(number); }

// For record 4, an archive's file "img/a.png" is at ".update-staging/4/img/a.png". A plain asset
// is at ".update-staging/4" whatever file says, so its record can describe one file only.
std::string StagedFiles::stagedRel(const Record& record, const std::string& file) {
  // A plain file is staged as a file of its own: a folder for each would make the commit's
  // clean-up slow (removing a folder costs far more than removing a file).
  const std::string number = std::string(kFolderName) + "/" + std::to_string(record.number);
  return record.asset.compressed ? number + "/" + file : number;
}

void StagedFiles::recover() {
  const CommitJournal::Recovered recovered =
      CommitJournal::recover(storage_, std::string(kFolderName) + "/" + kJournalName);
  // After any other result the staged files stay on disk, for openFor() to check against the
  // remote manifest.
  if (recovered == CommitJournal::Recovered::Completed || recovered == CommitJournal::Recovered::Discarded) {
    discard();
  }
}

// Removes the folder itself too, so openFor() has to make it again before begin() can be used.
// next_ is not reset.
void StagedFiles::discard() {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

bool StagedFiles::openFor(const Manifest& remote, const std::string& remoteText, std::string* error) {
  bool found = false;
  Manifest staged;
  // readAll() sets found while the argument of parse() is evaluated, so found is up to date when
  // && reads it.
  const bool same = staged.parse(readAll(root_ + kManifestName, &found)) && found &&
                    staged.version() == remote.version();
  // Comes before the lock below because discard() takes the same mutex.
  if (!same) discard();
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) {
    *error = "cannot make the staging area: " + ec.message();
    return false;
  }

  // Each asset staged whole for this version stays, if the remote manifest still names that
  // content at that path; folders without a record were cut short and go, as does anything else.
  int highest = -1;
  // Entries are collected and removed after both passes, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> unwanted;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const std::string name = entry.path().filename().string();
    const int number = numberOf(name, ".json");
    if (number < 0) {
      // Adding "/" to name and suffix lets numberOf() recognise a bare number such as "12", whose
      // fate the second pass decides. Other names, such as "12.zip", the journal or a leftover
      // temporary file, go at once.
      if (name != kManifestName && numberOf(name + "/", "/") < 0) unwanted.push_back(entry.path());
      continue;
    }
    bool read = false;
    // With exceptions turned off, damaged text gives a discarded value, which is not an object and
    // so fails the shape check.
    nlohmann::json json = nlohmann::json::parse(readAll(entry.path().string(), &read), nullptr, false);
    bool keep = false;
    Record record;
    std::string id;
    // Every field is checked for its type before it is read: a damaged record is discarded, never
    // a reason to stop.
    const bool shaped = read && json.is_object() && json.value("id", nlohmann::json()).is_string() &&
                        json.value("files", nlohmann::json()).is_array() &&
                        json.value("path", nlohmann::json()).is_string() &&
                        json.value("hash", nlohmann::json()).is_string() &&
                        json.value("md5", nlohmann::json(false)).is_boolean() &&
                        json.value("compressed", nlohmann::json(false)).is_boolean();
    if (shaped) {
      id = json["id"].get<std::string>();
      const ManifestAsset* asset = remote.find(id);
      // compressed has to match because it decides whether stagedRel() looks for a file or a
      // folder. When two records carry the same id, the first one read is kept.
      keep = asset && json["path"].get<std::string>() == asset->path && json["hash"].get<std::string>() == asset->hash &&
             json.value("md5", false) == (asset->hashKind == HashKind::Md5) &&
             json.value("compressed", false) == asset->compressed && records_.count(id) == 0;
      if (keep) {
        record.number = number;
        record.asset = *asset;
      }
      // One missing, unsafe or non-regular file rejects the whole asset. Once keep is false the &&
      // chain skips the remaining checks, so stagedRel() is never asked about a record that was
      // not filled in.
      for (const auto& file : json["files"]) {
        struct stat st {};
        keep = keep && file.is_string() && StorageFolder::isSafeRelative(file.get<std::string>()) &&
               ::lstat((storage_.root() + stagedRel(record, file.get<std::string>())).c_str(), &st) == 0 &&
               S_ISREG(st.st_mode);
        if (keep) record.files.push_back(file.get<std::string>());
      }
    } else {
      log("AssetUpdater: the staged record %s does not read as one; it is discarded with its files", name.c_str());
    }
    if (keep) {
      records_[id] = record;
      highest = std::max(highest, number);
    } else {
      unwanted.push_back(entry.path());
    }
  }
  // A second pass is needed because the directory order is unspecified: folder "12" may be listed
  // before "12.json", when its record is not yet known.
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const int number = numberOf(entry.path().filename().string() + "/", "/");
    bool recorded = false;
    for (const auto& [id, record] : records_) recorded = recorded || record.number == number;
    if (number >= 0 && !recorded) unwanted.push_back(entry.path());
  }
  for (const fs::path& path : unwanted) fs::remove_all(path, ec);
  // Numbering goes on above the kept records: with 3 and 7 kept the next is 8, with none it is 0.
  next_.store(highest + 1);
  if (same && !records_.empty()) {
    log("AssetUpdater: %zu assets of version %s are already staged", records_.size(), remote.version().c_str());
  }
  // After a discard() the manifest appears only here, so an area cut short earlier has none and is
  // discarded by the next openFor().
  return StorageFolder::writeWhole(root_ + kManifestName, remoteText, false, error);
}

bool StagedFiles::has(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.count(id) > 0;
}

// The atomic counter gives concurrent downloads different numbers. A number is used up even when
// the call fails, and nothing enters records_ until finish().
bool StagedFiles::begin(bool archive, std::string* target, StorageFolder* folder, int* number,
                        std::string* error) {
  *number = next_.fetch_add(1);
  const std::string path = numbered(*number);
  std::error_code ec;
  // Clears whatever already lies under this number; otherwise mkdir() below would fail on it.
  fs::remove_all(path, ec);
  if (!archive) {
    *target = path;
    return true;
  }
  if (::mkdir(path.c_str(), 0755) != 0) {
    *error = std::string("cannot make a staging folder: ") + std::strerror(errno);
    return false;
  }
  *folder = StorageFolder(path);
  *target = path + ".zip";
  return true;
}

bool StagedFiles::finish(int number, const std::string& id, const ManifestAsset& asset,
                         const std::vector<std::string>& files, std::string* error) {
  nlohmann::json json{{"id", id},
                      {"path", asset.path},
                      {"hash", asset.hash},
                      {"md5", asset.hashKind == HashKind::Md5},
                      {"compressed", asset.compressed},
                      {"files", files}};
  // The record is what makes the asset count as staged, so it is written last.
  if (!StorageFolder::writeWhole(numbered(number) + ".json", json.dump(), false, error)) {
    // drop() locks mutex_ itself, so it is called before the lock below is taken.
    drop(number);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto old = records_.find(id);
  // The asset was staged before under another number. The new record is already on disk, so a
  // crash during this removal leaves two records for the id at worst, and openFor() keeps just
  // one.
  if (old != records_.end()) {
    std::error_code ec;
    fs::remove_all(numbered(old->second.number), ec);
    fs::remove(numbered(old->second.number) + ".json", ec);
  }
  records_[id] = Record{number, asset, files};
  return true;
}

// Also serves a number that begin() gave out but finish() never recorded: no entry matches, and
// missing files are ignored through ec.
void StagedFiles::drop(int number) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = records_.begin(); it != records_.end();) {
    it = it->second.number == number ? records_.erase(it) : std::next(it);
  }
  std::error_code ec;
  // The record goes first: if a crash follows, openFor() finds a number without a record and
  // removes it.
  fs::remove(numbered(number) + ".json", ec);
  fs::remove(numbered(number) + ".zip", ec);
  fs::remove_all(numbered(number), ec);
}

bool StagedFiles::commit(const std::vector<std::string>& ids, const std::string& manifestRel,
                         std::string* failedId, std::string* error) {
  // owners runs parallel to moves, so the index of a failed move names its asset. With two files
  // for "a" and one for "b", indexes 0 and 1 give "a", 2 gives "b" and 3, the manifest, gives "".
  std::vector<CommitJournal::Move> moves;
  std::vector<std::string> owners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& id : ids) {
      auto record = records_.find(id);
      if (record == records_.end()) {
        *failedId = id;
        *error = "not staged";
        return false;
      }
      for (const std::string& file : record->second.files) {
        moves.push_back({stagedRel(record->second, file), file});
        owners.push_back(id);
      }
    }
  }
  // The manifest is last in the list, after the files it describes.
  moves.push_back({std::string(kFolderName) + "/" + kManifestName, manifestRel});
  owners.push_back("");
  std::size_t failedAt = 0;
  if (CommitJournal::apply(storage_, std::string(kFolderName) + "/" + kJournalName, moves, &failedAt, error)) {
    discard();
    return true;
  }
  *failedId = failedAt < owners.size() ? owners[failedAt] : "";
  // Only the asset that failed is dropped, so a retry has to download that one alone.
  if (!failedId->empty()) {
    int number = -1;
    {
      // The number is copied out under the lock, which ends with this block because drop() takes
      // it again.
      std::lock_guard<std::mutex> lock(mutex_);
      number = records_.at(*failedId).number;
    }
    drop(number);
  }
  return false;
}

}  // namespace eng
