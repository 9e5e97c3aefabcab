// The staging area of an update: where its assets wait, hidden, until all of them are in.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/update/Manifest.h"
#include "engine/update/StorageFolder.h"

namespace eng {

// A folder inside the storage folder (kFolderName) that the file search never looks in: every
// asset of an update is written there first (a plain file under a number, an archive unpacked into
// a numbered folder laid out like the storage folder), and recorded once it is whole. Only when every asset is in are they all moved into place
// together with the new manifest, in one commit (CommitJournal), or none of them. What is staged
// outlives the updater: it is kept as long as it belongs to the same remote manifest version, so
// an update that failed or ran out of time goes on where it stopped, also at a later launch.
class StagedFiles {
 public:
  // The staging area's name at the storage root; no asset may be placed under it.
  static const char* const kFolderName;

  // The staging area of storage; nothing is read or created yet.
  explicit StagedFiles(const StorageFolder& storage);
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // True when rel (relative to the storage folder) lies in the staging area.
  static bool isReserved(const std::string& rel);
  // Settles a commit that a crash interrupted (undone, or completed when it had placed every file;
  // a completed one leaves nothing staged). Called before anything else reads the storage folder.
  void recover();
  // Keeps what is staged for this remote manifest (same version, and for each asset the same path
  // and content) and drops the rest, then keeps the manifest's text to be committed with the
  // assets. False, with a reason, when the staging area cannot be written.
  [[nodiscard]] bool openFor(const Manifest& remote, const std::string& remoteText, std::string* error);
  // Drops everything staged.
  void discard();
  // True when the asset id is staged whole (since openFor() or from an earlier try or launch).
  bool has(const std::string& id) const;

  // A fresh place in the staging area for one asset, under a new number: for a plain file, the file
  // to write (target); for an archive, a folder laid out like the storage folder to unpack into
  // (folder) and a free name beside it for the download (target). False, with a reason, when the
  // folder cannot be made.
  [[nodiscard]] bool begin(bool archive, std::string* target, StorageFolder* folder, int* number, std::string* error);
  // Records that asset id arrived whole under number, its files going to these paths (relative to
  // the storage folder); false, with a reason, when the record cannot be written (what is staged
  // under number is then dropped).
  [[nodiscard]] bool finish(int number, const std::string& id, const ManifestAsset& asset,
              const std::vector<std::string>& files, std::string* error);
  // Drops what is staged under number (and its record, when there is one).
  void drop(int number);

  // Moves the files of the assets ids (all staged), in that order, and then the manifest (to
  // manifestRel) into place, all or nothing. On success nothing is staged any more. False, with the
  // asset whose file could not go in failedId ("" for the manifest or the journal) and a reason in
  // error; the storage folder is then as before and everything but failedId stays staged.
  [[nodiscard]] bool commit(const std::vector<std::string>& ids, const std::string& manifestRel, std::string* failedId,
              std::string* error);

 private:
  struct Record {
    int number = 0;
    ManifestAsset asset;
    std::vector<std::string> files;
  };
  std::string numbered(int number) const;
  // Where a file of a record is staged, relative to the storage folder.
  static std::string stagedRel(const Record& record, const std::string& file);

  const StorageFolder& storage_;
  std::string root_;  // the staging area, ending with a separator
  mutable std::mutex mutex_;
  std::map<std::string, Record> records_;
  std::atomic<int> next_{0};
};

}  // namespace eng
