// What the updater costs a server at scale, on loopback: many clients as real updaters in one
// process against the tests' scripted server, once as the updater behaved before it spared the
// server (every file whole, retries at once, Retry-After and freshness ignored) and once as it is,
// in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/engine/update/LoopbackServer.h"
#include "engine/core/Counted.h"
#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/update/AssetUpdater.h"
#include "engine/update/ContentHash.h"
#include "engine/update/UpdateModule.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using eng::UpdateEventCode;

const char* const kLocalManifest = "Manifests/update1/project.manifest";

void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

struct Served {
  long requests = 0;
  long bytes = 0;
  double peakPerSecond = 0;  // the busiest second
};

// The server's account of its answers: "path status bytes seconds" a line. The server writes a
// line once an answer is sent, which may be after its client has read it and gone, so the file is
// read once it has stopped growing.
Served account(const std::string& file) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(file, ec);
  for (int still = 0, waits = 0; still < 5 && waits < 200; ++waits) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uintmax_t now = fs::file_size(file, ec);
    still = now == size ? still + 1 : 0;
    size = now;
  }
  Served s;
  std::ifstream in(file);
  std::map<long, long> perSecond;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string path;
    int status = 0;
    long bytes = 0;
    double at = 0;
    if (!(fields >> path >> status >> bytes >> at)) continue;
    ++s.requests;
    s.bytes += bytes;
    ++perSecond[static_cast<long>(at)];
  }
  for (const auto& [second, n] : perSecond) s.peakPerSecond = std::max<double>(s.peakPerSecond, n);
  return s;
}

// One scenario's folders and server.
struct Site {
  std::string root, packaged, remote, accountFile;
  LoopbackServer server;

  Site(const std::string& base, const std::string& name) {
    root = base + name + "/";
    packaged = root + "packaged/";
    remote = root + "remote/";
    accountFile = root + "account.log";
    fs::create_directories(remote);
  }
  bool start(std::vector<std::string> options) {
    options.insert(options.end(), {"--account", accountFile});
    return server.startScripted(std::string(SUDOKU_SOURCE_DIR) + "/tests/engine/update/update_server.py", remote,
                                root + "requests.log", options);
  }
  // A manifest of this version naming these (path, content) assets, for the server and the package.
  void publish(const std::string& version, const std::vector<std::pair<std::string, std::string>>& assets,
               const std::string& localVersion) {
    auto manifest = [&](const std::string& v, bool withAssets) {
      nlohmann::json m{{"version", v},
                       {"remoteVersionUrl", server.url("version.manifest")},
                       {"remoteManifestUrl", server.url("project.manifest")},
                       {"packageUrl", server.url("assets/")},
                       {"assets", nlohmann::json::object()}};
      if (withAssets) {
        for (const auto& [path, content] : assets) {
          m["assets"][path] = {{"path", path},
                               {"sha256", eng::ContentHash::of(content, eng::HashKind::Sha256)},
                               {"size", content.size()}};
        }
      }
      return m.dump();
    };
    writeFile(remote + "version.manifest", nlohmann::json{{"version", version}}.dump());
    writeFile(remote + "project.manifest", manifest(version, true));
    for (const auto& [path, content] : assets) writeFile(remote + "assets/" + path, content);
    writeFile(packaged + kLocalManifest, manifest(localVersion, localVersion == version));
  }
};

// How the updater behaved before it spared the server, and how it behaves now.
eng::UpdateLimits limitsFor(bool spares) {
  eng::UpdateLimits limits;
  limits.conditionalRequests = spares;
  limits.resumeDownloads = spares;
  limits.honourRetryAfter = spares;
  limits.honourFreshness = spares;
  limits.retryBaseSeconds = spares ? 0.5 : 0;
  return limits;
}

// One copy of the game at launch: its updater, driven by the update layer's rules (at most four
// retries, none once the deadline has passed or the server said later).
struct Client {
  std::string storage;
  eng::Ref<eng::AssetUpdater> updater;
  eng::SignalListener* listener = nullptr;
  int failures = 0;
  int maxRetries = 4;  // the layer's limit; 0 models a player who leaves at the first failure
  bool running = false;
  bool updated = false;
};

void finishLaunch(Client& c) {
  eng::InputRouter::shared().remove(c.listener);
  c.listener = nullptr;
  c.running = false;
}

void startLaunch(Client& c, const Site& site, const eng::UpdateLimits& limits) {
  eng::Files::shared().setSearchPaths({site.packaged});
  c.updater.reset(eng::AssetUpdater::create(kLocalManifest, c.storage));
  c.updater->setLimits(limits);
  c.failures = 0;
  c.running = true;
  Client* self = &c;
  c.listener = eng::UpdateEventListener::create(c.updater, [self](const eng::UpdateEvent& e) {
    switch (e.code) {
      case UpdateEventCode::UpdateFinished:
      case UpdateEventCode::AlreadyUpToDate:
        self->updated = self->updated || e.code == UpdateEventCode::UpdateFinished;
        finishLaunch(*self);
        break;
      case UpdateEventCode::NoLocalManifest:
      case UpdateEventCode::ManifestDownloadFailed:
      case UpdateEventCode::ManifestParseFailed:
        finishLaunch(*self);
        break;
      case UpdateEventCode::UpdateFailed:
        if (++self->failures > self->maxRetries || self->updater->deadlinePassed() || self->updater->laterRequested()) {
          finishLaunch(*self);
        } else {
          self->updater->retryFailed();
        }
        break;
      default:
        break;
    }
  });
  eng::InputRouter::shared().addWithPriority(c.listener, 1);
  c.updater->update();
}

// Runs clients launching at the given moments (seconds from now; a client may have several),
// delivering events as the frame loop would, until every launch has ended.
void runLaunches(std::vector<Client>& clients, const Site& site, const eng::UpdateLimits& limits,
                 std::vector<std::pair<double, std::size_t>> schedule, double relaunchAfter = -1,
                 double until = 0) {
  std::sort(schedule.begin(), schedule.end());
  const auto start = Clock::now();
  std::size_t next = 0;
  std::vector<double> endedAt(clients.size(), -1);
  for (;;) {
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    while (next < schedule.size() && schedule[next].first <= now) {
      Client& c = clients[schedule[next].second];
      if (!c.running && !c.updated) startLaunch(c, site, limits);
      ++next;
    }
    eng::InputRouter::shared().deliverSignals();
    bool anyRunning = false;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      if (c.running) {
        anyRunning = true;
      } else if (c.updater) {
        c.updater.reset();
        endedAt[i] = now;
        // A player who did not get the update opens the game again a while later.
        if (relaunchAfter >= 0 && !c.updated && now + relaunchAfter < until) {
          schedule.emplace_back(now + relaunchAfter, i);
          std::sort(schedule.begin() + static_cast<long>(next), schedule.end());
        }
      }
    }
    eng::ReleasePool::shared().drain();
    if (!anyRunning && next >= schedule.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<Client> makeClients(const Site& site, std::size_t n) {
  std::vector<Client> clients(n);
  for (std::size_t i = 0; i < n; ++i) clients[i].storage = site.root + "client-" + std::to_string(i) + "/";
  return clients;
}

void row(const char* what, const std::string& before, const std::string& now) {
  std::printf("| %-58s | %18s | %18s |\n", what, before.c_str(), now.c_str());
}

std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, v >= 100 ? "%.0f" : "%.2f", v);
  return b;
}

}  // namespace

int main(int, char**) {
  eng::UpdateModule::setPath(SUDOKU_UPDATE_MODULE_BUILT);
  eng::Log::setQuiet(true);
  char pattern[] = "/tmp/update-scale-bench-XXXXXX";
  const std::string base = std::string(::mkdtemp(pattern)) + "/";
  eng::Files::shared().setWritableFolder(base + "writable/");
  std::printf("| %-58s | %18s | %18s |\n|%s|%s|%s|\n", "case", "before", "now", std::string(60, '-').c_str(),
              std::string(20, '-').c_str(), std::string(20, '-').c_str());

  // 1. Unchanged version: 100 copies launched 10 times each; the first launch of each is the same
  // for both, the 900 after it are what a steady day looks like. Once from a server that says
  // nothing of freshness, once from one that sends "Cache-Control: max-age=3600" on the version
  // file (which the updater before ignored).
  auto steadyDay = [&base](const std::string& name, const std::vector<std::string>& options, Served served[2]) {
    for (int spares = 0; spares < 2; ++spares) {
      Site site(base, name + "-" + std::to_string(spares));
      if (!site.start(options)) return false;
      site.publish("1.0.0", {{"a.png", noise(2000, 1)}}, "1.0.0");
      auto clients = makeClients(site, 100);
      Served first;
      for (int round = 0; round < 10; ++round) {
        std::vector<std::pair<double, std::size_t>> schedule;
        for (std::size_t i = 0; i < clients.size(); ++i) schedule.emplace_back(0.0, i);
        runLaunches(clients, site, limitsFor(spares), schedule);
        if (round == 0) first = account(site.accountFile);
      }
      served[spares] = account(site.accountFile);
      served[spares].bytes -= first.bytes;
      served[spares].requests -= first.requests;
    }
    return true;
  };
  {
    Served served[2], fresh[2];
    if (!steadyDay("unchanged", {}, served)) return 1;
    if (!steadyDay("fresh", {"--header", "/version.manifest=Cache-Control: max-age=3600"}, fresh)) return 1;
    row("unchanged: requests served, 900 launches after the first", num(served[0].requests), num(served[1].requests));
    row("unchanged: bytes served (headers and body), 900 launches", num(served[0].bytes), num(served[1].bytes));
    row("unchanged: bytes per check", num(served[0].bytes / 900.0), num(served[1].bytes / 900.0));
    row("unchanged, version file max-age 3600: requests per check", num(fresh[0].requests / 900.0),
        num(fresh[1].requests / 900.0));
    row("unchanged, version file max-age 3600: bytes per check", num(fresh[0].bytes / 900.0),
        num(fresh[1].bytes / 900.0));
  }

  // 2. An outage: 1,000 copies launch within 10 s while the asset server answers 503 for 30 s
  // (without Retry-After, then with "Retry-After: 30"); a copy that did not get the update is
  // opened again 10 s after its launch ended, for 60 s.
  for (const char* laterSeconds : {"", "30"}) {
    Served served[2];
    std::size_t updated[2] = {0, 0};
    for (int spares = 0; spares < 2; ++spares) {
      Site site(base, "outage-" + std::string(laterSeconds) + "-" + std::to_string(spares));
      std::vector<std::string> options = {"--outage", "30", "--outage-prefix", "/assets/"};
      if (*laterSeconds) options.insert(options.end(), {"--outage-retry-after", laterSeconds});
      if (!site.start(options)) return 1;
      site.publish("1.1.0", {{"a.png", noise(4000, 2)}, {"b.png", noise(4000, 3)}}, "1.0.0");
      auto clients = makeClients(site, 1000);
      std::mt19937 random(5);
      std::vector<std::pair<double, std::size_t>> schedule;
      for (std::size_t i = 0; i < clients.size(); ++i) {
        schedule.emplace_back(std::uniform_real_distribution<double>(0, 10)(random), i);
      }
      runLaunches(clients, site, limitsFor(spares), schedule, 10, 60);
      served[spares] = account(site.accountFile);
      for (const Client& c : clients) updated[spares] += c.updated ? 1 : 0;
    }
    const std::string kind = *laterSeconds ? "outage, 503 with Retry-After 30" : "outage, plain 503";
    row((kind + ": peak requests per second").c_str(), num(served[0].peakPerSecond), num(served[1].peakPerSecond));
    row((kind + ": requests in all").c_str(), num(served[0].requests), num(served[1].requests));
    row((kind + ": copies updated by the end").c_str(), num(double(updated[0])), num(double(updated[1])));
  }

  // 3. A 20 MiB asset cut off at half, then a relaunch.
  {
    Served served[2];
    for (int spares = 0; spares < 2; ++spares) {
      Site site(base, "cut-" + std::to_string(spares));
      const std::size_t size = 20u << 20;
      if (!site.start({"--cut-first", "/assets/big.bin=" + std::to_string(size / 2)})) return 1;
      site.publish("1.1.0", {{"big.bin", noise(size, 4)}}, "1.0.0");
      auto clients = makeClients(site, 1);
      // The player leaves at the cut: the next try is the relaunch.
      clients[0].maxRetries = 0;
      for (int launch = 0; launch < 2; ++launch) runLaunches(clients, site, limitsFor(spares), {{0.0, 0}});
      served[spares] = account(site.accountFile);
    }
    row("20 MiB cut at half, then a relaunch: MiB served", num(served[0].bytes / 1048576.0),
        num(served[1].bytes / 1048576.0));
  }

  // 4. Retry-After: 3600 on every answer, over 10 launches.
  {
    Served served[2];
    for (int spares = 0; spares < 2; ++spares) {
      Site site(base, "later-" + std::to_string(spares));
      if (!site.start({"--retry-after", "*=3600"})) return 1;
      site.publish("1.1.0", {{"a.png", noise(100, 5)}}, "1.0.0");
      auto clients = makeClients(site, 1);
      for (int launch = 0; launch < 10; ++launch) runLaunches(clients, site, limitsFor(spares), {{0.0, 0}});
      served[spares] = account(site.accountFile);
    }
    row("Retry-After 3600 on every answer: requests over 10 launches", num(served[0].requests),
        num(served[1].requests));
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  return 0;
}
