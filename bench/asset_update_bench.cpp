// Updates from a loopback server, 200 small assets and one 20 MB asset, each beside the curl
// command line fetching the same files in the same run; and the 200 assets again from a server that
// answers every request 20 ms late, as a distant one does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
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

// The small scenario moves 200 x 4096 = 819,200 bytes in many requests, the large one 20u << 20 =
// 20,971,520 bytes in a single asset. The row labels in main spell these sizes out as text, so a
// change here needs one there too.
constexpr int kSmallAssets = 200;
constexpr std::size_t kSmallBytes = 4096;
constexpr std::size_t kLargeBytes = 20u << 20;
constexpr const char* kDistantDelay = "0.02";

// What the benchmarks need to know about one published update. The server pointer does not own: it
// refers to one of the two file-level servers, which outlive every run.
struct Scenario {
  LoopbackServer* server;
  std::vector<std::string> files;  // relative to the scenario's remote folder, version and manifest first
};

// Temporary folder, set by setUp and ending in a slash, so paths are built by plain appending.
// Both servers are started on it.
std::string root;
LoopbackServer server;         // python3 -m http.server
LoopbackServer distantServer;  // the tests' scripted server, answering late
// Filled by publish before any benchmark runs, then looked up by scenario name. References into it
// stay valid because std::map does not move its elements.
std::map<std::string, Scenario> scenarios;

// Binary mode keeps the bytes exactly as hashed and counted in the manifest. The temporary stream
// closes at the end of its statement, so the content is on its way to disk before the next step.
void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string sha256(const std::string& bytes) { return eng::ContentHash::of(bytes, eng::HashKind::Sha256); }

// Bytes that do not compress, so neither side profits from the content.
std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  // Each 32-bit draw is cut to its low byte. A given seed yields the same bytes in every run, so
  // results can be compared between runs.
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// One published update: remote/<name>/ holds the version file, the manifest and the assets, and
// packaged/<name>/ the local manifest of version 1.0.0 that names none of them.
void publish(const std::string& name, const std::vector<std::pair<std::string, std::string>>& assets,
             LoopbackServer& from) {
  std::string remote = root + "remote/" + name + "/";
  // The same folder as remote, seen through the server: one string is for writing the files, the
  // other for the URLs inside the manifests.
  std::string base = from.url("remote/" + name + "/");
  std::string list;
  Scenario scenario{&from, {"version.manifest", "project.manifest"}};
  for (const auto& [path, bytes] : assets) {
    writeFile(remote + "assets/" + path, bytes);
    // The separator goes before every entry but the first, since JSON allows no trailing comma.
    if (!list.empty()) list += ",\n";
    list += "    \"" + path + "\": {\"path\": \"" + path + "\", \"sha256\": \"" + sha256(bytes) +
            "\", \"size\": " + std::to_string(bytes.size()) + "}";
    scenario.files.push_back("assets/" + path);
  }
  // Reads base and list by reference, so it may be called only after the loop above has completed
  // the list. Both versions carry the same remote URLs; the packaged one gets an empty assets
  // object.
  auto manifest = [&](const std::string& version, bool withAssets) {
    return "{\n  \"version\": \"" + version + "\",\n  \"remoteVersionUrl\": \"" + base +
           "version.manifest\",\n  \"remoteManifestUrl\": \"" + base + "project.manifest\",\n" +
           "  \"packageUrl\": \"" + base + "assets/\",\n  \"assets\": {\n" + (withAssets ? list : "") +
           "\n  }\n}\n";
  };
  writeFile(remote + "version.manifest", "{\"version\": \"2.0.0\"}");
  writeFile(remote + "project.manifest", manifest("2.0.0", true));
  // BM_Updater puts packaged/<name>/ on the search path and asks for the rest of this path, so the
  // two must stay in step.
  writeFile(root + "packaged/" + name + "/Manifests/update1/project.manifest", manifest("1.0.0", false));
  scenarios[name] = scenario;
}

// The order matters: the folder must exist before the servers are started on it, and the servers
// must run before publish writes their URLs into the manifests.
bool setUp() {
  std::string pattern = (fs::temp_directory_path() / "asset-update-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  root = pattern + "/";
  if (!server.startPlain(root) ||
      !distantServer.startScripted(std::string(SUDOKU_SOURCE_DIR) + "/tests/engine/update/update_server.py",
                                   root, "/dev/null", {"--delay", kDistantDelay})) {
    std::fprintf(stderr, "asset_update_bench: the loopback servers did not start\n");
    return false;
  }
  std::vector<std::pair<std::string, std::string>> small;
  for (int i = 0; i < kSmallAssets; ++i) {
    // Seeds run from 1000 to 1199, one per asset, so the files differ from each other.
    small.emplace_back("small/s" + std::to_string(i) + ".bin", noise(kSmallBytes, 1000u + i));
  }
  publish("small", small, server);
  publish("large", {{"large.bin", noise(kLargeBytes, 7)}}, server);
  // The very same assets as "small", published from the delayed server.
  publish("distant", small, distantServer);
  eng::Log::setQuiet(true);
  eng::Files::shared().setWritableFolder(root + "writable/");
  return true;
}

// Stops the servers before deleting the folder they serve. The error_code overload keeps a failed
// removal from throwing.
void tearDown() {
  server.stop();
  distantServer.stop();
  std::error_code ec;
  fs::remove_all(root, ec);
}

// One whole update through the asset updater, from the version check to the update-finished event.
void BM_Updater(benchmark::State& state, const std::string& name) {
  std::string storage = root + "writable/cache-" + name + "/";
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Emptied outside the timing, so that no iteration finds files downloaded by the one before.
    fs::remove_all(storage, ec);
    // All scenarios use the same relative manifest name; the search path decides whose packaged
    // manifest it finds.
    eng::Files::shared().setSearchPaths({root + "packaged/" + name + "/"});
    state.ResumeTiming();

    eng::AssetUpdater* updater = eng::AssetUpdater::create("Manifests/update1/project.manifest", storage);
    bool finished = false, failed = false;
    // The handler writes to this iteration's two local flags through references. Being already up
    // to date counts as a failure here, because then nothing would have been transferred.
    eng::SignalListener* listener =
        eng::UpdateEventListener::create(updater, [&](const eng::UpdateEvent& e) {
          if (e.code == eng::UpdateEventCode::UpdateFinished) finished = true;
          if (e.code == eng::UpdateEventCode::UpdateFailed ||
              e.code == eng::UpdateEventCode::ManifestDownloadFailed ||
              e.code == eng::UpdateEventCode::ManifestParseFailed ||
              e.code == eng::UpdateEventCode::AlreadyUpToDate) {
            failed = true;
          }
        });
    // Registered before update() starts, so that no event can come too early to be heard.
    eng::InputRouter::shared().addWithPriority(listener, 1);
    updater->update();
    // The game sees events once a frame; a short poll keeps the measure about the transfers.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Ends on success, on failure or after 120 seconds. The second look at the flags skips the
    // last sleep, which would otherwise add 200 microseconds to the measured time.
    while (!finished && !failed && std::chrono::steady_clock::now() < deadline) {
      eng::InputRouter::shared().deliverSignals();
      if (!finished && !failed) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Must happen before the iteration ends, as the handler refers to flags that go out of scope
    // with it.
    eng::InputRouter::shared().remove(listener);
    eng::ReleasePool::shared().drain();
    // Covers both a reported failure and the deadline. SkipWithError does not leave the loop,
    // hence the break.
    if (!finished) {
      state.SkipWithError("the update did not finish");
      break;
    }
  }
  const Scenario& s = scenarios[name];
  state.counters["files"] = static_cast<double>(s.files.size());
}

// The same files fetched by the curl command line, one URL after another or four at a time.
void BM_Curl(benchmark::State& state, const std::string& name, bool parallel) {
  const Scenario& s = scenarios[name];
  std::string out = root + "curl-" + name + "/";
  // The serial and parallel variants have separate config files but share the output folder, which
  // is emptied before each pass.
  std::string config = root + "curl-" + name + (parallel ? "-parallel" : "") + ".conf";
  {
    // The inner block closes the stream, so the whole config is written out before curl reads it.
    std::ofstream c(config);
    for (const std::string& f : s.files) {
      c << "url = \"" << s.server->url("remote/" + name + "/" + f) << "\"\n";
      c << "output = \"" << out << f << "\"\n";
    }
  }
  // --fail turns an HTTP error into a non-zero exit code, which the loop checks; --create-dirs is
  // needed because the output folder is deleted before each pass.
  std::string cmd = "curl --silent --no-progress-meter --show-error --fail --create-dirs " +
                    std::string(parallel ? "--parallel --parallel-immediate --parallel-max 4 " : "") + "-K '" + config + "'";
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(out, ec);
    state.ResumeTiming();
    // The measured time includes starting the shell and the curl process, not just the transfers.
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(s.files.size());
}

// Keeps the mean real time of each run for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Skips failed runs and aggregates such as means or deviations. The key is the registered name,
  // for example "updater/small", and the value is in milliseconds because each benchmark is
  // registered with that unit. With repetitions the last one stays.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      millis[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> millis;
};

}  // namespace

int main(int argc, char** argv) {
  eng::UpdateModule::setPath(SUDOKU_UPDATE_MODULE_BUILT);
  benchmark::Initialize(&argc, argv);
  if (!setUp()) return 1;
  for (const char* name : {"small", "large", "distant"}) {
    // Captured by value below, since the lambdas run later, in RunSpecifiedBenchmarks, when this
    // loop's variables are gone. Real time is used because curl works in another process, whose
    // CPU time would not be counted here.
    std::string n = name;
    benchmark::RegisterBenchmark(("updater/" + n).c_str(), [n](benchmark::State& s) { BM_Updater(s, n); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    benchmark::RegisterBenchmark(("curl/" + n).c_str(), [n](benchmark::State& s) { BM_Curl(s, n, false); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    benchmark::RegisterBenchmark(("curl-parallel/" + n).c_str(),
                                 [n](benchmark::State& s) { BM_Curl(s, n, true); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
  }
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  tearDown();

  // A benchmark that failed or was filtered out has no entry and yields -1; the table then prints
  // 0.00 for a ratio whose curl time is missing.
  auto get = [&](const std::string& k) {
    auto it = reporter.millis.find(k);
    return it == reporter.millis.end() ? -1.0 : it->second;
  };
  std::printf("\n%-34s %11s %9s %13s %13s %16s\n", "update", "updater ms", "curl ms", "curl -Z 4 ms",
              "updater/curl", "updater/curl -Z");
  // Matched by position to the names in the loop below, so both lists must keep the same order.
  const char* labels[] = {"200 assets of 4 KiB (+2 manifests)", "1 asset of 20 MiB (+2 manifests)",
                          "200 assets, server 20 ms late"};
  int i = 0;
  for (const char* name : {"small", "large", "distant"}) {
    // A ratio above 1 means the updater was slower: 300 ms against 200 ms prints 1.50.
    double u = get(std::string("updater/") + name), c = get(std::string("curl/") + name),
           p = get(std::string("curl-parallel/") + name);
    std::printf("%-34s %11.1f %9.1f %13.1f %13.2f %16.2f\n", labels[i++], u, c, p, c > 0 ? u / c : 0.0,
                p > 0 ? u / p : 0.0);
  }
  std::printf("(the updater also checks a SHA-256 per asset and renames each file into place; curl "
              "only writes)\n");
  benchmark::Shutdown();
  return 0;
}
