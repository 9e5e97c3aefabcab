// Brings downloadable resources up to date from a remote manifest, on worker threads.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Counted.h"
#include "engine/core/SignalListener.h"

namespace eng {

// The kinds of update events, with their fixed codes.
enum class UpdateEventCode : int {
  NoLocalManifest = 0,
  ManifestDownloadFailed = 1,
  ManifestParseFailed = 2,
  NewVersionFound = 3,
  AlreadyUpToDate = 4,
  Progress = 5,
  AssetUpdated = 6,
  AssetError = 7,
  UpdateFinished = 8,
  UpdateFailed = 9,
  DecompressError = 10,
};

// One event of an update, delivered on the UI thread.
struct UpdateEvent {
  UpdateEventCode code;
  std::string assetId;
  std::string message;
  float percent = 0;  // 0..100
};

// The asset update manager. Created from a local manifest (a name found through the file search,
// normally among the packaged resources) and a storage folder; update() and retryFailed() return at
// once and work on worker threads; events are posted through the input router as signals and so
// reach listeners on the UI thread only.
class AssetUpdater : public Counted {
 public:
  // Asset id of the version file's download.
  static const char* const kVersionFileId;
  // Asset id of the remote manifest's download.
  static const char* const kManifestId;

  // A manager for this manifest and storage folder (created if missing); autoreleased; never null.
  // The storage folder is put in front of the file search, so updated files are found first.
  static AssetUpdater* create(const std::string& localManifest, const std::string& storageFolder);
  ~AssetUpdater() override;

  // True when the local manifest was found and parsed.
  bool localManifestLoaded() const;
  // Starts checking for and downloading an update.
  void update();
  // Downloads again the assets that failed in the last try.
  void retryFailed();
  // The signal name under which this manager posts its events (payload: UpdateEvent).
  const std::string& signalName() const;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  friend struct Impl;
  bool init(const std::string& localManifest, const std::string& storageFolder);
  template <typename T, typename... Args>
  friend T* makeAutoreleased(Args&&... args);
  AssetUpdater() = default;
};

// A listener for one manager's events; register it with InputRouter::addWithPriority.
class UpdateEventListener {
 public:
  // A signal listener that unpacks the manager's events for fn; autoreleased; never null.
  static SignalListener* create(AssetUpdater* updater, std::function<void(const UpdateEvent&)> fn);
};

}  // namespace eng
