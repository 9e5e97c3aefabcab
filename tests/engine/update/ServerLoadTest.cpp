// What an update costs the server: checks answered "not modified", downloads that go on where they
// were cut off, retries spread out, and a server that asks to be left alone for a while.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "UpdaterFixture.h"
#include "engine/update/RetryBackoff.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;

// One answer of the server, as its account file tells it.
struct Answer {
  // The fields stand in the order in which a line of the account file gives them, separated by
  // blanks.
  std::string path;
  int status = 0;
  long bytes = 0;
};

class ServerLoadTest : public UpdaterFixture {
 public:
  // Has to run before answers() is of use, since it sets the account file's path and passes the
  // same path to the server.
  void start(std::vector<std::string> options = {}) {
    account_ = root_ + "account.log";
    options.insert(options.end(), {"--account", account_});
    startServer(options);
  }

  // Reads the whole file afresh on each call, so a count taken before a step and one taken after
  // it show how many requests the step made. The answers of all launches of a test add up here.
  std::vector<Answer> answers() const {
    std::vector<Answer> all;
    std::ifstream in(account_);
    for (std::string line; std::getline(in, line);) {
      Answer a;
      std::istringstream(line) >> a.path >> a.status >> a.bytes;
      all.push_back(a);
    }
    return all;
  }
  std::vector<Answer> answersTo(const std::string& path) const {
    std::vector<Answer> some;
    for (const Answer& a : answers()) {
      if (a.path == path) some.push_back(a);
    }
    return some;
  }

  // Runs one launch's update to its final event and returns that event.
  UpdateEvent launch(const eng::UpdateLimits& limits = quick()) {
    // Events of the launch before are dropped, so events_ tells of this launch only. The limits go
    // in before update() starts the work.
    events_.clear();
    makeUpdater()->setLimits(limits);
    updater_->update();
    EXPECT_TRUE(pumpUntilFinal());
    // Without events back() would be undefined. Progress is a code that no test here expects as an
    // ending, so the caller's comparison fails instead.
    return events_.empty() ? UpdateEvent{Code::Progress, "", ""} : events_.back();
  }

  // The game's limits with retries at once, so that tests do not wait for the backoff.
  static eng::UpdateLimits quick() {
    eng::UpdateLimits limits;
    limits.retryBaseSeconds = 0;
    return limits;
  }

  std::string stateFile() const { return storage_ + eng::UpdateState::kFolderName + "/state.json"; }

  std::string account_;
};

// The first launch has no validators to send and gets the file with 200. The three relaunches send
// what was kept and get 304 each. A changed file must then come through as 200, or players would
// stay on the old version.
TEST_F(ServerLoadTest, AnUnchangedVersionFileIsAnsweredNotModifiedAndAChangedOneIsFetched) {
  start();
  writeLocal("1.0.0", {{"a", "a.txt", "old a"}});
  publish("1.0.0", {{"a", "a.txt", "old a"}});
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  for (int relaunch = 0; relaunch < 3; ++relaunch) EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  std::vector<int> statuses;
  for (const Answer& a : answersTo("/version.manifest")) statuses.push_back(a.status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 304, 304, 304}));

  publish("1.1.0", {{"a", "a.txt", "new a"}});
  EXPECT_EQ(launch().code, Code::UpdateFinished);
  EXPECT_EQ(answersTo("/version.manifest").back().status, 200);
  EXPECT_EQ(eng::Files::shared().readText("a.txt"), "new a");
}

// b.txt fails in both launches, so the update is never committed and the second launch has to go
// on from what the first one left: the staged asset "a" and the kept manifest.
TEST_F(ServerLoadTest, AManifestAnsweredNotModifiedIsReadFromTheCopyKeptWithItsValidators) {
  start({"--fail", "/assets/b.txt=-1"});
  writeLocal("1.0.0", {{"a", "a.txt", "old a"}});
  publish("1.1.0", {{"a", "a.txt", "new a"}, {"b", "b.txt", "new b"}});
  EXPECT_EQ(launch().code, Code::UpdateFailed);
  EXPECT_EQ(launch().code, Code::UpdateFailed);
  const auto manifest = answersTo("/project.manifest");
  ASSERT_EQ(manifest.size(), 2u);
  EXPECT_EQ(manifest[1].status, 304);
  // The second launch knew the assets from the kept copy: "a" stayed staged, "b" was asked again.
  EXPECT_EQ(idsOf(events_, Code::AssetError), std::vector<std::string>{"b"});
  EXPECT_EQ(answersTo("/assets/a.txt").size(), 1u);
  EXPECT_EQ(answersTo("/assets/b.txt").size(), 2u);
}

TEST_F(ServerLoadTest, ADownloadCutAtAnOddOffsetGoesOnFromThereAtTheNextLaunch) {
  // The fixed seed gives the same bytes in every run. Random content matters: a part joined at the
  // wrong offset would go unnoticed in a file made of one repeated byte.
  const std::string big = [] {
    std::string s(100001, '\0');
    std::mt19937 random(7);
    for (char& c : s) c = static_cast<char>(random());
    return s;
  }();
  start({"--cut-first", "/assets/big.bin=33333"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"big", "big.bin", big}});
  EXPECT_EQ(launch().code, Code::UpdateFailed);
  // The cut part must not show up under the asset's real name, where the game's file search would
  // find it.
  EXPECT_FALSE(fs::exists(storage_ + "big.bin"));
  EXPECT_EQ(launch().code, Code::UpdateFinished);
  EXPECT_EQ(readFile(storage_ + "big.bin"), big);
  const auto tries = answersTo("/assets/big.bin");
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_EQ(tries[1].status, 206);
  // The rest is 100001 - 33333 = 66668 bytes, and 1000 more are allowed. A second full download of
  // 100001 bytes would exceed the limit of 67668.
  EXPECT_LT(tries[1].bytes, 100001 - 33333 + 1000) << "the second launch fetched more than the rest";
  EXPECT_FALSE(fs::exists(storage_ + eng::UpdateState::kFolderName + "/partial")) << "the part outlived the commit";
}

// A part whose validators no longer match, or whose range the server refuses, never reaches the
// file: the whole file is fetched instead, in the same launch.
struct StalePart {
  const char* name;
  std::string bytes;  // what the part holds
  bool sameETag;      // its record names the file's current ETag
  int status;         // the server's answer to the ranged request
};

class StalePartTest : public ServerLoadTest, public ::testing::WithParamInterface<StalePart> {};

// Plants a part and its record in the storage by hand, as if an earlier launch had been cut off,
// and then runs a single launch.
TEST_P(StalePartTest, IsReplacedByTheWholeFile) {
  const StalePart& p = GetParam();
  const std::string content(5000, 'c');
  start();
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"c", "c.bin", content}});
  const std::string hash = sha256Of(content);
  // The key depends on the asset's id and its hash. The part lies under the key itself and its
  // record beside it under the key with ".json" added, so both names must come from the same key.
  const std::string key = eng::UpdateState::partialKey("c", hash);
  const std::string folder = storage_ + eng::UpdateState::kFolderName + "/partial/";
  writeFile(folder + key, p.bytes);
  // The loopback server's ETag is the start of the content's SHA-256.
  const std::string current = "\"" + hash.substr(0, 20) + "\"";
  nlohmann::json record{{"etag", p.sameETag ? current : std::string("\"an-older-file\"")},
                        {"lastModified", ""}};
  writeFile(folder + key + ".json", record.dump());

  EXPECT_EQ(launch().code, Code::UpdateFinished);
  EXPECT_EQ(readFile(storage_ + "c.bin"), content);
  const auto tries = answersTo("/assets/c.bin");
  ASSERT_FALSE(tries.empty());
  // When the ETag is out of date, the ranged request is itself answered with the whole file, and
  // front and back may be the same 200. When the part is too long, the 416 comes first and a new
  // request without the part brings the 200.
  EXPECT_EQ(tries.front().status, p.status);
  EXPECT_EQ(tries.back().status, 200);
}

// The 'x' bytes would be visible in the result if any were kept. The 6000 'c' bytes match the
// 5000-byte file in every letter, so only the length gives that part away.
INSTANTIATE_TEST_SUITE_P(
    Cases, StalePartTest,
    ::testing::Values(StalePart{"FileChangedSinceThePart", std::string(1234, 'x'), false, 200},
                      StalePart{"PartLongerThanTheFile", std::string(6000, 'c'), true, 416}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound after n retries is 0.5 doubled n times, at most 8: 0.5, 1, 2, 4, 8 and then 8 for
// good. The case n = 100 makes sure that a long row of retries neither overflows nor leaves the
// cap.
TEST(RetryBackoff, DrawsEachPauseBetweenZeroAndADoublingCappedBound) {
  struct Case {
    int n;
    double bound;
  };
  eng::RetryBackoff backoff(0.5, 8, 42);
  for (const Case c : {Case{0, 0.5}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 8}, Case{5, 8}, Case{100, 8}}) {
    SCOPED_TRACE("after " + std::to_string(c.n) + " retries");
    EXPECT_DOUBLE_EQ(backoff.bound(c.n), c.bound);
    // Both start at the wrong end, so the first draw already pulls them in. With the bound 8, the
    // 2000 draws must reach below 0.4 and above 7.6; an even spread misses either end with a
    // chance of 0.95 to the power 2000, practically never.
    double low = c.bound, high = 0;
    for (int i = 0; i < 2000; ++i) {
      const double pause = backoff.draw(c.n);
      ASSERT_GE(pause, 0);
      ASSERT_LE(pause, c.bound);
      low = std::min(low, pause);
      high = std::max(high, pause);
    }
    // Full jitter: the draws cover the whole range, not a point near its top.
    EXPECT_LT(low, 0.05 * c.bound);
    EXPECT_GT(high, 0.95 * c.bound);
  }
}

// A fixed seed makes pauses repeatable, which the retry test below builds on. Different seeds must
// part ways, or clients that failed together would come back together.
TEST(RetryBackoff, TheSameSeedDrawsTheSamePausesAndAnotherSeedOthers) {
  eng::RetryBackoff a(0.5, 8, 1), b(0.5, 8, 1), c(0.5, 8, 2);
  std::vector<double> fromA, fromB, fromC;
  for (int n = 0; n < 5; ++n) {
    fromA.push_back(a.draw(n));
    fromB.push_back(b.draw(n));
    fromC.push_back(c.draw(n));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
}

TEST_F(ServerLoadTest, RetriesWaitTheirDrawnPauseWithinTheDeadline) {
  start({"--fail", "/assets/b.txt=-1"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"b", "b.txt", "new b"}});
  eng::UpdateLimits limits;
  limits.retryBaseSeconds = 0.2;
  limits.retrySeed = 9;
  limits.deadlineSeconds = 1.5;
  makeUpdater()->setLimits(limits);
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal());
  // A twin of the updater's own backoff, with the same base and seed, foretells each pause. The
  // cap of 8 plays no part, as the largest bound here is 0.2 * 32 = 6.4.
  eng::RetryBackoff expected(0.2, 8, 9);
  double waited = 0;
  // One draw for each retry keeps the twin in step with the updater; an extra or a missing draw
  // would shift every later comparison. The limit of six ends the loop should the deadline never
  // pass.
  for (int n = 0; !updater_->deadlinePassed() && n < 6; ++n) {
    const auto before = std::chrono::steady_clock::now();
    updater_->retryFailed();
    ASSERT_TRUE(pumpUntilFinal());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    const double pause = expected.draw(n);
    waited += pause;
    // The pump adds its own 0.2 s after the final event.
    if (!updater_->deadlinePassed()) {
      // Checked only while the deadline is still ahead, because a retry that runs into it need not
      // wait its full pause.
      EXPECT_GE(took, pause) << "retry " << n;
    }
  }
  EXPECT_TRUE(updater_->deadlinePassed()) << "the pauses add up past the deadline; waited " << waited;
  EXPECT_EQ(events_.back().code, Code::UpdateFailed);
}

// The server gives every path a Retry-After of an hour. The first launch makes the one request;
// the next five are new updaters that know of the hold-off only through the state file, and must
// end without asking.
TEST_F(ServerLoadTest, RetryAfterHoldsChecksOffAcrossLaunchesAndEndsTheUpdateAtOnce) {
  start({"--retry-after", "*=3600"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"b", "b.txt", "new b"}});
  EXPECT_EQ(launch().code, Code::ManifestDownloadFailed);
  EXPECT_TRUE(updater_->laterRequested());
  for (int relaunch = 0; relaunch < 5; ++relaunch) {
    const UpdateEvent last = launch();
    EXPECT_EQ(last.code, Code::ManifestDownloadFailed);
    EXPECT_NE(last.message.find("asked not to be asked again"), std::string::npos) << last.message;
    EXPECT_TRUE(updater_->laterRequested());
  }
  EXPECT_EQ(answers().size(), 1u) << "a held-off launch asked the server";
  const auto state = nlohmann::json::parse(readFile(stateFile()));
  const std::int64_t now = eng::UpdateState::wallClock();
  // The stored time was set at the first launch and the clock is read after the last, so the two
  // differ by the time the relaunches took. The 30 seconds leave room for that.
  EXPECT_NEAR(static_cast<double>(state["notBefore"].get<std::int64_t>()), double(now + 3600), 30.0);
}

// Here the version file and the manifest arrive normally and only the asset is put off. The count
// of answers taken before retryFailed() must be the same after it, while the caller still gets a
// final event.
TEST_F(ServerLoadTest, ARetryAfterOnAnAssetEndsTheUpdateAndRetriesFetchNothing) {
  start({"--retry-after", "/assets/b.txt=60"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {{"b", "b.txt", "new b"}});
  EXPECT_EQ(launch().code, Code::UpdateFailed);
  EXPECT_TRUE(updater_->laterRequested());
  const std::size_t asked = answers().size();
  updater_->retryFailed();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(events_.back().code, Code::UpdateFailed);
  EXPECT_EQ(answers().size(), asked);
}

// The server asks for 9999999 seconds, more than a hundred days. Without a cap, one wrong header
// or clock could keep a game from updating for that long.
TEST_F(ServerLoadTest, AHoldOffIsCappedAtADayWhateverTheServerOrTheStoredTimeSays) {
  start({"--retry-after", "*=9999999"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {});
  EXPECT_EQ(launch().code, Code::ManifestDownloadFailed);
  const std::int64_t now = eng::UpdateState::wallClock();
  const auto state = nlohmann::json::parse(readFile(stateFile()));
  EXPECT_LE(state["notBefore"].get<std::int64_t>(), now + eng::UpdateState::kMaxLaterSeconds + 5);
  // A stored time ten days off (a clock set back, a damaged file) holds off for one day at most.
  writeFile(stateFile(), nlohmann::json{{"notBefore", now + 10 * 86400}}.dump());
  eng::UpdateState reread{eng::StorageFolder(storage_)};
  EXPECT_LE(reread.notBefore(now), now + eng::UpdateState::kMaxLaterSeconds);
  EXPECT_GT(reread.notBefore(now), now);
  // A second object reads the same file as it would be a day later. The ten-day time would still
  // lie nine days ahead and be capped to yet another day, so 0 is possible only if the first
  // reading's cap lasts.
  eng::UpdateState later{eng::StorageFolder(storage_)};
  EXPECT_EQ(later.notBefore(now + eng::UpdateState::kMaxLaterSeconds + 60), 0) << "a day later it still held";
}

// The server options that put these headers on the version file's answers.
std::vector<std::string> onVersionFile(const std::vector<std::string>& headers, const char* expires = nullptr) {
  // Each header becomes a pair of arguments, such as --header and "/version.manifest=Age: 120",
  // and repeated headers stay separate lines of the answer. The expires text is an offset in
  // seconds from the answer's date, and may be negative.
  std::vector<std::string> options;
  for (const std::string& h : headers) options.insert(options.end(), {"--header", "/version.manifest=" + h});
  if (expires) options.insert(options.end(), {"--expires", std::string("/version.manifest=") + expires});
  return options;
}

// What the version file's answer came with, and whether the next launch asks the server again.
struct Freshness {
  const char* name;
  std::vector<std::string> server;  // the loopback server's options
  bool asksAgain;
  bool honour = true;  // UpdateLimits::honourFreshness
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Freshness. Otherwise a case would be printed as the raw bytes of the struct.
void PrintTo(const Freshness& f, std::ostream* os) { *os << f.name; }

class FreshAnswerTest : public ServerLoadTest, public ::testing::WithParamInterface<Freshness> {};

// The first launch stores the answer and what it says of its lifetime; only the second is judged.
// The outcome and message must be the same with or without a request, so the server's account
// tells the two apart.
TEST_P(FreshAnswerTest, DecidesWhetherTheNextLaunchAsksTheServer) {
  const Freshness& f = GetParam();
  start(f.server);
  writeLocal("1.0.0", {{"a", "a.txt", "old a"}});
  publish("1.0.0", {{"a", "a.txt", "old a"}});
  eng::UpdateLimits limits = quick();
  limits.honourFreshness = f.honour;
  EXPECT_EQ(launch(limits).code, Code::AlreadyUpToDate);
  // Capture starts after the first launch, so that the line about 0 requests can only come from
  // the second.
  eng::Log::startCapture();
  const UpdateEvent last = launch(limits);
  EXPECT_EQ(last.code, Code::AlreadyUpToDate);
  EXPECT_EQ(last.message, "already up to date");
  const auto asked = answersTo("/version.manifest");
  // Equal counts mean that the version file was the only thing requested in both launches.
  EXPECT_EQ(answers().size(), asked.size()) << "an up-to-date launch asked for more than the version file";
  if (f.asksAgain) {
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].status, 304) << "the check after a stale answer was not conditional";
  } else {
    EXPECT_EQ(asked.size(), 1u) << "a fresh answer was asked for again";
    EXPECT_TRUE(eng::Log::sawLine("AssetUpdater: 0 requests and 0 bytes received so far in this update"));
  }
}

// Any doubt means asking again. An unreadable or contradictory max-age is not replaced by Expires,
// max-age=0 wins over an Expires an hour ahead, and Age uses up the lifetime: 60 - 120 leaves
// nothing. Quotes and capitals in a valid max-age do no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreshAnswerTest,
    ::testing::Values(
        Freshness{"MaxAge", onVersionFile({"Cache-Control: max-age=3600"}), false},
        Freshness{"MaxAgeQuotedAmongOthersInCapitals", onVersionFile({"Cache-Control: public, MAX-AGE=\"3600\""}),
                  false},
        Freshness{"ExpiresAnHourAfterDate", onVersionFile({}, "3600"), false},
        Freshness{"NoFreshnessGiven", {}, true},
        Freshness{"NoCacheBesideMaxAge", onVersionFile({"Cache-Control: max-age=3600, no-cache"}), true},
        Freshness{"NoStoreOnASecondLine", onVersionFile({"Cache-Control: max-age=3600", "Cache-Control: no-store"}),
                  true},
        Freshness{"MustRevalidateMaxAgeZeroOverAnExpiresAhead",
                  onVersionFile({"Cache-Control: must-revalidate, max-age=0"}, "3600"), true},
        Freshness{"TwoDifferentMaxAges", onVersionFile({"Cache-Control: max-age=3600, max-age=60"}), true},
        Freshness{"MaxAgeThatIsNoNumber", onVersionFile({"Cache-Control: max-age=soon"}, "3600"), true},
        Freshness{"ExpiresThatIsNoDate", onVersionFile({"Expires: 0"}), true},
        Freshness{"ExpiresPassed", onVersionFile({}, "-60"), true},
        Freshness{"AgeBeyondMaxAge", onVersionFile({"Cache-Control: max-age=60", "Age: 120"}), true},
        Freshness{"FreshnessNotHonoured", onVersionFile({"Cache-Control: max-age=3600"}), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The kept time the version file's answer stays fresh until, as the state file holds it.
std::int64_t storedFreshUntil(const std::string& stateFile) {
  // If the field is missing or not a number, get() throws, and the test fails there instead of
  // going on with a made-up time.
  return nlohmann::json::parse(readFile(stateFile))["version"]["freshUntil"].get<std::int64_t>();
}

// Replaces this one field and writes the rest back as it was, so the validators survive. The value
// is any JSON, which lets a test store text or null where a time belongs. A launch must have
// written the state first.
void storeFreshUntil(const std::string& stateFile, const nlohmann::json& value) {
  auto state = nlohmann::json::parse(readFile(stateFile));
  state["version"]["freshUntil"] = value;
  writeFile(stateFile, state.dump());
}

// Three launches, two requests. The stored time is moved one second into the past, so the second
// launch asks and gets 304. That answer carries max-age too and must renew the hour, which is why
// the third launch asks nothing.
TEST_F(ServerLoadTest, AStaleAnswerIsCheckedConditionallyAndItsNotModifiedIsFreshAgain) {
  start(onVersionFile({"Cache-Control: max-age=3600"}));
  writeLocal("1.0.0", {});
  publish("1.0.0", {});
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  // The hour has passed.
  storeFreshUntil(stateFile(), eng::UpdateState::wallClock() - 1);
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  EXPECT_NEAR(double(storedFreshUntil(stateFile())), double(eng::UpdateState::wallClock() + 3600), 30.0);
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  std::vector<int> statuses;
  for (const Answer& a : answersTo("/version.manifest")) statuses.push_back(a.status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 304}));
}

TEST_F(ServerLoadTest, AFreshAnswerNamingAnotherVersionLetsItsUpdateGoOnAndStandsOnceItIsIn) {
  std::vector<std::string> options = onVersionFile({"Cache-Control: max-age=3600"});
  // The first request for b.txt fails and later ones succeed, so the update takes two launches. A
  // fresh version answer must not stop the second from finishing it.
  options.insert(options.end(), {"--fail", "/assets/b.txt=1"});
  start(options);
  writeLocal("1.0.0", {{"b", "b.txt", "old b"}});
  publish("1.1.0", {{"b", "b.txt", "new b"}});
  EXPECT_EQ(launch().code, Code::UpdateFailed);
  EXPECT_EQ(launch().code, Code::UpdateFinished);
  EXPECT_EQ(eng::Files::shared().readText("b.txt"), "new b");
  // The kept answer names 1.1.0, the local version now.
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  std::vector<int> statuses;
  for (const Answer& a : answersTo("/version.manifest")) statuses.push_back(a.status);
  // Three launches but only two requests for the version file.
  EXPECT_EQ(statuses, (std::vector<int>{200, 304}));
}

TEST_F(ServerLoadTest, AFreshnessIsCappedAtADayWhateverTheServerOrTheStoredTimeSays) {
  start(onVersionFile({"Cache-Control: max-age=99999999"}));
  writeLocal("1.0.0", {});
  publish("1.0.0", {});
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  const std::int64_t now = eng::UpdateState::wallClock();
  const std::int64_t day = eng::UpdateState::kMaxFreshSeconds;
  // The clock is read after the launch, so the stored time can never be past now + day and needs
  // no slack above. The 30 seconds below allow for a slow launch.
  EXPECT_LE(storedFreshUntil(stateFile()), now + day);
  EXPECT_GE(storedFreshUntil(stateFile()), now + day - 30);
  // A stored time ten days off (a clock set back) stands for one day at most.
  storeFreshUntil(stateFile(), now + 10 * 86400);
  eng::UpdateState reread{eng::StorageFolder(storage_)};
  EXPECT_LE(reread.freshUntil(now), now + day);
  EXPECT_GT(reread.freshUntil(now), now);
  eng::UpdateState later{eng::StorageFolder(storage_)};
  // As with the hold-off, the ten-day time must have been cut down for good by the first reading;
  // otherwise it would count as fresh again and again, a day at a time.
  EXPECT_EQ(later.freshUntil(now + day + 60), 0) << "a day later it still stood";
}

TEST_F(ServerLoadTest, ADamagedFreshnessIsDroppedAndTheValidatorsBesideItStay) {
  start(onVersionFile({"Cache-Control: max-age=3600"}));
  writeLocal("1.0.0", {});
  publish("1.0.0", {});
  EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
  // Wrong types, a negative time and a fraction. None may be read as a time, and none may throw
  // out of the launch.
  const nlohmann::json damaged[] = {"soon", -5, 1.5, true, nullptr, nlohmann::json::array({1})};
  for (const nlohmann::json& value : damaged) {
    SCOPED_TRACE(value.dump());
    // The 304 of the round before has stored a good time again, so each round starts from a sound
    // state with only this field broken.
    storeFreshUntil(stateFile(), value);
    const std::size_t asked = answers().size();
    eng::Log::startCapture();
    EXPECT_EQ(launch().code, Code::AlreadyUpToDate);
    const auto lines = eng::Log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("damaged freshness") != std::string::npos; }));
    ASSERT_EQ(answers().size(), asked + 1) << "a damaged freshness kept the server from being asked";
    // A 304 proves that the request still carried the validators; had the whole record been
    // dropped, the answer would be 200.
    EXPECT_EQ(answers().back().status, 304) << "the validators went with the damaged freshness";
  }
}

TEST(UpdateStateFile, ADamagedStateIsDroppedAndReadsAsNoState) {
  // One bad field costs the whole file, unlike a bad freshness. The ETag with a line break matters
  // because the value is sent back in a request header, where the break would begin a header of
  // its own. An ETag without the version it was seen with is of no use either.
  const std::string damaged[] = {
      "not json",
      "[]",
      R"({"notBefore": "soon"})",
      R"({"notBefore": -5})",
      R"({"version": {"etag": 5, "seen": "1.0"}})",
      R"({"version": {"etag": "\"a\"\r\nX-Injected: 1", "seen": "1.0"}})",
      R"({"version": {"etag": "\"a\""}})",
      R"({"manifest": {"lastModified": ["x"]}})",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, made anew for
    // every case.
    char pattern[] = "/tmp/update-state-test-XXXXXX";
    const std::string root = std::string(::mkdtemp(pattern)) + "/";
    writeFile(root + eng::UpdateState::kFolderName + "/state.json", text);
    eng::Log::startCapture();
    // The state is read, and damage reported, on construction, so capture has to be running by
    // now.
    eng::UpdateState state{eng::StorageFolder(root)};
    const auto lines = eng::Log::captured();
    eng::Log::stopCapture();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("damaged") != std::string::npos; }));
    EXPECT_FALSE(state.versionValidators().any());
    EXPECT_TRUE(state.versionSeen().empty());
    EXPECT_EQ(state.notBefore(0), 0);
    // The damaged file is removed, so the next start does not meet it again.
    EXPECT_FALSE(fs::exists(root + eng::UpdateState::kFolderName + "/state.json"));
    fs::remove_all(root);
  }
}

TEST_F(ServerLoadTest, AProcessKilledWhileItResumesCommitsTheWholeFileOrNothing) {
  std::string big(400000, '\0');
  std::mt19937 random(3);
  for (char& c : big) c = static_cast<char>(random());
  // Slow enough that no launch finishes the file between its first byte and its kill, however
  // loaded the machine.
  start({"--rate", "/assets/big.bin=200000"});
  writeLocal("1.0.0", {{"a", "a.txt", "old a"}});
  publish("1.1.0", {{"a", "a.txt", "new a"}, {"big", "big.bin", big}});
  const auto before = treeOf(storage_);
  std::mt19937 when(11);
  int killed = 0;
  for (int round = 0; round < 8; ++round) {
    // fork() copies the parent's memory but only the calling thread. Letting go of the updater and
    // its pooled objects first means that the child starts with an updater of its own.
    releaseUpdater();
    eng::ReleasePool::shared().drain();
    auto bigAsked = [this] {
      const auto all = requests();
      return std::count(all.begin(), all.end(), "/assets/big.bin");
    };
    // Taken before the fork, so that a quick child cannot raise the count before it is noted.
    const auto asked = bigAsked();
    const pid_t child = fork();
    if (child == 0) {
      makeUpdater()->setLimits(quick());
      updater_->update();
      // _exit skips destructors and exit handlers. The child holds a copy of the fixture, and
      // tearing that down could stop the server the parent still uses.
      _exit(pumpUntilFinal() && events_.back().code == Code::UpdateFinished ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    // Killed some time after its download of the big file began.
    const auto started = std::chrono::steady_clock::now();
    // Gives up after five seconds, so a child that never asks for the file cannot hang the test.
    while (bigAsked() == asked && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Waits 20 to 79 ms, a different time in each round but the same times in every run, so that
    // the kills fall at different points.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + when() % 60));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ++killed;
    // The next launch settles a commit the kill cut short before anything reads the storage.
    makeUpdater();
    const auto now = treeOf(storage_);
    releaseUpdater();
    // Both files count together: a new a.txt beside a missing big.bin would be a half-done commit.
    const bool whole = readFile(storage_ + "big.bin") == big && readFile(storage_ + "a.txt") == "new a";
    EXPECT_TRUE(now == before || whole) << "round " << round;
    // A child that ended by itself leaves nothing to kill, so more rounds would prove nothing.
    if (WIFEXITED(status)) break;
  }
  // Guards the test itself: if children kept finishing before the kill, the checks above would
  // pass without having tested an interruption.
  EXPECT_GE(killed, 3);
  // A killed child may already have committed the update, and then there is nothing left to do.
  const Code last = launch().code;
  EXPECT_TRUE(last == Code::UpdateFinished || last == Code::AlreadyUpToDate);
  EXPECT_EQ(readFile(storage_ + "big.bin"), big);
  EXPECT_EQ(readFile(storage_ + "a.txt"), "new a");
  // Each launch went on from the bytes the last one kept, so the file crossed the wire about once.
  long served = 0;
  for (const Answer& a : answersTo("/assets/big.bin")) served += a.bytes;
  // The limit is twice the 400000 bytes rather than once, because the server may have sent bytes
  // that a killed child never got to keep.
  EXPECT_LT(served, 2 * static_cast<long>(big.size()));
}

}  // namespace
}  // namespace updtest
