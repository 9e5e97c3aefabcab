// An update applies whole: nothing of it is in the file search until every asset is in, what came
// in whole waits across tries and launches, and a commit that fails or is killed half-way is undone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>

#include "UpdaterFixture.h"
#include "engine/update/CommitJournal.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;
using Tree = std::map<std::string, std::string>;

constexpr eng::UpdateLimits kShortDeadline{1.5, 1024, 60, 100 * 1024};

// An earlier update (1.0.5) is in the storage folder over the packaged 1.0.0; the server has 1.1.0,
// which replaces a.txt and the saved manifest, adds c.txt in new folders and unpacks an archive.
class WholeUpdate : public UpdaterFixture {
 public:
  std::vector<TestAsset> version110() {
    // Made once: libzip stamps entries with the time, and the archive must stay the same.
    if (pack_.empty()) pack_ = zipOf({{"p/one.txt", "one"}, {"p/two.txt", "two"}}, root_ + "scratch.zip");
    return {{"a", "a.txt", "new a"},
            {"b", "b.txt", "same b"},
            {"c", "img/deep/c.txt", "brand new c"},
            {"pack", "pack.zip", pack_, false, /*compressed=*/true}};
  }

  void arrangeEarlierUpdate(const std::vector<std::string>& serverOptions = {}) {
    if (base_.empty()) startServer(serverOptions);
    writeLocal("1.0.0", {{"a", "a.txt", "old a"}, {"b", "b.txt", "same b"}});
    std::error_code ec;
    fs::remove_all(storage_, ec);
    writeFile(storage_ + "project.manifest",
              manifestJson("1.0.5", {{"a", "a.txt", "a 1.0.5"}, {"b", "b.txt", "same b"}}).dump());
    writeFile(storage_ + "a.txt", "a 1.0.5");
    publish("1.1.0", version110());
  }

  // The storage folder once 1.1.0 is in.
  Tree after() const {
    return {{"a.txt", "new a"},         {"img/", ""},   {"img/deep/", ""},       {"img/deep/c.txt", "brand new c"},
            {"p/", ""},                 {"p/one.txt", "one"}, {"p/two.txt", "two"},
            {"project.manifest", readFile(remote_ + "project.manifest")}};
  }

  // The asset paths requested since the first `from` requests, sorted.
  std::vector<std::string> assetRequestsSince(std::size_t from) const {
    auto all = requests();
    std::vector<std::string> assets;
    for (std::size_t i = from; i < all.size(); ++i) {
      if (all[i].rfind("/assets/", 0) == 0) assets.push_back(all[i]);
    }
    std::sort(assets.begin(), assets.end());
    return assets;
  }

  std::string pack_;
};

// ---- resuming across launches ----

struct ResumeCase {
  const char* name;
  std::vector<std::string> serverOptions;
  bool shortDeadline;                             // the first launch runs out of time
  std::function<void(WholeUpdate&)> meanwhile;    // what the server changes before the second launch
  std::vector<std::string> fetchedAgain;          // what the second launch downloads
  Tree changes;                                   // how its storage folder differs from after()
};

const ResumeCase kResumeCases[] = {
    {"AfterAnAssetFailed", {"--fail", "/assets/img/deep/c.txt=1"}, false, nullptr,
     {"/assets/img/deep/c.txt"}, {}},
    {"AfterTheDeadlineCutADownloadOff", {"--trickle-first", "/assets/img/deep/c.txt=1"}, true, nullptr,
     {"/assets/img/deep/c.txt"}, {}},
    {"WhenTheServerChangedAnAssetButNotTheVersion", {"--fail", "/assets/img/deep/c.txt=1"}, false,
     [](WholeUpdate& f) {
       auto assets = f.version110();
       assets[0].content = "fixed a";
       f.publish("1.1.0", assets);
     },
     {"/assets/a.txt", "/assets/img/deep/c.txt"}, {{"a.txt", "fixed a"}}},
    {"WhenANewerVersionWasPublishedMeanwhile", {"--fail", "/assets/img/deep/c.txt=1"}, false,
     [](WholeUpdate& f) {
       auto assets = f.version110();
       assets[0].content = "a 1.2.0";
       f.publish("1.2.0", assets);
     },
     {"/assets/a.txt", "/assets/img/deep/c.txt", "/assets/pack.zip"}, {{"a.txt", "a 1.2.0"}}},
};

class ResumeTest : public WholeUpdate, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, TheNextLaunchFetchesOnlyWhatIsNotStagedAndAppliesItAllAtOnce) {
  const ResumeCase& c = GetParam();
  arrangeEarlierUpdate(c.serverOptions);
  const Tree before = treeOf(storage_);
  makeUpdater();
  if (c.shortDeadline) updater_->setLimits(kShortDeadline);
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal(15));
  ASSERT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
  EXPECT_EQ(updater_->deadlinePassed(), c.shortDeadline);
  EXPECT_EQ(treeOf(storage_), before);
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "a 1.0.5");
  EXPECT_EQ(eng::Files::shared().fullPath("p/one.txt"), "");
  releaseUpdater();

  if (c.meanwhile) c.meanwhile(*this);
  const std::size_t from = requests().size();
  events_.clear();
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  EXPECT_EQ(assetRequestsSince(from), c.fetchedAgain);
  Tree expected = after();
  for (const auto& [rel, bytes] : c.changes) expected[rel] = bytes;
  EXPECT_EQ(treeOf(storage_), expected);
  EXPECT_FALSE(fs::exists(storage_ + eng::StagedFiles::kFolderName));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeTest, ::testing::ValuesIn(kResumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a commit that cannot go through ----

TEST_F(WholeUpdate, AClashBetweenTwoAssetsFoundDuringTheCommitUndoesEveryPlacement) {
  startServer();
  writeLocal("1.0.0", {});
  writeFile(storage_ + "z.txt", "earlier z");
  const Tree before = treeOf(storage_);
  // Each passes its own checks; placed in id order, "3" finds the file "a" on the way to "a/b"
  // after "1" made a folder and placed a file, "2" placed one, and "3" itself replaced z.txt.
  publish("1.1.0", {{"1", "n/one.txt", "one"},
                    {"2", "a", "file a"},
                    {"3", "pack.zip", zipOf({{"z.txt", "new z"}, {"a/b", "b"}}, root_ + "scratch.zip"), false,
                     /*compressed=*/true}});
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
  EXPECT_EQ(idsOf(events_, Code::AssetError), std::vector<std::string>{"3"});
  EXPECT_EQ(treeOf(storage_), before);
  EXPECT_TRUE(leftovers(storage_).empty());
  EXPECT_EQ(eng::Files::shared().readText("z.txt"), "earlier z");
  // The others wait for the one that failed.
  EXPECT_EQ(stagedOf(storage_), (Tree{{"n/one.txt", "one"}, {"a", "file a"}}));
}

std::atomic<long> g_failingStep{-1};

bool failAtChosenStep(std::size_t step) { return static_cast<long>(step) != g_failingStep.load(); }

TEST_F(WholeUpdate, AStepThatFailsAnywhereInTheCommitLeavesTheStorageAsItWasAndTheRetryCompletesIt) {
  struct HookReset {
    ~HookReset() { eng::CommitJournal::setStepHook(nullptr); }
  } reset;
  int failures = 0;
  for (long step = 0; step < 100; ++step) {
    SCOPED_TRACE("failing step " + std::to_string(step));
    arrangeEarlierUpdate();
    const Tree before = treeOf(storage_);
    g_failingStep = step;
    eng::CommitJournal::setStepHook(failAtChosenStep);
    events_.clear();
    makeUpdater()->update();
    ASSERT_TRUE(pumpUntilFinal());
    // Steps after the last file is placed only tidy up, so a failure there is no failure.
    if (finalsOf(events_) == std::vector<Code>{Code::UpdateFinished}) break;
    ++failures;
    ASSERT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
    EXPECT_EQ(treeOf(storage_), before);
    EXPECT_TRUE(leftovers(storage_).empty());

    eng::CommitJournal::setStepHook(nullptr);
    const std::size_t from = events_.size();
    updater_->retryFailed();
    ASSERT_TRUE(pumpUntilFinal());
    EXPECT_EQ(finalsOf(since(from)), std::vector<Code>{Code::UpdateFinished});
    EXPECT_EQ(treeOf(storage_), after());
    releaseUpdater();
  }
  // Four files and the manifest: at least a step before each.
  EXPECT_GE(failures, 5);
}

// ---- a commit killed half-way ----

std::atomic<long> g_killingStep{-1};

bool killAtChosenStep(std::size_t step) {
  if (static_cast<long>(step) == g_killingStep.load()) ::raise(SIGKILL);
  return true;
}

TEST_F(WholeUpdate, AProcessKilledAnywhereInTheCommitLeavesTheOldVersionOrTheNewOneAndNeverAMix) {
  int undone = 0;
  int completed = 0;
  int mixed = 0;
  for (long step = 0; step < 100; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    arrangeEarlierUpdate();
    const Tree before = treeOf(storage_);
    // No thread of an earlier updater may be running when the process forks.
    releaseUpdater();
    eng::ReleasePool::shared().drain();
    const pid_t child = fork();
    if (child == 0) {
      g_killingStep = step;
      eng::CommitJournal::setStepHook(killAtChosenStep);
      makeUpdater()->update();
      _exit(pumpUntilFinal() && events_.back().code == Code::UpdateFinished ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the update in the child failed";
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const Tree killed = treeOf(storage_);
    if (killed != before && killed != after()) ++mixed;

    // The next launch settles the commit before anything reads the storage folder.
    const std::size_t from = requests().size();
    events_.clear();
    makeUpdater();
    const Tree settled = treeOf(storage_);
    ASSERT_TRUE(settled == before || settled == after());
    EXPECT_TRUE(leftovers(storage_).empty());
    updater_->update();
    ASSERT_TRUE(pumpUntilFinal());
    if (settled == before) {
      ++undone;
      EXPECT_EQ(completed, 0) << "an undone commit after a completed one";
      // Undone, every file went back to the staging area: nothing is downloaded again.
      EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
      EXPECT_TRUE(assetRequestsSince(from).empty());
    } else {
      ++completed;
      EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::AlreadyUpToDate});
    }
    EXPECT_EQ(treeOf(storage_), after());
    releaseUpdater();
  }
  // Killed before each of the four files and the manifest, and once the last was placed; most
  // kills left a mix in the storage folder that the next launch had to settle.
  EXPECT_GE(undone, 5);
  EXPECT_GE(completed, 1);
  EXPECT_GE(mixed, 5);
}

}  // namespace
}  // namespace updtest
