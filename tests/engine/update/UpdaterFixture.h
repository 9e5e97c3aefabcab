// A fixture for the asset updater's tests: packaged and remote folders, a loopback server, events.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Counted.h"
#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/update/AssetUpdater.h"
#include "engine/update/ContentHash.h"
#include "engine/update/StagedFiles.h"
#include "engine/update/UpdateState.h"
#include "LoopbackServer.h"

namespace updtest {

namespace fs = std::filesystem;
using eng::UpdateEvent;
using eng::UpdateEventCode;

inline const char* const kLocalManifest = "Manifests/update1/project.manifest";

// One asset as a test describes it: what the server serves and what the manifest claims.
struct TestAsset {
  std::string id;
  std::string path;
  std::string content;                 // served bytes
  bool md5 = false;                    // name it by md5 instead of sha256
  bool compressed = false;
  std::optional<std::string> claimedHash{};  // the manifest's hash, when it must differ from content's
  std::optional<std::uint64_t> claimedSize{};
  bool unsized = false;                // the manifest gives no size
};

inline std::string sha256Of(const std::string& s) { return eng::ContentHash::of(s, eng::HashKind::Sha256); }

inline std::string md5Of(const std::string& s) { return eng::ContentHash::of(s, eng::HashKind::Md5); }

inline void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A zip archive holding these (name, content) entries, written with libzip.
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries,
                         const std::string& scratch) {
  int err = 0;
  zip_t* z = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return "";
  for (const auto& [name, content] : entries) {
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) zip_source_free(src);
  }
  zip_close(z);
  std::string bytes = readFile(scratch);
  fs::remove(scratch);
  return bytes;
}

inline bool isFinal(UpdateEventCode c) {
  switch (c) {
    case UpdateEventCode::NoLocalManifest:
    case UpdateEventCode::ManifestDownloadFailed:
    case UpdateEventCode::ManifestParseFailed:
    case UpdateEventCode::AlreadyUpToDate:
    case UpdateEventCode::UpdateFinished:
    case UpdateEventCode::UpdateFailed:
      return true;
    default:
      return false;
  }
}

class UpdaterFixture : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/asset-updater-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    root_ += "/";
    packaged_ = root_ + "packaged/";
    writable_ = root_ + "writable/";
    storage_ = writable_ + "malvet/cache/";
    remote_ = root_ + "remote/";
    serverLog_ = root_ + "requests.log";
    fs::create_directories(packaged_);
    fs::create_directories(remote_);
    eng::Files::shared().setSearchPaths({packaged_});
    eng::Files::shared().setWritableFolder(writable_);
    eng::InputRouter::shared().clear();
    eng::Log::startCapture();
    if (!std::getenv("SUDOKU_TEST_LOG")) eng::Log::setQuiet(true);
    testThread_ = std::this_thread::get_id();
  }

  void TearDown() override {
    releaseUpdater();
    eng::InputRouter::shared().clear();
    eng::ReleasePool::shared().drain();
    server_.stop();
    eng::Log::stopCapture();
    eng::Log::setQuiet(false);
    eng::Files::shared().setSearchPaths({});
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static nlohmann::json entryFor(const TestAsset& a) {
    nlohmann::json e;
    e["path"] = a.path;
    std::string hash = a.claimedHash ? *a.claimedHash : (a.md5 ? md5Of(a.content) : sha256Of(a.content));
    e[a.md5 ? "md5" : "sha256"] = hash;
    if (!a.unsized) e["size"] = a.claimedSize ? *a.claimedSize : a.content.size();
    if (a.compressed) e["compressed"] = true;
    return e;
  }

  nlohmann::json manifestJson(const std::string& version, const std::vector<TestAsset>& assets,
                              bool withUrls = true) const {
    nlohmann::json m;
    m["version"] = version;
    m["remoteVersionUrl"] = withUrls ? base_ + "version.manifest" : "";
    m["remoteManifestUrl"] = withUrls ? base_ + "project.manifest" : "";
    m["packageUrl"] = withUrls ? base_ + "assets/" : "";
    m["assets"] = nlohmann::json::object();
    for (const TestAsset& a : assets) m["assets"][a.id] = entryFor(a);
    return m;
  }

  // The packaged manifest; its assets are packaged files too, so the file search finds them.
  void writeLocal(const std::string& version, const std::vector<TestAsset>& assets) {
    writeFile(packaged_ + kLocalManifest, manifestJson(version, assets).dump(2));
    for (const TestAsset& a : assets) {
      if (!a.compressed) writeFile(packaged_ + a.path, a.content);
    }
  }

  // The server side of an update: version file, manifest and the asset files.
  void publish(const std::string& version, const std::vector<TestAsset>& assets) {
    writeFile(remote_ + "version.manifest", nlohmann::json{{"version", version}}.dump());
    writeFile(remote_ + "project.manifest", manifestJson(version, assets).dump(2));
    // Every file is served, unsafe paths too, so that refusing them is the updater's doing.
    for (const TestAsset& a : assets) writeFile(remote_ + servedAs("assets/" + a.path), a.content);
  }

  // Where a URL path lands in the served folder: dot segments are resolved as clients and servers
  // resolve them, never above the root, and empty segments vanish.
  static std::string servedAs(const std::string& urlPath) {
    std::vector<std::string> parts;
    std::stringstream in(urlPath);
    for (std::string part; std::getline(in, part, '/');) {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
    }
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
  }

  // Starts the scripted server; manifests written afterwards name its port.
  void startServer(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(server_.startScripted(std::string(SUDOKU_SOURCE_DIR) +
                                          "/tests/engine/update/update_server.py",
                                      remote_, serverLog_, extra))
        << "the loopback server did not start";
    base_ = server_.url();
  }

  // Manifests written afterwards name a loopback port where nothing listens.
  void useRefusedPort() {
    base_ = "http://127.0.0.1:" + std::to_string(LoopbackServer::freePort()) + "/";
  }

  std::vector<std::string> requests() const { return LoopbackServer::requests(serverLog_); }

  eng::AssetUpdater* makeUpdater() {
    releaseUpdater();
    updater_.reset(eng::AssetUpdater::create(kLocalManifest, storage_));
    listener_ = eng::UpdateEventListener::create(updater_, [this](const UpdateEvent& e) {
      if (std::this_thread::get_id() != testThread_) offThread_ = true;
      events_.push_back(e);
    });
    eng::InputRouter::shared().addWithPriority(listener_, 1);
    return updater_;
  }

  void releaseUpdater() {
    if (listener_) eng::InputRouter::shared().remove(listener_);
    listener_ = nullptr;
    updater_.reset();
  }

  // Delivers events until a final one arrives (false when none does within the limit), then keeps
  // delivering for a short while so that any event sent after it is seen too.
  bool pumpUntilFinal(double seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t from = events_.size();
    bool final = false;
    while (!final && std::chrono::steady_clock::now() < deadline) {
      eng::InputRouter::shared().deliverSignals();
      for (std::size_t i = from; i < events_.size(); ++i) final = final || isFinal(events_[i].code);
      if (!final) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pumpFor(0.2);
    return final;
  }

  void pumpFor(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      eng::InputRouter::shared().deliverSignals();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Events since index from, and the ids of those of one kind.
  std::vector<UpdateEvent> since(std::size_t from) const {
    return {events_.begin() + static_cast<long>(from), events_.end()};
  }
  static std::vector<std::string> idsOf(const std::vector<UpdateEvent>& events, UpdateEventCode code) {
    std::vector<std::string> ids;
    for (const UpdateEvent& e : events) {
      if (e.code == code) ids.push_back(e.assetId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<UpdateEventCode> finalsOf(const std::vector<UpdateEvent>& events) {
    std::vector<UpdateEventCode> codes;
    for (const UpdateEvent& e : events) {
      if (isFinal(e.code)) codes.push_back(e.code);
    }
    return codes;
  }

  // The updater's own folders at the storage root, which the file search never looks in.
  static bool isUpdaterFolder(const std::string& name) {
    return name == eng::StagedFiles::kFolderName || name == eng::UpdateState::kFolderName;
  }

  // Files under a folder whose names are not plain asset names (temporary downloads, archives,
  // kept-aside copies), the updater's own folders aside (what the staging area holds is looked at;
  // the state folder keeps only validators and parts of downloads).
  static std::vector<std::string> leftovers(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (it.depth() == 0 && name == eng::UpdateState::kFolderName) {
        it.disable_recursion_pending();
        continue;
      }
      if (it.depth() == 0 && isUpdaterFolder(name)) continue;
      if (name[0] == '.' || name.find(".zip") != std::string::npos) found.push_back(it->path().string());
    }
    return found;
  }

  // Every file and folder under a folder, with the bytes of the files (links as their targets):
  // what the file search can find there. The updater's own folders at the top are left out;
  // stagedOf() shows the staging area.
  static std::map<std::string, std::string> treeOf(const std::string& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string rel = it->path().string().substr(folder.size());
      if (it.depth() == 0 && isUpdaterFolder(rel)) {
        it.disable_recursion_pending();
      } else if (it->is_symlink()) {
        tree[rel] = "-> " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        tree[rel + "/"] = "";
      } else {
        tree[rel] = readFile(it->path().string());
      }
    }
    return tree;
  }

  // The contents of the staged files, by where they go, as the staging area's records tell:
  // a plain file staged as "<n>", an archive's files under "<n>/".
  static std::map<std::string, std::string> stagedOf(const std::string& storage) {
    std::map<std::string, std::string> staged;
    const std::string area = storage + eng::StagedFiles::kFolderName + "/";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(area, ec)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".json") continue;
      const std::string number = area + name.substr(0, name.size() - 5);
      auto record = nlohmann::json::parse(readFile(entry.path().string()));
      for (const auto& file : record["files"]) {
        const std::string rel = file.get<std::string>();
        staged[rel] = readFile(record["compressed"].get<bool>() ? number + "/" + rel : number);
      }
    }
    return staged;
  }

  std::string root_, packaged_, writable_, storage_, remote_, serverLog_;
  std::string base_;  // the URL manifests name for the server
  LoopbackServer server_;
  eng::Ref<eng::AssetUpdater> updater_;
  eng::SignalListener* listener_ = nullptr;
  std::vector<UpdateEvent> events_;
  std::thread::id testThread_;
  bool offThread_ = false;
};

}  // namespace updtest
