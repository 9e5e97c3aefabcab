// A server that trickles, never answers or sends without end cannot hold an update: the deadline,
// the low-speed rule and the size caps end it, each with the events of a failed update.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "UpdaterFixture.h"
#include "engine/update/HttpFetcher.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;
using Clock = std::chrono::steady_clock;

// Small limits, so that each case ends in a second or two: the deadline alone (no low-speed rule
// within it), or the low-speed rule alone (a deadline far away).
constexpr eng::UpdateLimits kShortDeadline{1.5, 1024, 60, 100 * 1024};
constexpr eng::UpdateLimits kShortLowSpeedWindow{60, 1024, 1, 100 * 1024};

const TestAsset kGood{"good", "good.txt", "fine"};
const TestAsset kSized{"bad", "bad.bin", std::string(20000, 'b')};
const TestAsset kUnsized{"bad", "bad.bin", "a few bytes", false, false, std::nullopt, std::nullopt, true};

struct SlowCase {
  const char* name;
  std::vector<std::string> serverOptions;
  eng::UpdateLimits limits;
  TestAsset bad;
  Code final;
  bool assetFails;       // the bad asset fails (else the check itself does)
  const char* reason;    // part of the message of the failing step
  bool endsByDeadline;   // ends no earlier than the deadline
};

const SlowCase kCases[] = {
    {"VersionFileTricklingWithoutEnd", {"--trickle", "/version.manifest=3"}, kShortDeadline, kSized,
     Code::ManifestDownloadFailed, false, "deadline", true},
    {"ServerThatNeverAnswers", {"--delay", "60"}, kShortDeadline, kSized, Code::ManifestDownloadFailed,
     false, "deadline", true},
    {"AssetTricklingAtOneBytePerSecond", {"--trickle", "/assets/bad.bin=1"}, kShortDeadline, kSized,
     Code::UpdateFailed, true, "deadline", true},
    {"AssetFarBelowAUsefulRate", {"--trickle", "/assets/bad.bin=300"}, kShortLowSpeedWindow, kSized,
     Code::UpdateFailed, true, "too slow", false},
    {"EndlessVersionFile", {"--endless", "/version.manifest"}, kShortLowSpeedWindow, kSized,
     Code::ManifestDownloadFailed, false, "larger than", false},
    {"EndlessAssetWithoutASize", {"--endless", "/assets/bad.bin"}, kShortLowSpeedWindow, kUnsized,
     Code::UpdateFailed, true, "larger than the expected 102400 bytes", false},
};

class UpdateLimitsTest : public UpdaterFixture, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(UpdateLimitsTest, EndsOnTimeWithTheEventsOfAFailedUpdate) {
  const SlowCase& c = GetParam();
  startServer(c.serverOptions);
  writeLocal("1.0.0", {});
  publish("1.1.0", {kGood, c.bad});
  makeUpdater()->setLimits(c.limits);
  const auto start = Clock::now();
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal(15));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  EXPECT_EQ(finalsOf(events_), std::vector<Code>{c.final});
  EXPECT_EQ(events_.back().code, c.final) << "an event came after the final one";
  const UpdateEvent* failing = &events_.back();
  if (c.assetFails) {
    EXPECT_EQ(idsOf(events_, Code::AssetError), std::vector<std::string>{"bad"});
    // Nothing of a failed update is in the file search; the good asset waits, staged.
    EXPECT_EQ(eng::Files::shared().fullPath("good.txt"), "");
    EXPECT_EQ(stagedOf(storage_), (std::map<std::string, std::string>{{"good.txt", "fine"}}));
    for (const UpdateEvent& e : events_) {
      if (e.code == Code::AssetError) failing = &e;
    }
  }
  EXPECT_NE(failing->message.find(c.reason), std::string::npos) << failing->message;
  // Pumping adds 0.2 s after the final event; the rest is room for a loaded machine.
  const double limit = c.endsByDeadline ? c.limits.deadlineSeconds : c.limits.lowSpeedSeconds;
  if (c.endsByDeadline) {
    EXPECT_GE(seconds, c.limits.deadlineSeconds);
  }
  EXPECT_LT(seconds, limit + 3.0);
  EXPECT_EQ(updater_->deadlinePassed(), c.endsByDeadline);
  EXPECT_FALSE(fs::exists(storage_ + "bad.bin"));
  EXPECT_TRUE(leftovers(storage_).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateLimitsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UpdateDeadlineTest : public UpdaterFixture {};

TEST_F(UpdateDeadlineTest, AnEndlessBodyIsCutOffAtTheFirstBytePastItsCap) {
  writeFile(remote_ + "assets/endless.bin", "start");
  startServer({"--endless", "/assets/endless.bin"});
  for (std::uint64_t cap : {std::uint64_t(5), std::uint64_t(1000), std::uint64_t(300000)}) {
    eng::HttpFetcher fetcher;
    std::uint64_t stored = 0;
    std::string error;
    const bool ok = fetcher.fetch(server_.url("assets/endless.bin"), cap,
                                  [&](const char*, std::size_t len) {
                                    stored += len;
                                    return true;
                                  },
                                  nullptr, &error);
    EXPECT_FALSE(ok) << cap;
    EXPECT_EQ(stored, cap);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  }
}

TEST_F(UpdateDeadlineTest, ATransferCutOffByTheDeadlineEndsAfterItAndSaysSo) {
  writeFile(remote_ + "assets/slow.bin", "slow");
  startServer({"--trickle", "/assets/slow.bin=3"});
  // Many transfers at once, their deadlines spread over fractions of a millisecond: curl counts its
  // time-outs in whole milliseconds, and none of them may end short of its deadline, where the
  // reason would be a plain time-out instead of the deadline.
  constexpr int kTransfers = 24;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> errors(kTransfers);
    std::vector<double> late(kTransfers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTransfers; ++i) {
      threads.emplace_back([&, i] {
        eng::HttpLimits limits;
        limits.deadline = Clock::now() + std::chrono::microseconds(300000 + i * 41);
        eng::HttpFetcher fetcher(nullptr, limits);
        std::string text;
        EXPECT_FALSE(fetcher.fetchText(server_.url("assets/slow.bin"), 1000, &text, nullptr, &errors[i]));
        late[i] = std::chrono::duration<double>(Clock::now() - limits.deadline).count();
      });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kTransfers; ++i) {
      EXPECT_EQ(errors[i], eng::HttpFetcher::kDeadlinePassed) << "transfer " << i;
      EXPECT_GE(late[i], 0.0) << "transfer " << i;
    }
  }
}

TEST_F(UpdateDeadlineTest, ARetryAfterTheDeadlineEndsAtOnceAndFetchesNothing) {
  startServer({"--trickle", "/assets/bad.bin=1"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {kGood, kSized});
  makeUpdater()->setLimits(kShortDeadline);
  updater_->update();
  ASSERT_TRUE(pumpUntilFinal(15));
  ASSERT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFailed});
  ASSERT_TRUE(updater_->deadlinePassed());
  const std::size_t requestsBefore = requests().size();
  const std::size_t from = events_.size();

  const auto start = Clock::now();
  updater_->retryFailed();
  ASSERT_TRUE(pumpUntilFinal(5));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(finalsOf(since(from)), std::vector<Code>{Code::UpdateFailed});
  EXPECT_EQ(requests().size(), requestsBefore);

  // A new update has a deadline of its own.
  updater_->setLimits({});
  updater_->update();
  EXPECT_FALSE(updater_->deadlinePassed());
}

TEST_F(UpdateDeadlineTest, LimitsCannotChangeWhileAnUpdateRuns) {
  startServer({"--trickle", "/assets/bad.bin=1"});
  writeLocal("1.0.0", {});
  publish("1.1.0", {kSized});
  makeUpdater()->setLimits(kShortDeadline);
  updater_->update();
  updater_->setLimits({});
  const auto start = Clock::now();
  ASSERT_TRUE(pumpUntilFinal(15));
  EXPECT_LT(Clock::now() - start, std::chrono::duration<double>(kShortDeadline.deadlineSeconds + 3.0));
  EXPECT_TRUE(updater_->deadlinePassed());
}

}  // namespace
}  // namespace updtest
