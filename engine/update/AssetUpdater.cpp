// The asset update manager: the check, the downloads on worker threads and the events they post.
#include "engine/update/AssetUpdater.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/update/ContentHash.h"
#include "engine/update/HttpFetcher.h"
#include "engine/update/Manifest.h"
#include "engine/update/StagedFiles.h"
#include "engine/update/StorageFolder.h"
#include "engine/update/ZipUnpacker.h"

namespace eng {

const char* const AssetUpdater::kVersionFileId = "@version";
const char* const AssetUpdater::kManifestId = "@manifest";

namespace {

constexpr std::uint64_t kMaxVersionFileBytes = 64 * 1024;
constexpr std::uint64_t kMaxManifestBytes = 16 * 1024 * 1024;
constexpr int kDownloadThreads = 4;

std::string readFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& rel) {
  std::size_t slash = rel.rfind('/');
  return slash == std::string::npos ? "" : rel.substr(0, slash);
}

}  // namespace

struct AssetUpdater::Impl {
  std::string signal;
  StorageFolder storage{""};
  std::string savedManifestName;  // the local manifest's file name, kept at the storage root
  std::string localManifestName;  // the name the local manifest is looked up by
  Manifest local;
  bool loaded = false;
  std::unique_ptr<StagedFiles> staging;  // inside storage; made once storage is known

  // Set on the UI thread while no worker runs; read by the workers.
  UpdateLimits limits;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

  // Written by the worker thread only while busy; read by the next worker.
  Manifest remote;
  std::string remoteText;
  std::string remoteUrl;
  std::vector<std::string> failed;
  // Every asset this update brings in, in the order they are committed, and whether that commit is
  // still to be made.
  std::vector<std::string> pending;
  bool uncommitted = false;

  std::thread worker;
  std::atomic<bool> busy{false};
  std::atomic<bool> cancel{false};

  // Progress of the assets of one try, shared by the download threads.
  std::mutex progressMutex;
  std::size_t tryTotal = 0;
  std::size_t tryDone = 0;
  std::vector<double> inFlight;  // fraction received by each download thread
  float lastPercent = -1;

  void post(UpdateEventCode code, const std::string& id, const std::string& message,
            float percent = 0) {
    if (cancel.load()) return;
    InputRouter::shared().postSignal(signal, UpdateEvent{code, id, message, percent});
  }

  // The last event of a check or a try: busy is cleared first, so the listener may start a retry
  // as soon as it sees the event.
  void finish(UpdateEventCode code, const std::string& message, float percent = 0) {
    busy.store(false);
    post(code, "", message, percent);
  }

  // Fetches the version file or the manifest, posting its progress in whole percents from 0 to 100.
  bool fetchFile(HttpFetcher& fetcher, const char* id, const std::string& url, std::uint64_t maxBytes,
                 std::string* text, std::string* error) {
    int last = 0;
    post(UpdateEventCode::Progress, id, "", 0);
    HttpFetcher::Progress progress = [&](std::uint64_t received, std::uint64_t total) {
      if (total == 0) return;
      int percent = static_cast<int>(100.0 * double(received) / double(total));
      if (percent <= last) return;
      last = percent;
      post(UpdateEventCode::Progress, id, "", float(percent));
    };
    if (!fetcher.fetchText(url, maxBytes, text, progress, error)) return false;
    if (last < 100) post(UpdateEventCode::Progress, id, "", 100);
    return true;
  }

  // The transfer limits of this update's fetchers.
  HttpLimits httpLimits() const {
    HttpLimits http;
    http.lowSpeedBytes = limits.lowSpeedBytes;
    http.lowSpeedSeconds = limits.lowSpeedSeconds;
    http.deadline = deadline;
    return http;
  }

  bool pastDeadline() const { return std::chrono::steady_clock::now() >= deadline; }

  void check();
  void downloadAndFinish(std::vector<std::string> ids);
  void downloadThread(int slot, const std::vector<std::string>& ids, std::atomic<std::size_t>& next,
                      std::vector<std::string>& failedOut, std::mutex& failedMutex);
  bool downloadOne(HttpFetcher& fetcher, int slot, const std::string& id, const ManifestAsset& asset,
                   UpdateEventCode* code, std::string* message);
  bool stageOne(HttpFetcher& fetcher, int slot, const std::string& id, const ManifestAsset& asset,
                const StorageFolder& folder, const std::string& target, std::vector<std::string>* files,
                UpdateEventCode* code, std::string* message);
  bool mayPlace(const std::string& rel, std::string* message) const;
  void assetProgress(int slot, const std::string& id, double fraction);
  void assetDone(int slot, const std::string& id, bool ok, UpdateEventCode code,
                 const std::string& message);
  void removeTemporaryFiles();
  void emptyStorage();
};

// ---- the check ----

void AssetUpdater::Impl::check() {
  failed.clear();
  uncommitted = false;
  HttpFetcher fetcher(&cancel, httpLimits());
  std::string error;
  std::string versionText;
  if (!fetchFile(fetcher, kVersionFileId, local.remoteVersionUrl(), kMaxVersionFileBytes, &versionText,
                 &error)) {
    log("AssetUpdater: version file %s: %s", local.remoteVersionUrl().c_str(), error.c_str());
    finish(UpdateEventCode::ManifestDownloadFailed, "version file: " + error);
    return;
  }
  std::string remoteVersion;
  if (!Manifest::parseVersionFile(versionText, &remoteVersion, &error)) {
    log("AssetUpdater: version file %s: %s", local.remoteVersionUrl().c_str(), error.c_str());
    finish(UpdateEventCode::ManifestParseFailed, "version file: " + error);
    return;
  }
  if (remoteVersion == local.version()) {
    // Whatever is staged belongs to some other version, of no use now.
    staging->discard();
    finish(UpdateEventCode::AlreadyUpToDate, "already up to date");
    return;
  }
  post(UpdateEventCode::NewVersionFound, "", remoteVersion);

  std::string text;
  remoteUrl = local.remoteManifestUrl();
  if (!fetchFile(fetcher, kManifestId, remoteUrl, kMaxManifestBytes, &text, &error)) {
    log("AssetUpdater: manifest %s: %s", remoteUrl.c_str(), error.c_str());
    finish(UpdateEventCode::ManifestDownloadFailed, "manifest: " + error);
    return;
  }
  Manifest parsed;
  if (!parsed.parse(text, &error)) {
    log("AssetUpdater: manifest %s: %s", remoteUrl.c_str(), error.c_str());
    finish(UpdateEventCode::ManifestParseFailed, "manifest: " + error);
    return;
  }
  remote = std::move(parsed);
  remoteText = std::move(text);
  // A staging area that cannot be written fails each download, and so the update, as it should.
  if (!staging->openFor(remote, remoteText, &error)) log("AssetUpdater: %s", error.c_str());

  // Only what changed since the local manifest is brought in. What an earlier try or launch staged
  // whole for this version is not fetched again, nor is a file already in the storage folder with
  // the new content.
  std::vector<std::string> ids;
  pending.clear();
  for (const auto& [id, asset] : remote.assets()) {
    const ManifestAsset* old = local.find(id);
    if (old && old->sameContent(asset)) continue;
    if (staging->has(id)) {
      pending.push_back(id);
      continue;
    }
    if (!asset.compressed && asset.path != savedManifestName && asset.path != localManifestName &&
        !StagedFiles::isReserved(asset.path)) {
      std::string existing = storage.locate(asset.path);
      if (!existing.empty() && ContentHash::ofFile(existing, asset.hashKind) == asset.hash) continue;
    }
    pending.push_back(id);
    ids.push_back(id);
  }
  uncommitted = true;
  downloadAndFinish(std::move(ids));
}

// ---- the downloads of one try ----

void AssetUpdater::Impl::downloadAndFinish(std::vector<std::string> ids) {
  {
    std::lock_guard<std::mutex> lock(progressMutex);
    tryTotal = ids.size();
    tryDone = 0;
    inFlight.assign(kDownloadThreads, 0.0);
    lastPercent = -1;
  }
  std::vector<std::string> failedNow;
  std::mutex failedMutex;
  std::atomic<std::size_t> next{0};
  int threads = static_cast<int>(std::min<std::size_t>(kDownloadThreads, ids.size()));
  std::vector<std::thread> pool;
  for (int slot = 0; slot < threads; ++slot) {
    pool.emplace_back([&, slot] { downloadThread(slot, ids, next, failedNow, failedMutex); });
  }
  for (std::thread& t : pool) t.join();
  if (cancel.load()) {
    busy.store(false);
    return;
  }

  failed = std::move(failedNow);
  if (!failed.empty()) {
    std::string message = std::to_string(failed.size()) + " of " + std::to_string(ids.size()) +
                          " assets failed";
    if (pastDeadline()) message += std::string("; ") + HttpFetcher::kDeadlinePassed;
    log("AssetUpdater: %s", message.c_str());
    finish(UpdateEventCode::UpdateFailed, message);
    return;
  }
  // Every asset is in: they take their places together with the new manifest, or none does.
  std::string failedId, error;
  if (!staging->commit(pending, savedManifestName, &failedId, &error)) {
    log("AssetUpdater: the update could not be applied: %s", error.c_str());
    if (!failedId.empty()) {
      failed.push_back(failedId);
      post(UpdateEventCode::AssetError, failedId, error);
    }
    finish(UpdateEventCode::UpdateFailed, "the update could not be applied: " + error);
    return;
  }
  uncommitted = false;
  pending.clear();
  local = remote;
  finish(UpdateEventCode::UpdateFinished, "version " + remote.version(), 100);
}

void AssetUpdater::Impl::downloadThread(int slot, const std::vector<std::string>& ids,
                                        std::atomic<std::size_t>& next,
                                        std::vector<std::string>& failedOut, std::mutex& failedMutex) {
  HttpFetcher fetcher(&cancel, httpLimits());
  for (std::size_t i = next.fetch_add(1); i < ids.size() && !cancel.load(); i = next.fetch_add(1)) {
    const std::string& id = ids[i];
    const ManifestAsset* asset = remote.find(id);
    UpdateEventCode code = UpdateEventCode::AssetError;
    std::string message;
    bool ok = false;
    if (!asset) {
      message = "not in the remote manifest";
    } else {
      ok = downloadOne(fetcher, slot, id, *asset, &code, &message);
    }
    if (!ok) {
      log("AssetUpdater: asset %s: %s", id.c_str(), message.c_str());
      std::lock_guard<std::mutex> lock(failedMutex);
      failedOut.push_back(id);
    }
    assetDone(slot, id, ok, code, message);
  }
}

bool AssetUpdater::Impl::mayPlace(const std::string& rel, std::string* message) const {
  // A downloaded manifest would stand in for the local one in the file search.
  if (rel == savedManifestName || rel == localManifestName) {
    *message = "path \"" + rel + "\" is reserved for the manifest";
    return false;
  }
  if (StagedFiles::isReserved(rel)) {
    *message = "path \"" + rel + "\" is reserved for the update's staging area";
    return false;
  }
  // Checked against the storage folder now, so a path that cannot take its place fails its asset
  // at once; the commit checks it again.
  std::vector<std::string> missing;
  return !storage.plan(rel, &missing, message).empty();
}

bool AssetUpdater::Impl::downloadOne(HttpFetcher& fetcher, int slot, const std::string& id,
                                     const ManifestAsset& asset, UpdateEventCode* code,
                                     std::string* message) {
  *code = UpdateEventCode::AssetError;
  if (asset.compressed ? !StorageFolder::isSafeRelative(asset.path) : !mayPlace(asset.path, message)) {
    if (asset.compressed) *message = "unsafe path \"" + asset.path + "\"";
    return false;
  }
  StorageFolder folder("");
  std::string target;
  int number = 0;
  if (!staging->begin(asset.compressed, &target, &folder, &number, message)) return false;
  std::vector<std::string> files;
  if (!stageOne(fetcher, slot, id, asset, folder, target, &files, code, message)) {
    staging->drop(number);
    return false;
  }
  return staging->finish(number, id, asset, files, message);
}

bool AssetUpdater::Impl::stageOne(HttpFetcher& fetcher, int slot, const std::string& id,
                                  const ManifestAsset& asset, const StorageFolder& folder,
                                  const std::string& target, std::vector<std::string>* files,
                                  UpdateEventCode* code, std::string* message) {
  // The download lands at target: the staged file itself, or the archive to unpack into folder.
  std::string url = remote.assetUrl(asset, remoteUrl);
  std::string temp = StorageFolder::temporaryFor(target);
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    *message = "cannot write \"" + asset.path + "\"";
    return false;
  }
  ContentHash hash(asset.hashKind);
  bool writeFailed = false;
  HttpFetcher::Sink sink = [&](const char* data, std::size_t len) {
    hash.update(data, len);
    if (std::fwrite(data, 1, len, out) != len) {
      writeFailed = true;
      return false;
    }
    return true;
  };
  std::uint64_t expected = asset.hasSize ? asset.size : 0;
  HttpFetcher::Progress progress = [&](std::uint64_t received, std::uint64_t total) {
    std::uint64_t whole = expected ? expected : total;
    if (whole) assetProgress(slot, id, std::min(1.0, double(received) / double(whole)));
  };
  std::string error;
  bool fetched =
      fetcher.fetch(url, asset.hasSize ? asset.size : limits.maxUnsizedAssetBytes, sink, progress, &error);
  if (std::fclose(out) != 0) writeFailed = true;
  if (!fetched || writeFailed) {
    std::remove(temp.c_str());
    *message = writeFailed ? "cannot write \"" + asset.path + "\"" : error;
    return false;
  }
  std::string digest = hash.hex();
  if (digest != asset.hash) {
    std::remove(temp.c_str());
    *message = "hash mismatch: expected " + asset.hash + ", got " + digest;
    return false;
  }
  if (!StorageFolder::commit(temp, target, message)) return false;
  if (!asset.compressed) {
    files->push_back(asset.path);
    return true;
  }

  ZipUnpacker::Outcome outcome = ZipUnpacker::unpack(target, folder, folderOf(asset.path), files, message);
  std::remove(target.c_str());
  if (outcome == ZipUnpacker::Outcome::BadArchive) *code = UpdateEventCode::DecompressError;
  if (outcome != ZipUnpacker::Outcome::Ok) return false;
  for (const std::string& file : *files) {
    std::string why;
    if (!mayPlace(file, &why)) {
      *message = "entry \"" + file + "\": " + why;
      return false;
    }
  }
  return true;
}

void AssetUpdater::Impl::assetProgress(int slot, const std::string& id, double fraction) {
  std::lock_guard<std::mutex> lock(progressMutex);
  if (tryTotal == 0) return;
  inFlight[slot] = fraction;
  double units = double(tryDone);
  for (double f : inFlight) units += f;
  float percent = static_cast<float>(100.0 * units / double(tryTotal));
  // Byte progress is posted in whole steps, so a large download does not flood the queue.
  if (percent < lastPercent + 1.0f) return;
  lastPercent = percent;
  post(UpdateEventCode::Progress, id, "", percent);
}

void AssetUpdater::Impl::assetDone(int slot, const std::string& id, bool ok, UpdateEventCode code,
                                   const std::string& message) {
  // Posted under the lock so the percentages reach the listener in increasing order.
  std::lock_guard<std::mutex> lock(progressMutex);
  inFlight[slot] = 0;
  ++tryDone;
  double units = double(tryDone);
  for (double f : inFlight) units += f;
  float percent = static_cast<float>(100.0 * units / double(tryTotal));
  if (percent < lastPercent) percent = lastPercent;
  lastPercent = percent;
  if (ok) {
    post(UpdateEventCode::AssetUpdated, id, "");
  } else {
    post(code, id, message);
  }
  post(UpdateEventCode::Progress, id, "", percent);
}

void AssetUpdater::Impl::removeTemporaryFiles() {
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::recursive_directory_iterator(storage.root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec) || !StorageFolder::isTemporaryName(it->path().filename().string())) continue;
    // A folder under a temporary name goes with what it holds.
    if (it->is_directory(ec)) {
      it.disable_recursion_pending();
      leftovers.push_back(it->path());
    } else if (it->is_regular_file(ec)) {
      leftovers.push_back(it->path());
    }
  }
  for (const auto& path : leftovers) std::filesystem::remove_all(path, ec);
}

void AssetUpdater::Impl::emptyStorage() {
  std::error_code ec;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(storage.root(), ec)) {
    entries.push_back(entry.path());
  }
  for (const auto& path : entries) std::filesystem::remove_all(path, ec);
}

// ---- the manager ----

AssetUpdater* AssetUpdater::create(const std::string& localManifest, const std::string& storageFolder) {
  return makeAutoreleased<AssetUpdater>(localManifest, storageFolder);
}

bool AssetUpdater::init(const std::string& localManifest, const std::string& storageFolder) {
  static std::atomic<unsigned> serial{0};
  HttpFetcher::initGlobal();
  impl_ = new Impl;
  impl_->signal = "eng.AssetUpdater." + std::to_string(serial.fetch_add(1));

  std::string root = storageFolder;
  if (root.empty() || root[0] != '/') root = Files::shared().writableFolder() + root;
  impl_->storage = StorageFolder(root);
  impl_->storage.create();
  impl_->staging = std::make_unique<StagedFiles>(impl_->storage);
  // A commit that a crash cut short is settled first: it may have replaced the saved manifest.
  impl_->staging->recover();
  impl_->localManifestName = localManifest;
  impl_->savedManifestName = baseName(localManifest);
  if (impl_->savedManifestName.empty()) impl_->savedManifestName = "project.manifest";

  // The packaged manifest is looked up before the storage folder joins the search, so a stray copy
  // in the storage folder cannot stand in for it.
  Manifest packaged, saved;
  bool packagedOk = false, savedOk = false;
  std::string error;
  std::string packagedPath = Files::shared().fullPath(localManifest);
  if (!packagedPath.empty()) {
    packagedOk = packaged.parse(Files::shared().readText(localManifest), &error);
    if (!packagedOk) log("AssetUpdater: %s: %s", packagedPath.c_str(), error.c_str());
  }
  bool savedExists = false;
  std::string savedText = readFile(impl_->storage.root() + impl_->savedManifestName, &savedExists);
  if (savedExists) {
    savedOk = saved.parse(savedText, &error);
    if (!savedOk) log("AssetUpdater: the saved manifest does not parse (%s); it is ignored", error.c_str());
  }

  if (savedOk && (!packagedOk || Manifest::compareVersions(saved.version(), packaged.version()) >= 0)) {
    impl_->local = std::move(saved);
    impl_->loaded = true;
  } else if (packagedOk) {
    // Resources downloaded for an older version than the one packaged would hide the newer
    // packaged files, so they go.
    if (savedExists) {
      log("AssetUpdater: the packaged resources (%s) are newer than the downloaded ones; "
          "emptying %s", packaged.version().c_str(), impl_->storage.root().c_str());
      impl_->emptyStorage();
    }
    impl_->local = std::move(packaged);
    impl_->loaded = true;
  } else {
    log("AssetUpdater: no local manifest \"%s\"", localManifest.c_str());
  }
  impl_->removeTemporaryFiles();

  Files::shared().addSearchPathFront(impl_->storage.root());
  return true;
}

AssetUpdater::~AssetUpdater() {
  if (!impl_) return;
  impl_->cancel.store(true);
  if (impl_->worker.joinable()) impl_->worker.join();
  delete impl_;
}

bool AssetUpdater::localManifestLoaded() const { return impl_->loaded; }

const std::string& AssetUpdater::signalName() const { return impl_->signal; }

void AssetUpdater::setLimits(const UpdateLimits& limits) {
  if (impl_->busy.load()) {
    log("AssetUpdater: an update is running; its limits stay");
    return;
  }
  impl_->limits = limits;
}

bool AssetUpdater::deadlinePassed() const { return impl_->pastDeadline(); }

void AssetUpdater::update() {
  if (impl_->busy.load()) {
    log("AssetUpdater: an update is already running");
    return;
  }
  if (impl_->worker.joinable()) impl_->worker.join();
  if (!impl_->loaded) {
    impl_->post(UpdateEventCode::NoLocalManifest, "", "no local manifest");
    return;
  }
  // A year stands for "no deadline" as well, and keeps the sum below the clock's range.
  const double seconds = std::min(impl_->limits.deadlineSeconds, 365.0 * 86400);
  impl_->deadline = seconds > 0 ? std::chrono::steady_clock::now() +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(seconds))
                                : std::chrono::steady_clock::time_point::max();
  impl_->busy.store(true);
  impl_->worker = std::thread([impl = impl_] { impl->check(); });
}

void AssetUpdater::retryFailed() {
  if (impl_->busy.load()) {
    log("AssetUpdater: an update is already running");
    return;
  }
  if (impl_->worker.joinable()) impl_->worker.join();
  // A commit that failed with no asset to blame (the manifest could not take its place) is tried
  // again on its own.
  if (impl_->failed.empty() && !impl_->uncommitted) {
    log("AssetUpdater: no failed assets to download again");
    return;
  }
  if (impl_->pastDeadline()) {
    log("AssetUpdater: no retry: %s", HttpFetcher::kDeadlinePassed);
    impl_->post(UpdateEventCode::UpdateFailed, "", HttpFetcher::kDeadlinePassed);
    return;
  }
  impl_->busy.store(true);
  std::vector<std::string> ids = impl_->failed;
  impl_->worker = std::thread([impl = impl_, ids] { impl->downloadAndFinish(ids); });
}

}  // namespace eng
