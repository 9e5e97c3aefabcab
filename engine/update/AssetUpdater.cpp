// The asset update manager: the check, the downloads on worker threads and the events they post.
#include "engine/update/AssetUpdater.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

  // Set on the UI thread while no worker runs; read by the workers.
  UpdateLimits limits;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

  // Written by the worker thread only while busy; read by the next worker.
  Manifest remote;
  std::string remoteText;
  std::string remoteUrl;
  std::vector<std::string> failed;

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
  void assetProgress(int slot, const std::string& id, double fraction);
  void assetDone(int slot, const std::string& id, bool ok, UpdateEventCode code,
                 const std::string& message);
  bool saveRemoteManifest();
  void removeTemporaryFiles();
  void emptyStorage();
};

// ---- the check ----

void AssetUpdater::Impl::check() {
  failed.clear();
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

  // Only what changed since the local manifest is fetched; a file already in the storage folder
  // with the new content (from an interrupted update) is not fetched again either.
  std::vector<std::string> ids;
  for (const auto& [id, asset] : remote.assets()) {
    const ManifestAsset* old = local.find(id);
    if (old && old->sameContent(asset)) continue;
    if (!asset.compressed && asset.path != savedManifestName && asset.path != localManifestName) {
      std::string existing = storage.locate(asset.path);
      if (!existing.empty() && ContentHash::ofFile(existing, asset.hashKind) == asset.hash) continue;
    }
    ids.push_back(id);
  }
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
  saveRemoteManifest();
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

bool AssetUpdater::Impl::downloadOne(HttpFetcher& fetcher, int slot, const std::string& id,
                                     const ManifestAsset& asset, UpdateEventCode* code,
                                     std::string* message) {
  *code = UpdateEventCode::AssetError;
  // A downloaded manifest would stand in for the local one in the file search.
  if (asset.path == savedManifestName || asset.path == localManifestName) {
    *message = "path \"" + asset.path + "\" is reserved for the manifest";
    return false;
  }
  // A plain file goes straight to its place; an archive is first downloaded beside the storage
  // root and unpacked from there into the folder of its path.
  std::string target;
  if (asset.compressed) {
    if (!StorageFolder::isSafeRelative(asset.path)) {
      *message = "unsafe path \"" + asset.path + "\"";
      return false;
    }
    target = storage.root() + "archive-" + std::to_string(slot) + ".zip";
  } else {
    target = storage.prepare(asset.path, message);
    if (target.empty()) return false;
  }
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
  if (!asset.compressed) return StorageFolder::commit(temp, target, message);

  ZipUnpacker::Outcome outcome = ZipUnpacker::unpack(temp, storage, folderOf(asset.path), message);
  std::remove(temp.c_str());
  if (outcome == ZipUnpacker::Outcome::BadArchive) *code = UpdateEventCode::DecompressError;
  return outcome == ZipUnpacker::Outcome::Ok;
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

bool AssetUpdater::Impl::saveRemoteManifest() {
  std::string full = storage.root() + savedManifestName;
  std::string temp = StorageFolder::temporaryFor(full);
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  bool ok = out && std::fwrite(remoteText.data(), 1, remoteText.size(), out) == remoteText.size();
  if (out && std::fclose(out) != 0) ok = false;
  std::string error = "cannot write";
  if (ok) return StorageFolder::commit(temp, full, &error);
  std::remove(temp.c_str());
  log("AssetUpdater: cannot save the manifest to %s: %s", full.c_str(), error.c_str());
  return false;
}

void AssetUpdater::Impl::removeTemporaryFiles() {
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::recursive_directory_iterator(storage.root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec) || !StorageFolder::isTemporaryName(it->path().filename().string())) continue;
    // Staging folders (StagedFiles) go with what they hold.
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
  if (impl_->failed.empty()) {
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
