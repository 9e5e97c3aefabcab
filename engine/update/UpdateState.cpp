// The updater's memory between launches, in one small JSON file and a folder of partial downloads.
#include "engine/update/UpdateState.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/update/HttpFetcher.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Holds the updater's state in memory, filled once by the constructor and written back whole by
// each method that changes it. The remember methods blank an answer that load() would refuse,
// because one bad field there costs nearly the whole state. The manifest text and the partial
// downloads lie in files of their own: the text counts only while manifest validators are held,
// and partial bytes only with a readable .json record beside them. Times are wall-clock seconds,
// passed in as now and capped both when stored and when read.
const char* const kStateName = "state.json";
const char* const kManifestName = "manifest";
// Checked before a version is stored and again when it is read, since a longer one in the file
// makes load() drop the whole state.
constexpr std::size_t kMaxVersionLength = 256;

// Sets ok by whether the file opened, which tells a missing file from an empty one: both give "".
std::string readAll(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// A validator as it may be sent back, or none.
bool validValidator(const std::string& value) { return value.empty() || isSendableHeaderValue(value); }

// Reads {"etag": ..., "lastModified": ...}; false when a field is there but not a valid text.
bool readValidators(const nlohmann::json& json, Validators* out) {
  if (!json.is_object()) return false;
  // An absent field is accepted and leaves its string untouched. A bad lastModified can fail after
  // etag was filled, so callers pass a local and use it only on success.
  for (auto [key, field] : {std::pair{"etag", &out->etag}, std::pair{"lastModified", &out->lastModified}}) {
    if (!json.contains(key)) continue;
    if (!json[key].is_string() || !validValidator(json[key].get<std::string>())) return false;
    *field = json[key].get<std::string>();
  }
  return true;
}

nlohmann::json validatorsJson(const Validators& v) { return {{"etag", v.etag}, {"lastModified", v.lastModified}}; }

// A partial download is kept under a key: lower-case hex of a digest's length.
bool isDigest(const std::string& name) {
  // That is 32 or 64 characters. The narrow alphabet also keeps slashes and dots out, so a key
  // that passes names a file directly inside the partial folder.
  return (name.size() == ContentHash::hexLength(HashKind::Md5) ||
          name.size() == ContentHash::hexLength(HashKind::Sha256)) &&
         name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

const char* const UpdateState::kFolderName = ".update-state";

// With the ETag W/"a1" and no date the result is "", which partial() and keepPartial() take to
// mean that the download cannot be resumed.
std::string Validators::forRange() const {
  // A weak ETag cannot stand for the exact bytes, so it cannot vouch for a range.
  if (!etag.empty() && etag.rfind("W/", 0) != 0) return etag;
  return lastModified;
}

UpdateState::UpdateState(const StorageFolder& storage) : root_(storage.root() + kFolderName + "/") { load(); }

bool UpdateState::isReserved(const std::string& rel) {
  const std::string name = kFolderName;
  // The character after the name decides: ".update-state" and ".update-state/partial" are
  // reserved, while ".update-state2" is an ordinary path.
  return rel.compare(0, name.size(), name) == 0 && (rel.size() == name.size() || rel[name.size()] == '/');
}

void UpdateState::load() {
  bool found = false;
  const std::string text = readAll(root_ + kStateName, &found);
  if (!found) return;
  // With exceptions turned off, broken text gives a discarded value, which is not an object and so
  // ends in the damaged branch below.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  // Everything is read into locals first, so a fault found late leaves no member half updated.
  Validators version, manifest;
  std::string seen;
  std::int64_t notBefore = 0, freshUntil = 0;
  bool ok = json.is_object();
  if (ok && json.contains("version")) {
    const nlohmann::json& v = json["version"];
    // Once there is a version section, seen is required in it, though it may be empty.
    ok = readValidators(v, &version) && v.contains("seen") && v["seen"].is_string() &&
         v["seen"].get<std::string>().size() <= kMaxVersionLength;
    if (ok) seen = v["seen"].get<std::string>();
    // A damaged freshness costs a conditional check, not the validators with it.
    if (ok && v.contains("freshUntil")) {
      if (v["freshUntil"].is_number_integer() && v["freshUntil"].get<std::int64_t>() >= 0) {
        freshUntil = v["freshUntil"].get<std::int64_t>();
      } else {
        log("AssetUpdater: the update state %s%s has a damaged freshness; it is dropped", root_.c_str(), kStateName);
      }
    }
  }
  if (ok && json.contains("manifest")) ok = readValidators(json["manifest"], &manifest);
  if (ok && json.contains("notBefore")) {
    ok = json["notBefore"].is_number_integer() && json["notBefore"].get<std::int64_t>() >= 0;
    if (ok) notBefore = json["notBefore"].get<std::int64_t>();
  }
  // The members still hold their empty defaults here. The manifest text goes too, as it is of no
  // use without the validators that were in the dropped state.
  if (!ok) {
    log("AssetUpdater: the update state %s%s is damaged; it is dropped", root_.c_str(), kStateName);
    std::error_code ec;
    fs::remove(root_ + kStateName, ec);
    fs::remove(root_ + kManifestName, ec);
    return;
  }
  // A time further off than its cap comes from a clock set back since it was stored. It is brought
  // back to the cap here, and stored so, or else it would stand a day from every later launch.
  const std::int64_t now = wallClock();
  // For example, at now = 1000000 a stored freshUntil of 1200000 lies past 1086400, so it is cut
  // to that and written back.
  const bool setBack = freshUntil > now + kMaxFreshSeconds || notBefore > now + kMaxLaterSeconds;
  versionValidators_ = version;
  versionSeen_ = seen;
  freshUntil_ = std::min(freshUntil, now + kMaxFreshSeconds);
  manifestValidators_ = manifest;
  notBefore_ = std::min(notBefore, now + kMaxLaterSeconds);
  std::string error;
  if (setBack && !save(&error)) log("AssetUpdater: %s", error.c_str());
}

bool UpdateState::save(std::string* error) const {
  std::error_code ec;
  fs::create_directories(root_, ec);
  nlohmann::json json{{"version", validatorsJson(versionValidators_)},
                      {"manifest", validatorsJson(manifestValidators_)},
                      {"notBefore", notBefore_}};
  // These two sit inside the version object because load() looks for them there; seen is written
  // even when empty, as load() insists on it.
  json["version"]["seen"] = versionSeen_;
  json["version"]["freshUntil"] = freshUntil_;
  return StorageFolder::writeWhole(root_ + kStateName, json.dump(), false, error);
}

std::int64_t UpdateState::freshEnd(std::int64_t now, std::int64_t freshSeconds) {
  // The cap is applied before the addition, so a huge freshSeconds cannot overflow the sum: 100000
  // gives now + 86400.
  return freshSeconds > 0 ? now + std::min(freshSeconds, kMaxFreshSeconds) : 0;
}

bool UpdateState::rememberVersion(const Validators& validators, const std::string& version, std::int64_t now,
                                  std::int64_t freshSeconds, std::string* error) {
  const bool usable = validValidator(validators.etag) && validValidator(validators.lastModified) &&
                      version.size() <= kMaxVersionLength;
  // An unusable answer wipes the earlier one rather than leaving it, so old validators are never
  // paired with a newer answer. The members change even when the write then fails.
  versionValidators_ = usable ? validators : Validators{};
  versionSeen_ = usable ? version : "";
  freshUntil_ = usable ? freshEnd(now, freshSeconds) : 0;
  return save(error);
}

bool UpdateState::confirmVersion(std::int64_t now, std::int64_t freshSeconds, std::string* error) {
  const std::int64_t until = freshEnd(now, freshSeconds);
  // A 304 that leaves nothing fresh changes nothing worth a write.
  if (until == 0 && freshUntil_ == 0) return true;
  // This may also shorten the freshness: an until of 0 ends a period still running, and that is
  // saved.
  freshUntil_ = until;
  return save(error);
}

std::int64_t UpdateState::freshUntil(std::int64_t now) const {
  // Without a known version there is nothing to reuse, so a stored time alone does not count as
  // fresh.
  if (freshUntil_ <= now || versionSeen_.empty()) return 0;
  return std::min(freshUntil_, now + kMaxFreshSeconds);
}

std::string UpdateState::manifestText() const {
  // A text left on disk without validators is ignored, since no 304 could refer to it.
  if (!manifestValidators_.any()) return "";
  bool found = false;
  std::string text = readAll(root_ + kManifestName, &found);
  return found ? text : "";
}

bool UpdateState::rememberManifest(const Validators& validators, const std::string& text, std::string* error) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  // One validator is enough, but each one present must be sendable, or load() would refuse the
  // state.
  const bool usable = validators.any() && validValidator(validators.etag) && validValidator(validators.lastModified);
  // The text goes first: validators without it would turn a 304 into nothing to read.
  manifestValidators_ = Validators{};
  if (!usable) {
    fs::remove(root_ + kManifestName, ec);
  } else if (StorageFolder::writeWhole(root_ + kManifestName, text, false, error)) {
    manifestValidators_ = validators;
  } else {
    // The cleared validators are saved so that those on disk do not outlive a text that may no
    // longer match them. The result goes to ignored to keep the first error for the caller.
    std::string ignored;
    save(&ignored);
    return false;
  }
  return save(error);
}

std::int64_t UpdateState::notBefore(std::int64_t now) const {
  if (notBefore_ <= now) return 0;
  // The cap is applied again because the clock may be set back while the program runs, after
  // load() made its correction.
  return std::min(notBefore_, now + kMaxLaterSeconds);
}

bool UpdateState::holdOff(std::int64_t now, std::int64_t seconds, std::string* error) {
  // A new hold replaces the earlier one, even a longer one. Negative seconds count as 0, which
  // gives now itself, and notBefore() reads that as no hold.
  notBefore_ = now + std::clamp<std::int64_t>(seconds, 0, kMaxLaterSeconds);
  return save(error);
}

std::string UpdateState::partialKey(const std::string& id, const std::string& hash) {
  // The zero byte marks where id ends; without it "ab" with "c" and "a" with "bc" would share a
  // key.
  return ContentHash::of(id + '\0' + hash, HashKind::Sha256);
}

std::string UpdateState::partialFile(const std::string& key) const {
  std::error_code ec;
  fs::create_directories(partialFolder(), ec);
  return partialFolder() + key;
}

PartialDownload UpdateState::partial(const std::string& key) const {
  PartialDownload part;
  part.file = partialFolder() + key;
  if (!isDigest(key)) return part;
  struct stat st {};
  // lstat does not follow links, so a symbolic link under this name is not taken for a partial
  // file.
  if (::lstat(part.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return part;
  bool found = false;
  nlohmann::json json = nlohmann::json::parse(readAll(part.file + ".json", &found), nullptr, false);
  Validators validators;
  // Returning here leaves bytes at 0, so data without a usable record is treated as not there,
  // though file still names its path.
  if (!found || !readValidators(json, &validators) || validators.forRange().empty()) return part;
  part.bytes = static_cast<std::uint64_t>(st.st_size);
  part.validators = validators;
  return part;
}

bool UpdateState::keepPartial(const std::string& key, const Validators& validators, std::string* error) {
  // Refusing also removes an older record, which would otherwise describe bytes from a different
  // answer.
  if (!isDigest(key) || validators.forRange().empty() || !validValidator(validators.etag) ||
      !validValidator(validators.lastModified)) {
    std::error_code ec;
    fs::remove(partialFolder() + key + ".json", ec);
    *error = "nothing to resume the download by";
    return false;
  }
  return StorageFolder::writeWhole(partialFile(key) + ".json", validatorsJson(validators).dump(), false, error);
}

void UpdateState::dropPartial(const std::string& key) {
  std::error_code ec;
  fs::remove(partialFile(key), ec);
  fs::remove(partialFile(key) + ".json", ec);
}

void UpdateState::dropPartialsExcept(const std::function<bool(const std::string& key)>& keep) {
  std::error_code ec;
  // Paths are collected first and removed afterwards, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> unwanted;
  for (const auto& entry : fs::directory_iterator(partialFolder(), ec)) {
    std::string name = entry.path().filename().string();
    // The bytes and their record reduce to the same key, so keep judges both alike and they stay
    // or go together.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    // A name that is not a digest goes without keep being asked.
    if (!isDigest(name) || !keep(name)) unwanted.push_back(entry.path());
  }
  for (const fs::path& path : unwanted) fs::remove_all(path, ec);
}

void UpdateState::dropPartials() {
  std::error_code ec;
  // The folder itself goes as well; partialFile() makes it again when it is next needed.
  fs::remove_all(partialFolder(), ec);
}

}  // namespace eng
