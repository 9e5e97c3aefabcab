// mvsd_generate: fills the game's puzzle file with rated puzzles, or reports on an existing file.
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"
#include "puzzles/PuzzleDatabase.h"
#include "puzzles/PuzzleGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace logic;
using namespace puzzles;

namespace {

struct Candidate {
  PuzzleRecord record;
  int level = -1;
};

// Candidates are numbered; candidate k always comes from the stream seeded with (seed, k), and the
// merge takes them strictly in number order. The file therefore depends on the seed alone: not on
// the number of threads, nor on which thread finished first.
class CandidateWindow {
 public:
  explicit CandidateWindow(std::uint64_t seed) : m_seed(seed), m_slots(kWindow) {}

  // Worker loop: makes and rates candidates until stop() is called.
  void work() {
    while (true) {
      long long k;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || m_next < m_consumed + kWindow; });
        if (m_stop) return;
        k = m_next++;
      }
      Slot made;
      PuzzleGenerator gen(PuzzleGenerator::streamSeed(m_seed, k));
      made.candidate.record.puzzle = gen.next(&made.candidate.record.solution);
      Rating rating = HumanRater::rate(made.candidate.record.puzzle);
      // Every shipped puzzle must be explained to its end by named techniques: one that still needs
      // trial is skipped like a duplicate, which keeps the file a function of the seed.
      made.candidate.level = rating.level > kCrazy ? -1 : rating.level;
      made.ready = true;
      std::lock_guard lock(m_mutex);
      m_slots[k % kWindow] = made;
      m_changed.notify_all();
    }
  }

  // The next candidate in number order, waiting for it if needed.
  Candidate take() {
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[m_consumed % kWindow];
    m_changed.wait(lock, [&] { return slot.ready; });
    slot.ready = false;
    ++m_consumed;
    m_changed.notify_all();
    return slot.candidate;
  }

  void stop() {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_changed.notify_all();
  }

 private:
  struct Slot {
    Candidate candidate;
    bool ready = false;
  };
  // How far the workers may run ahead of the merge.
  static constexpr long long kWindow = 1024;

  std::uint64_t m_seed;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Slot> m_slots;
  long long m_next = 0;
  long long m_consumed = 0;
  bool m_stop = false;
};

std::string key(const Grid& g) { return std::string(g.begin(), g.end()); }

int generate(std::uint64_t seed, int perLevel, int threads, const std::string& out) {
  CandidateWindow window(seed);
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w) workers.emplace_back([&] { window.work(); });

  LevelTables levels;
  std::unordered_set<std::string> seen;
  long long merged = 0;
  auto full = [&] {
    for (const auto& l : levels)
      if (static_cast<int>(l.size()) < perLevel) return false;
    return true;
  };
  auto startTime = std::chrono::steady_clock::now();
  auto lastReport = startTime - std::chrono::seconds(2);
  while (!full()) {
    Candidate c = window.take();
    ++merged;
    if (c.level >= 0 && static_cast<int>(levels[c.level].size()) < perLevel &&
        seen.insert(key(c.record.puzzle)).second)
      levels[c.level].push_back(c.record);
    auto now = std::chrono::steady_clock::now();
    if (now - lastReport > std::chrono::seconds(1) || full()) {
      lastReport = now;
      std::fprintf(stderr, "\r%5.0fs %lld candidates |", std::chrono::duration<double>(now - startTime).count(),
                   merged);
      for (int l = 0; l < kLevelCount; ++l)
        std::fprintf(stderr, " %s %zu/%d", levelName(l), levels[l].size(), perLevel);
      std::fflush(stderr);
    }
  }
  std::fprintf(stderr, "\n");
  window.stop();
  for (auto& t : workers) t.join();
  if (!PuzzleDatabase::write(out, levels)) return 1;
  std::fprintf(stderr, "wrote %s\n", out.c_str());
  return 0;
}

// Rates every puzzle of the file again and prints, per level, how many puzzles needed each technique.
int report(const std::string& path, int threads) {
  LevelTables levels;
  if (!PuzzleDatabase::read(path, levels)) return 1;
  int uses[kLevelCount][kTechniqueCount] = {};
  int minClues[kLevelCount];
  int maxClues[kLevelCount] = {};
  int mismatches = 0;
  std::fill(std::begin(minClues), std::end(minClues), 81);
  for (int l = 0; l < kLevelCount; ++l) {
    std::vector<Rating> ratings(levels[l].size());
    std::atomic<size_t> nextIndex{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (size_t i; (i = nextIndex++) < ratings.size();) ratings[i] = HumanRater::rate(levels[l][i].puzzle);
      });
    }
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < ratings.size(); ++i) {
      mismatches += ratings[i].level != l;
      for (int t = 0; t < kTechniqueCount; ++t) uses[l][t] += ratings[i].uses[t] > 0;
      int clues = static_cast<int>(81 - std::count(levels[l][i].puzzle.begin(), levels[l][i].puzzle.end(), 0));
      minClues[l] = std::min(minClues[l], clues);
      maxClues[l] = std::max(maxClues[l], clues);
    }
  }
  std::printf("| Technique | Level |");
  for (int l = 0; l < kLevelCount; ++l) std::printf(" %s |", levelName(l));
  std::printf("\n|---|---|");
  for (int l = 0; l < kLevelCount; ++l) std::printf("---:|");
  std::printf("\n");
  for (int t = 0; t < kTechniqueCount; ++t) {
    auto tech = static_cast<Technique>(t);
    std::printf("| %s | %s |", techniqueName(tech), levelName(techniqueLevel(tech)));
    for (int l = 0; l < kLevelCount; ++l) std::printf(" %d |", uses[l][t]);
    std::printf("\n");
  }
  std::printf("| Puzzles | |");
  for (int l = 0; l < kLevelCount; ++l) std::printf(" %zu |", levels[l].size());
  std::printf("\n| Clues (min-max) | |");
  for (int l = 0; l < kLevelCount; ++l) std::printf(" %d-%d |", minClues[l], maxClues[l]);
  std::printf("\n");
  if (mismatches) std::fprintf(stderr, "%d puzzles rate differently from their table\n", mismatches);
  return mismatches ? 1 : 0;
}

void usage() {
  std::fprintf(stderr,
               "usage: mvsd_generate [--per-level N] [--seed S] [--threads T] [--out FILE]\n"
               "       mvsd_generate --report FILE [--threads T]\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 20261223;
  int perLevel = 1000;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string out = "mvsd_data.db";
  std::string reportPath;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (!std::strcmp(argv[i], "--per-level") && (v = value())) {
      perLevel = std::atoi(v);
    } else if (!std::strcmp(argv[i], "--seed") && (v = value())) {
      seed = std::strtoull(v, nullptr, 10);
    } else if (!std::strcmp(argv[i], "--threads") && (v = value())) {
      threads = std::max(1, std::atoi(v));
    } else if (!std::strcmp(argv[i], "--out") && (v = value())) {
      out = v;
    } else if (!std::strcmp(argv[i], "--report") && (v = value())) {
      reportPath = v;
    } else {
      usage();
      return 2;
    }
  }
  if (!reportPath.empty()) return report(reportPath, threads);
  if (perLevel <= 0) {
    usage();
    return 2;
  }
  return generate(seed, perLevel, threads, out);
}
