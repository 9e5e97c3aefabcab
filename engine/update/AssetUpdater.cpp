// The asset update manager: the check, the downloads on worker threads and the events they post.
#include "engine/update/AssetUpdater.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
#include "engine/update/RetryBackoff.h"
#include "engine/update/StagedFiles.h"
#include "engine/update/StorageFolder.h"
#include "engine/update/UpdateState.h"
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

// Feeds the first bytes of a file to a hash; false when they cannot all be read.
bool hashPrefix(const std::string& path, std::uint64_t bytes, ContentHash& hash) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::vector<char> buffer(256 * 1024);
  while (bytes > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, buffer.size()));
    const std::size_t got = std::fread(buffer.data(), 1, want, in);
    if (got == 0) break;
    hash.update(buffer.data(), got);
    bytes -= got;
  }
  std::fclose(in);
  return bytes == 0;
}

std::string laterMessage(std::int64_t seconds) {
  return "the update server asked not to be asked again for " + std::to_string(seconds) + " s";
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
  std::unique_ptr<UpdateState> state;    // inside storage; read once a cut-short commit is settled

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
  // Stops the transfers of this update: set on release and when the server says "later".
  std::atomic<bool> halt{false};
  // Set once the server's Retry-After holds checks off.
  std::atomic<bool> later{false};
  // Waits before retries end early on release.
  std::mutex waitMutex;
  std::condition_variable wake;
  std::unique_ptr<RetryBackoff> backoff;
  int retriesMade = 0;
  // What this update cost the server so far.
  std::atomic<std::uint64_t> requestsMade{0};
  std::atomic<std::uint64_t> bytesReceived{0};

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
    log("AssetUpdater: %llu requests and %llu bytes received so far in this update",
        static_cast<unsigned long long>(requestsMade.load()), static_cast<unsigned long long>(bytesReceived.load()));
    busy.store(false);
    post(code, "", message, percent);
  }

  void count(const HttpAnswer& answer) {
    requestsMade += static_cast<std::uint64_t>(answer.requests);
    bytesReceived += answer.bytesReceived;
  }

  // When the server answered with Retry-After, holds checks off for that long (here and at the
  // next launches) and stops this update's transfers; true when it did.
  bool heedLater(const HttpAnswer& answer) {
    if (!limits.honourRetryAfter || !answer.saysLater()) return false;
    std::string error;
    if (!state->holdOff(UpdateState::wallClock(), answer.retryAfterSeconds, &error)) {
      log("AssetUpdater: %s", error.c_str());
    }
    later.store(true);
    halt.store(true);
    return true;
  }

  // The conditions that let the server answer 304 for a file held with these validators.
  HttpRequest conditionalOn(const Validators& held) const {
    HttpRequest request;
    if (!limits.conditionalRequests) return request;
    request.ifNoneMatch = held.etag;
    request.ifModifiedSince = held.lastModified;
    return request;
  }

  // Fetches the version file or the manifest, posting its progress in whole percents from 0 to 100.
  bool fetchFile(HttpFetcher& fetcher, const char* id, const std::string& url, std::uint64_t maxBytes,
                 const HttpRequest& request, HttpAnswer* answer, std::string* text, std::string* error) {
    int last = 0;
    post(UpdateEventCode::Progress, id, "", 0);
    HttpFetcher::Progress progress = [&](std::uint64_t received, std::uint64_t total) {
      if (total == 0) return;
      int percent = static_cast<int>(100.0 * double(received) / double(total));
      if (percent <= last) return;
      last = percent;
      post(UpdateEventCode::Progress, id, "", float(percent));
    };
    const bool ok = fetcher.fetchText(url, request, maxBytes, text, progress, answer, error);
    count(*answer);
    if (!ok) return false;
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
  void upToDate();
  bool versionCheck(HttpFetcher& fetcher, std::string* remoteVersion);
  bool manifestFetch(HttpFetcher& fetcher, std::string* text);
  void retryAfterPause(std::vector<std::string> ids);
  void downloadAndFinish(std::vector<std::string> ids);
  void downloadThread(int slot, const std::vector<std::string>& ids, std::atomic<std::size_t>& next,
                      std::vector<std::string>& failedOut, std::mutex& failedMutex);
  bool downloadOne(HttpFetcher& fetcher, int slot, const std::string& id, const ManifestAsset& asset,
                   UpdateEventCode* code, std::string* message);
  bool stageOne(HttpFetcher& fetcher, int slot, const std::string& id, const ManifestAsset& asset,
                const StorageFolder& folder, const std::string& target, std::vector<std::string>* files,
                UpdateEventCode* code, std::string* message);
  bool download(HttpFetcher& fetcher, int slot, const std::string& id, const ManifestAsset& asset,
                const std::string& target, std::string* message);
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
  if (limits.honourRetryAfter) {
    const std::int64_t now = UpdateState::wallClock();
    if (const std::int64_t until = state->notBefore(now)) {
      later.store(true);
      const std::string message = laterMessage(until - now);
      log("AssetUpdater: no check: %s", message.c_str());
      finish(UpdateEventCode::ManifestDownloadFailed, "version file: " + message);
      return;
    }
  }
  // The server said its last answer stands for a while yet: while it names the local version,
  // there is nothing to ask. An answer naming another version leaves that update to go on.
  if (limits.honourFreshness && state->freshUntil(UpdateState::wallClock()) != 0 &&
      state->versionSeen() == local.version()) {
    upToDate();
    return;
  }
  HttpFetcher fetcher(&halt, httpLimits());
  std::string remoteVersion;
  if (!versionCheck(fetcher, &remoteVersion)) return;
  if (remoteVersion == local.version()) {
    upToDate();
    return;
  }
  post(UpdateEventCode::NewVersionFound, "", remoteVersion);

  std::string text;
  remoteUrl = local.remoteManifestUrl();
  if (!manifestFetch(fetcher, &text)) return;
  std::string error;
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
  // Parts of downloads go on only for content the new manifest still names.
  std::vector<std::string> wanted;
  for (const auto& [id, asset] : remote.assets()) wanted.push_back(UpdateState::partialKey(id, asset.hash));
  state->dropPartialsExcept([&wanted](const std::string& key) {
    return std::find(wanted.begin(), wanted.end(), key) != wanted.end();
  });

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

void AssetUpdater::Impl::upToDate() {
  // Whatever is staged belongs to some other version, of no use now.
  staging->discard();
  state->dropPartials();
  finish(UpdateEventCode::AlreadyUpToDate, "already up to date");
}

bool AssetUpdater::Impl::versionCheck(HttpFetcher& fetcher, std::string* remoteVersion) {
  const std::string& url = local.remoteVersionUrl();
  // The version named by the last answer, when the server says it still stands.
  const bool held = !state->versionSeen().empty() && state->versionValidators().any();
  HttpRequest request = held ? conditionalOn(state->versionValidators()) : HttpRequest{};
  HttpAnswer answer;
  std::string text, error;
  const bool fetched = fetchFile(fetcher, kVersionFileId, url, kMaxVersionFileBytes, request, &answer, &text, &error);
  if (fetched && answer.notModified() && !held) error = "HTTP status 304";
  if (!fetched || (answer.notModified() && !held)) {
    if (heedLater(answer)) error = laterMessage(answer.retryAfterSeconds);
    log("AssetUpdater: version file %s: %s", url.c_str(), error.c_str());
    finish(UpdateEventCode::ManifestDownloadFailed, "version file: " + error);
    return false;
  }
  const std::int64_t freshSeconds = limits.honourFreshness ? answer.freshSeconds : 0;
  if (answer.notModified()) {
    *remoteVersion = state->versionSeen();
    if (!state->confirmVersion(UpdateState::wallClock(), freshSeconds, &error)) log("AssetUpdater: %s", error.c_str());
    return true;
  }
  if (!Manifest::parseVersionFile(text, remoteVersion, &error)) {
    log("AssetUpdater: version file %s: %s", url.c_str(), error.c_str());
    finish(UpdateEventCode::ManifestParseFailed, "version file: " + error);
    return false;
  }
  const Validators validators =
      limits.conditionalRequests ? Validators{answer.etag, answer.lastModified} : Validators{};
  if ((limits.conditionalRequests || limits.honourFreshness) &&
      !state->rememberVersion(validators, *remoteVersion, UpdateState::wallClock(), freshSeconds, &error)) {
    log("AssetUpdater: %s", error.c_str());
  }
  return true;
}

bool AssetUpdater::Impl::manifestFetch(HttpFetcher& fetcher, std::string* text) {
  std::string held = state->manifestText();
  HttpRequest request = held.empty() ? HttpRequest{} : conditionalOn(state->manifestValidators());
  HttpAnswer answer;
  std::string error;
  const bool fetched = fetchFile(fetcher, kManifestId, remoteUrl, kMaxManifestBytes, request, &answer, text, &error);
  if (fetched && answer.notModified() && held.empty()) error = "HTTP status 304";
  if (!fetched || (answer.notModified() && held.empty())) {
    if (heedLater(answer)) error = laterMessage(answer.retryAfterSeconds);
    log("AssetUpdater: manifest %s: %s", remoteUrl.c_str(), error.c_str());
    finish(UpdateEventCode::ManifestDownloadFailed, "manifest: " + error);
    return false;
  }
  if (answer.notModified()) {
    *text = std::move(held);
  } else if (limits.conditionalRequests &&
             !state->rememberManifest(Validators{answer.etag, answer.lastModified}, *text, &error)) {
    log("AssetUpdater: %s", error.c_str());
  }
  return true;
}

// ---- the downloads of one try ----

void AssetUpdater::Impl::retryAfterPause(std::vector<std::string> ids) {
  const double pause = backoff ? backoff->draw(retriesMade) : 0;
  ++retriesMade;
  if (pause > 0) {
    const auto until = std::min(deadline, std::chrono::steady_clock::now() +
                                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(pause)));
    std::unique_lock<std::mutex> lock(waitMutex);
    wake.wait_until(lock, until, [this] { return halt.load(); });
  }
  if (cancel.load()) {
    busy.store(false);
    return;
  }
  if (pastDeadline()) {
    log("AssetUpdater: no retry: %s", HttpFetcher::kDeadlinePassed);
    finish(UpdateEventCode::UpdateFailed, HttpFetcher::kDeadlinePassed);
    return;
  }
  downloadAndFinish(std::move(ids));
}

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
    if (later.load()) message += "; the update server asked to be asked again later";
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
  state->dropPartials();
  finish(UpdateEventCode::UpdateFinished, "version " + remote.version(), 100);
}

void AssetUpdater::Impl::downloadThread(int slot, const std::vector<std::string>& ids,
                                        std::atomic<std::size_t>& next,
                                        std::vector<std::string>& failedOut, std::mutex& failedMutex) {
  HttpFetcher fetcher(&halt, httpLimits());
  // Once the server says "later", the assets not yet begun fail at once, without a request.
  for (std::size_t i = next.fetch_add(1); i < ids.size() && !cancel.load(); i = next.fetch_add(1)) {
    const std::string& id = ids[i];
    const ManifestAsset* asset = remote.find(id);
    UpdateEventCode code = UpdateEventCode::AssetError;
    std::string message;
    bool ok = false;
    if (!asset) {
      message = "not in the remote manifest";
    } else if (halt.load()) {
      message = "the update server asked to be asked again later";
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
  if (UpdateState::isReserved(rel)) {
    *message = "path \"" + rel + "\" is reserved for the updater's state";
    return false;
  }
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
  if (!download(fetcher, slot, id, asset, target, message)) return false;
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

bool AssetUpdater::Impl::download(HttpFetcher& fetcher, int slot, const std::string& id,
                                  const ManifestAsset& asset, const std::string& target, std::string* message) {
  const std::string url = remote.assetUrl(asset, remoteUrl);
  const std::uint64_t cap = asset.hasSize ? asset.size : limits.maxUnsizedAssetBytes;
  const bool resumable = limits.resumeDownloads;
  // A resumable download is written where it can outlive this launch; any other under a temporary
  // name beside its target.
  const std::string key = UpdateState::partialKey(id, asset.hash);
  PartialDownload part = resumable ? state->partial(key) : PartialDownload{};
  const std::string file = resumable ? state->partialFile(key) : StorageFolder::temporaryFor(target);

  // Two rounds at most: a 416 says the part held is of no use, and the file is fetched whole.
  for (int round = 0; round < 2; ++round) {
    HttpRequest request;
    if (part.bytes > 0) {
      request.rangeFrom = part.bytes;
      request.ifRange = part.validators.forRange();
    }
    std::FILE* out = nullptr;
    std::uint64_t have = 0;  // bytes in file, the part held included
    ContentHash hash(asset.hashKind);
    bool writeFailed = false, tooLarge = false, recorded = false;
    HttpFetcher::Headers headers = [&](const HttpAnswer& answer) {
      // A 206 goes on from the part held, whose bytes are hashed first; anything else starts again.
      const bool goesOn = answer.partial() && part.bytes > 0 && answer.rangeStart == part.bytes;
      if (answer.partial() && !goesOn) return false;
      if (goesOn && !hashPrefix(file, part.bytes, hash)) return false;
      out = std::fopen(file.c_str(), goesOn ? "ab" : "wb");
      writeFailed = out == nullptr;
      have = goesOn ? part.bytes : 0;
      // The validators are written before the body, so that a kill part-way leaves a part to go on
      // from; an answer without them leaves none.
      std::string ignored;
      recorded = resumable && state->keepPartial(key, Validators{answer.etag, answer.lastModified}, &ignored);
      return out != nullptr;
    };
    HttpFetcher::Sink sink = [&](const char* data, std::size_t len) {
      if (have + len > cap) {
        tooLarge = true;
        return false;
      }
      hash.update(data, len);
      if (std::fwrite(data, 1, len, out) != len) {
        writeFailed = true;
        return false;
      }
      have += len;
      return true;
    };
    HttpFetcher::Progress progress = [&](std::uint64_t received, std::uint64_t total) {
      const std::uint64_t before = have - std::min(have, received);
      const std::uint64_t whole = asset.hasSize ? asset.size : (total ? before + total : 0);
      if (whole) assetProgress(slot, id, std::min(1.0, double(have) / double(whole)));
    };
    HttpAnswer answer;
    std::string error;
    const bool fetched = fetcher.fetch(url, request, cap, sink, headers, progress, &answer, &error);
    count(answer);
    const bool began = out != nullptr;  // the answer's body was being written
    if (out && std::fclose(out) != 0) writeFailed = true;
    if (answer.status == 416 && part.bytes > 0) {
      log("AssetUpdater: asset %s: the %llu bytes kept are refused (416); fetching it whole", id.c_str(),
          static_cast<unsigned long long>(part.bytes));
      state->dropPartial(key);
      part = PartialDownload{};
      continue;
    }
    if (fetched && answer.notModified()) {
      error = "HTTP status 304";
    } else if (fetched && !writeFailed && !tooLarge) {
      // An empty body never opened the file.
      if (!began && (out = std::fopen(file.c_str(), "wb")) != nullptr) std::fclose(out);
      const std::string digest = hash.hex();
      if (digest != asset.hash) {
        std::remove(file.c_str());
        if (resumable) state->dropPartial(key);
        *message = "hash mismatch: expected " + asset.hash + ", got " + digest;
        return false;
      }
      if (!StorageFolder::commit(file, target, message)) return false;
      if (resumable) state->dropPartial(key);
      return true;
    }
    heedLater(answer);
    // What arrived is kept to go on from, unless it can only be wrong. A transfer that failed
    // before its body leaves a part held from earlier as it was.
    if (recorded && have > 0 && !writeFailed && !tooLarge) {
      log("AssetUpdater: asset %s: %llu bytes kept to go on from", id.c_str(), static_cast<unsigned long long>(have));
    } else if (began || !resumable) {
      std::remove(file.c_str());
      if (resumable) state->dropPartial(key);
    }
    if (writeFailed) {
      *message = "cannot write \"" + asset.path + "\"";
    } else if (tooLarge) {
      *message = "larger than the expected " + std::to_string(cap) + " bytes";
    } else {
      *message = error;
    }
    return false;
  }
  *message = "the server refused the range of the bytes kept";
  return false;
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
  impl_ = new Impl;
  impl_->signal = "eng.AssetUpdater." + std::to_string(serial.fetch_add(1));

  std::string root = storageFolder;
  if (root.empty() || root[0] != '/') root = Files::shared().writableFolder() + root;
  impl_->storage = StorageFolder(root);
  // A folder that cannot be made is logged here, and every write into it reports its own failure.
  (void)impl_->storage.create();
  impl_->staging = std::make_unique<StagedFiles>(impl_->storage);
  // A commit that a crash cut short is settled first: it may have replaced the saved manifest.
  impl_->staging->recover();
  impl_->state = std::make_unique<UpdateState>(impl_->storage);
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
  {
    std::lock_guard<std::mutex> lock(impl_->waitMutex);
    impl_->halt.store(true);
  }
  impl_->wake.notify_all();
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

bool AssetUpdater::laterRequested() const { return impl_->later.load(); }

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
  impl_->halt.store(false);
  impl_->later.store(false);
  impl_->requestsMade.store(0);
  impl_->bytesReceived.store(0);
  impl_->retriesMade = 0;
  const UpdateLimits& limits = impl_->limits;
  const std::uint64_t seed =
      limits.retrySeed ? limits.retrySeed
                       : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  impl_->backoff = std::make_unique<RetryBackoff>(limits.retryBaseSeconds, limits.retryCapSeconds, seed);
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
  if (impl_->later.load()) {
    log("AssetUpdater: no retry: the update server asked to be asked again later");
    impl_->post(UpdateEventCode::UpdateFailed, "", "the update server asked to be asked again later");
    return;
  }
  impl_->busy.store(true);
  std::vector<std::string> ids = impl_->failed;
  impl_->worker = std::thread([impl = impl_, ids] { impl->retryAfterPause(ids); });
}

}  // namespace eng
