// Brings downloadable resources up to date from a remote manifest, on worker threads.
#pragma once

#include <cstdint>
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

// Bounds on an update, so that no server, however slow or endless, holds it for long. The defaults
// are the ones the game launches with (docs/asset-updates.md).
struct UpdateLimits {
  // From update() to its final event, the retryFailed() calls after it included; 0 for none.
  double deadlineSeconds = 20;
  // A transfer that moves fewer than lowSpeedBytes a second for lowSpeedSeconds fails.
  long lowSpeedBytes = 1024;
  long lowSpeedSeconds = 10;
  // The most an asset whose manifest gives no size may send.
  std::uint64_t maxUnsizedAssetBytes = std::uint64_t(64) << 20;
  // Each retryFailed() first waits a random time between 0 and min(retryCapSeconds,
  // retryBaseSeconds × 2^n), n being the retries made since update() ("full jitter"), so that
  // clients failing together come back spread out; a base of 0 retries at once.
  double retryBaseSeconds = 0.5;
  double retryCapSeconds = 8;
  // The seed of those waits; 0 seeds from the clock.
  std::uint64_t retrySeed = 0;
  // What spares the server, all on in the game: checks that send the validators of the last
  // answer (so an unchanged file costs a 304), downloads that go on from where they were cut off,
  // heeding a 429 or 503 with Retry-After, and no check at all while the version file's last
  // answer is fresh (its Cache-Control max-age or Expires) and names the local version. Off, the
  // updater asks for every file whole each time; the benchmark compares the two.
  bool conditionalRequests = true;
  bool resumeDownloads = true;
  bool honourRetryAfter = true;
  bool honourFreshness = true;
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
  [[nodiscard]] static AssetUpdater* create(const std::string& localManifest, const std::string& storageFolder);
  ~AssetUpdater() override;

  // True when the local manifest was found and parsed.
  bool localManifestLoaded() const;
  // The limits for the update() and retryFailed() calls made from now on; ignored, with a log line,
  // while an update is running.
  void setLimits(const UpdateLimits& limits);
  // Starts checking for and downloading an update; its deadline starts now.
  void update();
  // Downloads again the assets that failed in the last try, within the deadline of the last
  // update(); once that has passed, it ends at once with UpdateFailed and fetches nothing.
  void retryFailed();
  // True once the deadline of the last update() has passed (false before any update() and when the
  // limits set none).
  bool deadlinePassed() const;
  // True while the server's Retry-After holds checks off (told at this launch or an earlier one);
  // retryFailed() then ends at once with UpdateFailed and fetches nothing.
  bool laterRequested() const;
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
  [[nodiscard]] static SignalListener* create(AssetUpdater* updater, std::function<void(const UpdateEvent&)> fn);
};

}  // namespace eng
