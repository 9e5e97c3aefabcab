// The journal of a commit: written whole before the first move, replayed backwards to undo it.
#include "engine/update/CommitJournal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::atomic<CommitJournal::StepHook> g_hook{nullptr};

// One placement of a commit, with paths relative to the storage folder; kept is "" when nothing
// was at the place.
struct Step {
  std::string staged;
  std::string target;
  std::string kept;
};

// What a journal holds: the folders the commit may make (outermost first) and its steps.
struct Plan {
  std::vector<std::string> folders;
  std::vector<Step> steps;
  bool complete = false;  // every step was placed
};

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Fields are written as "<length>:<bytes>\n", so any name survives, newlines included.
void putField(std::string* out, const std::string& field) {
  *out += std::to_string(field.size()) + ":" + field + "\n";
}

bool getField(std::istream& in, std::string* field) {
  std::size_t length = 0;
  char colon = 0;
  if (!(in >> length) || !in.get(colon) || colon != ':') return false;
  field->assign(length, '\0');
  char newline = 0;
  return in.read(field->data(), static_cast<std::streamsize>(length)) && in.get(newline) && newline == '\n';
}

std::string encode(const Plan& plan) {
  std::string text;
  for (const std::string& folder : plan.folders) {
    putField(&text, "D");
    putField(&text, folder);
  }
  for (const Step& step : plan.steps) {
    putField(&text, "M");
    putField(&text, step.staged);
    putField(&text, step.target);
    putField(&text, step.kept);
  }
  putField(&text, "E");
  return text;
}

// False when the journal is missing or was cut short (then nothing had moved yet).
bool decode(const std::string& path, Plan* plan) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bool planned = false;
  for (std::string tag; getField(in, &tag);) {
    if (tag == "D") {
      std::string folder;
      if (!getField(in, &folder)) return false;
      plan->folders.push_back(folder);
    } else if (tag == "M") {
      Step step;
      if (!getField(in, &step.staged) || !getField(in, &step.target) || !getField(in, &step.kept)) return false;
      plan->steps.push_back(step);
    } else if (tag == "E") {
      planned = true;
    } else if (tag == "C") {
      plan->complete = planned;
    }
  }
  return planned;
}

void undo(const std::string& root, const Plan& plan) {
  for (auto step = plan.steps.rbegin(); step != plan.steps.rend(); ++step) {
    const std::string staged = root + step->staged;
    const std::string target = root + step->target;
    const std::string kept = step->kept.empty() ? "" : root + step->kept;
    // Staged files are checked to be there before the journal is written, so a staged file that
    // is gone was moved to its place: it goes back.
    if (!exists(staged) && exists(target) && std::rename(target.c_str(), staged.c_str()) != 0) {
      log("AssetUpdater: cannot undo the placing of %s: %s", target.c_str(), std::strerror(errno));
    }
    if (kept.empty() || !exists(kept)) continue;
    // Kept by a link, the earlier file is still in place; moved aside, it returns.
    bool ok = exists(target) ? std::remove(kept.c_str()) == 0 : std::rename(kept.c_str(), target.c_str()) == 0;
    if (!ok) log("AssetUpdater: cannot bring back %s: %s", target.c_str(), std::strerror(errno));
  }
  for (auto folder = plan.folders.rbegin(); folder != plan.folders.rend(); ++folder) {
    if (::rmdir((root + *folder).c_str()) != 0 && errno != ENOENT) {
      log("AssetUpdater: cannot remove the folder %s: %s", (root + *folder).c_str(), std::strerror(errno));
    }
  }
}

void dropKept(const std::string& root, const Plan& plan) {
  for (const Step& step : plan.steps) {
    if (!step.kept.empty()) std::remove((root + step.kept).c_str());
  }
}

}  // namespace

void CommitJournal::setStepHook(StepHook hook) { g_hook.store(hook); }

bool CommitJournal::apply(const StorageFolder& storage, const std::string& journal,
                          const std::vector<Move>& moves, std::size_t* failedAt, std::string* error) {
  const std::string& root = storage.root();
  auto relative = [&](const std::string& full) { return full.substr(root.size()); };

  // The plan: every place checked, every earlier file given its kept-aside name, before any change.
  Plan plan;
  std::set<std::string> folders;
  std::set<std::string> placed;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    struct stat st {};
    if (::lstat((root + moves[i].staged).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      *failedAt = i;
      *error = "the staged \"" + moves[i].rel + "\" is missing";
      return false;
    }
    std::vector<std::string> missing;
    const std::string target = storage.plan(moves[i].rel, &missing, error);
    if (target.empty()) {
      *failedAt = i;
      return false;
    }
    for (const std::string& folder : missing) {
      if (folders.insert(folder).second) plan.folders.push_back(relative(folder));
    }
    const bool occupied = exists(target) || placed.count(target) > 0;
    plan.steps.push_back({moves[i].staged, moves[i].rel,
                          occupied ? relative(StorageFolder::temporaryFor(target)) : ""});
    placed.insert(target);
  }
  const std::string journalPath = root + journal;
  // Whole before the first move, so that a killed process cannot leave a move the journal does not
  // know. It is not flushed to the disk: that would flush every staged file with it (on ext4 it
  // doubled the time of an update of 200 small files), and against a power cut the staged files
  // and folders would need flushing too.
  if (!StorageFolder::writeWhole(journalPath, encode(plan), false, error)) {
    *failedAt = moves.size();
    return false;
  }

  const StepHook hook = g_hook.load();
  std::size_t stepNumber = 0;
  auto step = [&] { return hook == nullptr || hook(stepNumber++); };
  auto fail = [&](std::size_t at, const std::string& why) {
    *failedAt = at;
    *error = why;
    undo(root, plan);
    std::remove(journalPath.c_str());
    return false;
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Step& s = plan.steps[i];
    const std::string staged = root + s.staged;
    if (!step()) return fail(i, "stopped before \"" + moves[i].rel + "\"");
    const std::string target = storage.prepare(moves[i].rel, error);
    if (target.empty()) return fail(i, *error);
    if (!s.kept.empty() && exists(target)) {
      // A link keeps the earlier file readable in place until the new one replaces it; where
      // links are refused it is moved aside instead.
      const std::string kept = root + s.kept;
      if (!step()) return fail(i, "stopped before keeping the earlier \"" + moves[i].rel + "\"");
      if (::link(target.c_str(), kept.c_str()) != 0 && std::rename(target.c_str(), kept.c_str()) != 0) {
        return fail(i, "cannot keep the earlier \"" + moves[i].rel + "\": " + std::strerror(errno));
      }
    } else if (s.kept.empty() && exists(target)) {
      return fail(i, "\"" + moves[i].rel + "\" appeared during the commit");
    }
    if (!step()) return fail(i, "stopped before moving \"" + moves[i].rel + "\"");
    if (std::rename(staged.c_str(), target.c_str()) != 0) {
      return fail(i, "cannot move \"" + moves[i].rel + "\" into place: " + std::strerror(errno));
    }
  }
  if (!step()) return fail(moves.size(), "stopped before the end of the commit");
  std::FILE* out = std::fopen(journalPath.c_str(), "ab");
  std::string done;
  putField(&done, "C");
  bool marked = out && std::fwrite(done.data(), 1, done.size(), out) == done.size();
  if (out && std::fclose(out) != 0) marked = false;
  if (!marked) return fail(moves.size(), std::string("cannot finish the commit journal: ") + std::strerror(errno));

  // From here on the commit stands; a crash now is completed at the next start.
  for (const Step& s : plan.steps) {
    if (s.kept.empty()) continue;
    step();
    std::remove((root + s.kept).c_str());
  }
  step();
  std::remove(journalPath.c_str());
  return true;
}

CommitJournal::Recovered CommitJournal::recover(const StorageFolder& storage, const std::string& journal) {
  const std::string journalPath = storage.root() + journal;
  if (!exists(journalPath)) return Recovered::Nothing;
  Plan plan;
  Recovered outcome = Recovered::Undone;
  if (!decode(journalPath, &plan)) {
    log("AssetUpdater: an unreadable commit journal is removed; nothing had moved");
  } else if (plan.complete) {
    log("AssetUpdater: completing an update that was interrupted after its last file was placed");
    dropKept(storage.root(), plan);
    outcome = Recovered::Completed;
  } else {
    log("AssetUpdater: undoing an update that was interrupted while its files were placed");
    undo(storage.root(), plan);
  }
  std::remove(journalPath.c_str());
  return outcome;
}

}  // namespace eng
