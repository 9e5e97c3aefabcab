// What the updater remembers between launches about the server: validators of the last answers,
// how long the server said the version file's answer stays fresh, downloads cut off part-way, and
// a time before which the server asked not to be asked again.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "engine/update/ContentHash.h"
#include "engine/update/StorageFolder.h"

namespace eng {

// The validators of one earlier answer: sent back so the server may answer "not modified".
struct Validators {
  std::string etag;          // "" for none
  std::string lastModified;  // "" for none

  bool any() const { return !etag.empty() || !lastModified.empty(); }
  // The value for If-Range: a strong ETag, else the date; "" when neither can be used.
  std::string forRange() const;
};

// A download cut off part-way, waiting in the state folder to be resumed: the bytes that arrived,
// named by the hash the whole file must have, and the validators of the answer they came in.
struct PartialDownload {
  std::string file;          // full path of the bytes so far (may be missing: nothing arrived)
  std::uint64_t bytes = 0;   // how many are there
  Validators validators;     // of the answer they came in; resuming needs one
};

// A folder at the storage root (kFolderName) that the file search never looks in and no asset may
// be placed under. Everything read from it is checked, type and range, and anything that does
// not pass is dropped with a log line, so a damaged file costs one full check and nothing more.
class UpdateState {
 public:
  // The state folder's name at the storage root.
  static const char* const kFolderName;
  // The most a server may hold us off for, whatever its Retry-After says.
  static constexpr std::int64_t kMaxLaterSeconds = 24 * 3600;
  // The longest the version file's answer is taken as fresh, whatever the server says.
  static constexpr std::int64_t kMaxFreshSeconds = 24 * 3600;

  // The state kept in storage; read at once (a missing or damaged state reads as empty).
  explicit UpdateState(const StorageFolder& storage);
  UpdateState(const UpdateState&) = delete;
  UpdateState& operator=(const UpdateState&) = delete;

  // True when rel (relative to the storage folder) lies in the state folder.
  static bool isReserved(const std::string& rel);

  // The version file's last answer: its validators and the version it named.
  const Validators& versionValidators() const { return versionValidators_; }
  const std::string& versionSeen() const { return versionSeen_; }
  // Keeps the version file's answer, fresh for freshSeconds from now (capped at kMaxFreshSeconds;
  // 0 or less: not fresh); false, with a reason, when it cannot be written.
  bool rememberVersion(const Validators& validators, const std::string& version, std::int64_t now,
                       std::int64_t freshSeconds, std::string* error);
  // The server confirmed the version file's kept answer (a 304), fresh for freshSeconds from now
  // (capped as above); false, with a reason, when it cannot be written.
  bool confirmVersion(std::int64_t now, std::int64_t freshSeconds, std::string* error);
  // The moment (seconds since the epoch) until which the version file's kept answer is fresh; 0
  // when it is not fresh at now. A stored time further off than kMaxFreshSeconds from now (a clock
  // set back) is brought back to that.
  std::int64_t freshUntil(std::int64_t now) const;

  // The remote manifest's last answer: its validators, and its text when kept (else "").
  const Validators& manifestValidators() const { return manifestValidators_; }
  std::string manifestText() const;
  // Keeps the manifest's answer and its text (for a later 304); false, with a reason, on failure.
  bool rememberManifest(const Validators& validators, const std::string& text, std::string* error);

  // The moment (seconds since the epoch) before which no check is to be made; 0 for none. A stored
  // time further off than kMaxLaterSeconds from now is brought back to that.
  std::int64_t notBefore(std::int64_t now) const;
  // Holds checks off for seconds (capped at kMaxLaterSeconds) from now; false on a write failure.
  bool holdOff(std::int64_t now, std::int64_t seconds, std::string* error);

  // The name a partial download of asset id with this content is kept under (hex; a file name).
  static std::string partialKey(const std::string& id, const std::string& hash);
  // The part of that download which arrived earlier (bytes 0 when there is none, or when it has no
  // record of validators to resume it by).
  PartialDownload partial(const std::string& key) const;
  // Where the bytes of that download go while it runs (its folder is made when missing).
  std::string partialFile(const std::string& key) const;
  // Records the validators of the answer the bytes in partialFile(key) come in; false, with any
  // earlier record dropped, when the answer has none a range can be asked by or on a write failure.
  bool keepPartial(const std::string& key, const Validators& validators, std::string* error);
  // Forgets a partial download (its bytes and its record).
  void dropPartial(const std::string& key);
  // Forgets every partial download whose key keep does not want.
  void dropPartialsExcept(const std::function<bool(const std::string& key)>& keep);
  // Forgets every partial download.
  void dropPartials();

  // The wall clock, in seconds since the epoch.
  static std::int64_t wallClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

 private:
  void load();
  // The moment an answer fresh for freshSeconds from now stops being so, capped; 0 for not fresh.
  static std::int64_t freshEnd(std::int64_t now, std::int64_t freshSeconds);
  bool save(std::string* error) const;
  std::string partialFolder() const { return root_ + "partial/"; }

  std::string root_;  // ends with a separator
  Validators versionValidators_;
  std::string versionSeen_;
  std::int64_t freshUntil_ = 0;  // of the version file's answer; 0 for not fresh
  Validators manifestValidators_;
  std::int64_t notBefore_ = 0;
};

}  // namespace eng
