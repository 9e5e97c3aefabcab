// The journal of a commit: written whole before the first move, replayed backwards to undo it.
#include "engine/update/CommitJournal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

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

// Reads one field at *at of text; false when it is not "<length>:<bytes>\n" within the text.
bool getField(const std::string& text, std::size_t* at, std::string* field) {
  std::size_t length = 0;
  std::size_t i = *at;
  const std::size_t digitsFrom = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digitsFrom < 10) {
    length = length * 10 + static_cast<std::size_t>(text[i] - '0');
    ++i;
  }
  if (i == digitsFrom || i >= text.size() || text[i] != ':') return false;
  ++i;
  // A length the rest of the journal cannot hold is damage, never a size to allocate.
  if (length > text.size() - i || text.size() - i - length < 1 || text[i + length] != '\n') return false;
  field->assign(text, i, length);
  *at = i + length + 1;
  return true;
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

// A path of the journal: a plain relative path inside the storage folder ("" only where allowed).
bool safeField(const std::string& rel, bool mayBeEmpty) {
  return (mayBeEmpty && rel.empty()) || StorageFolder::isSafeRelative(rel);
}

// False, with the reason, when the journal cannot be read, was cut short (then nothing had moved
// yet), is damaged, or names a path outside the storage folder.
bool decode(const std::string& path, Plan* plan, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "it cannot be read";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  bool planned = false;
  for (std::string tag; at < text.size();) {
    if (!getField(text, &at, &tag)) {
      *why = "it is damaged";
      return false;
    }
    if (tag == "D" && !planned) {
      std::string folder;
      if (!getField(text, &at, &folder) || !safeField(folder, false)) {
        *why = "a folder it names is damaged or outside the storage folder";
        return false;
      }
      plan->folders.push_back(folder);
    } else if (tag == "M" && !planned) {
      Step step;
      if (!getField(text, &at, &step.staged) || !getField(text, &at, &step.target) ||
          !getField(text, &at, &step.kept) || !safeField(step.staged, false) || !safeField(step.target, false) ||
          !safeField(step.kept, true)) {
        *why = "a move it names is damaged or outside the storage folder";
        return false;
      }
      plan->steps.push_back(step);
    } else if (tag == "E" && !planned) {
      planned = true;
    } else if (tag == "C" && planned) {
      plan->complete = true;
    } else {
      *why = "it holds a field of no journal";
      return false;
    }
  }
  if (!planned) *why = "it was cut short";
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
  std::string why;
  bool readable = decode(journalPath, &plan, &why);
  // By the file system too: no path may reach outside the folder through a link on its way.
  auto confined = [&storage](const std::string& rel) {
    std::string full = storage.root();
    for (std::size_t start = 0; !rel.empty();) {
      const std::size_t end = rel.find('/', start);
      full += rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
      struct stat st {};
      if (::lstat(full.c_str(), &st) != 0) return true;  // nothing further down exists to lead anywhere
      if (S_ISLNK(st.st_mode)) return false;
      if (end == std::string::npos) return true;
      full += '/';
      start = end + 1;
    }
    return true;
  };
  for (std::size_t i = 0; readable && i < plan.folders.size(); ++i) readable = confined(plan.folders[i]);
  for (std::size_t i = 0; readable && i < plan.steps.size(); ++i) {
    const Step& step = plan.steps[i];
    readable = confined(step.staged) && confined(step.target) && confined(step.kept);
  }
  if (!readable && why.empty()) why = "a path it names leads outside the storage folder";
  if (!readable) {
    // Written whole before the first move, a journal that does not read is damage from outside:
    // nothing it names is touched.
    log("AssetUpdater: the commit journal is discarded, with the staging area: %s", why.c_str());
    outcome = Recovered::Discarded;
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
