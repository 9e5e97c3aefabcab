// The outgoing host calls: which host method each operation calls, with which argument, and the log
// lines it writes whether or not the host has the method.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/host/RecordingHost.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "host/DialogQuestions.h"
#include "host/MVTools.h"
#include "host/NativeCallbacks.h"
#include "host/tools.h"
#include "support/EngineFixture.h"

namespace {

// Runs the MVTools operations against a RecordingHost and compares the recorded calls and the
// captured log with what each row of a table expects. A RecordingHost installs itself as the
// provider when built and withdraws when destroyed, so its scope decides which host an operation
// meets. The table is run with a full host, with a host lacking just the row's method, and with
// none. The later tests cover lookup, signatures, text, the rated state and the dialog questions.
struct HostCall {
  const char* operation;
  std::function<void()> run;
  const char* hostMethod;
  // The form RecordingHost writes: the bare name for a call without an argument, otherwise
  // "name:argument", as in "Messagedd:是否确定存储？".
  const char* expectedCall;  // what the host records
  const char* first;         // null when the operation has no first line
  const char* found;
  const char* missing;
  const char* done;
};

// The log wording does not always follow the host method's name: both rate rows call rateWithTip
// but log "alert". The rateWithTipad row holds only while the stored rated flag is unset, since a
// rated game gets an interstitial instead.
const HostCall kCalls[] = {
    {"goEndGame", [] { MVTools::goEndGame(); }, "exitGame", "exitGame", "goEndGame is go", "exitGame此函数存在",
     "exitGame此函数不存在", "exitGame-java函数执行完毕"},
    {"rateWithUrl", [] { MVTools::rateWithUrl(); }, "rateWithTip", "rateWithTip", nullptr, "alert此函数存在",
     "alert此函数不存在", "alert-java函数执行完毕"},
    {"rateWithTipad", [] { MVTools::rateWithTipad(); }, "rateWithTip", "rateWithTip", nullptr, "alert此函数存在",
     "alert此函数不存在", "alert-java函数执行完毕"},
    {"openMarket", [] { MVTools::openMarket(); }, "openApplicationMarket", "openApplicationMarket", nullptr,
     "openMarket此函数存在", "openMarket此函数不存在", "openMarket-java函数执行完毕"},
    {"showBannerView", [] { MVTools::showBannerView(); }, "showBannerAd", "showBannerAd", "showBannerView will go",
     "showBannerView此函数存在", "showBannerView此函数不存在", "showBannerView-java函数执行完毕"},
    {"hideBannerView", [] { MVTools::hideBannerView(); }, "hideBannerAd", "hideBannerAd", "hideBannerView will go",
     "hideBannerView此函数存在", "hideBannerView此函数不存在", "hideBannerView-java函数执行完毕"},
    {"showInterstitial", [] { MVTools::showInterstitial(); }, "ShowInterstitial", "ShowInterstitial",
     "showInterstitial will go", "showInterstitial此函数存在", "showInterstitial此函数不存在",
     "showInterstitial-java函数执行完毕"},
    {"MessageforAndorid", [] { MVTools::MessageforAndorid("是否确定存储？"); }, "Messagedd", "Messagedd:是否确定存储？",
     "MessageforAndorid is go", "Messagedd此函数存在", "Messagedd此函数不存在", "jni-Messagedd函数执行完毕"},
};

// True when the lines appear in the log in this order (other lines may come between them).
bool loggedInOrder(const std::vector<std::string>& lines) {
  const std::vector<std::string> log = eng::Log::captured();
  // Index of the first line still to be found. With lines A, B, the log A, x, B moves it 0, 1, 1,
  // 2 and succeeds, while B, A stops at 1 and fails.
  std::size_t next = 0;
  for (const std::string& line : log) {
    // The bound is tested first because the log may go on after the last expected line has
    // matched.
    if (next < lines.size() && line == lines[next]) ++next;
  }
  return next == lines.size();
}

std::vector<std::string> expectedLines(const HostCall& c, bool found) {
  std::vector<std::string> lines;
  if (c.first) lines.push_back(c.first);
  lines.push_back(found ? c.found : c.missing);
  // The closing line is expected in both cases: an operation logs it even when the host lacks the
  // method.
  lines.push_back(c.done);
  return lines;
}

using MVToolsTest = EngineFixture;

TEST_F(MVToolsTest, EachOperationCallsItsHostMethodOnceAndLogsAroundIt) {
  for (const HostCall& c : kCalls) {
    RecordingHost host;
    eng::Log::startCapture();
    c.run();
    // Comparing the whole vector also fails on a second call or on a call to some other method.
    EXPECT_EQ(host.calls, std::vector<std::string>{c.expectedCall}) << c.operation;
    EXPECT_TRUE(loggedInOrder(expectedLines(c, true))) << c.operation;
    EXPECT_FALSE(logged(c.missing)) << c.operation;
  }
}

TEST_F(MVToolsTest, AHostWithoutTheMethodOnlyLogs) {
  for (const HostCall& c : kCalls) {
    // Only this row's method is left out. The other six stay registered, so an empty record also
    // shows that no other method was called in its place.
    RecordingHost host({c.hostMethod});
    eng::Log::startCapture();
    c.run();
    EXPECT_TRUE(host.calls.empty()) << c.operation;
    EXPECT_TRUE(loggedInOrder(expectedLines(c, false))) << c.operation;
    EXPECT_FALSE(logged(c.found)) << c.operation;
  }
}

TEST_F(MVToolsTest, WithNoHostAtAllEveryOperationOnlyLogs) {
  for (const HostCall& c : kCalls) {
    eng::Log::startCapture();
    c.run();
    // Having no provider must read in the log just like a provider without the method.
    EXPECT_TRUE(loggedInOrder(expectedLines(c, false))) << c.operation;
  }
}

TEST_F(MVToolsTest, TheHostIsAskedAnewOnEveryCall) {
  RecordingHost host({"showBannerAd"});
  MVTools::showBannerView();
  // The first call found nothing. If that failed lookup were remembered, the second call would
  // miss the method too and nothing would be recorded.
  host.add("showBannerAd", "()V");
  MVTools::showBannerView();
  EXPECT_EQ(host.calls, std::vector<std::string>{"showBannerAd"});
}

TEST_F(MVToolsTest, AMethodOfAnotherSignatureIsNotCalled) {
  // The usual Messagedd is left out first, so the one without a parameter is the only one of that
  // name. Matching by name alone would record a call here.
  RecordingHost host({"Messagedd"});
  host.add("Messagedd", "()V");
  MVTools::MessageforAndorid("是否重新开始这个游戏");
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(logged("Messagedd此函数不存在"));
}

TEST_F(MVToolsTest, TheQuestionReachesTheHostAsTheSameUtf8Text) {
  RecordingHost host;
  const std::string question = "您有一个进行中的数独，开始新一个将会结束目前的数独。";
  MVTools::MessageforAndorid(question);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Messagedd:" + question});
}

TEST_F(MVToolsTest, OnceRatedTheEndOfAGameShowsAnInterstitialInstead) {
  RecordingHost host;
  MVTools::rateWithTipad();
  // Stands for the host reporting a rating. It sets the stored flag that the next rateWithTipad
  // reads.
  rateWithTip3();
  EXPECT_TRUE(StoredKeys::rated().read());
  MVTools::rateWithTipad();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"rateWithTip", "ShowInterstitial"}));
  EXPECT_TRUE(logged("showInterstitial will go"));
}

TEST_F(MVToolsTest, TheAdBadgeAndTheSplashNeverReachTheHost) {
  RecordingHost host;
  MVTools::setAdCircle(true, {0.15f, 0.85f}, 1.0f);
  MVTools::showSplash();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(logged("setAdCircle will go"));
}

TEST(Tools, TheLanguageIsChinese) { EXPECT_EQ(tools::getLanguage(), "zh"); }

}  // namespace

namespace {

TEST(DialogQuestionsTest, EachIdAsksItsQuestionInTheHostsLanguage) {
  struct BackToChinese {
    // The language is shared by the whole process, so it is put back on leaving the scope;
    // otherwise later tests that expect Chinese would get English.
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  EXPECT_STREQ(DialogQuestions::text(6), "是否确定存储？");
  EXPECT_STREQ(DialogQuestions::text(3), "当前难度您已全部通关，是否挑战更高难度的题目?");
  // Differs from question 3 only in its full-width question mark. In English the two texts are
  // equal, as checked below.
  EXPECT_STREQ(DialogQuestions::text(7), "当前难度您已全部通关，是否挑战更高难度的题目？");
  tools::setLanguage("");
  EXPECT_EQ(tools::getLanguage(), "zh") << "an empty code changes nothing";
  tools::setLanguage("en");
  EXPECT_EQ(tools::getLanguage(), "en");
  EXPECT_STREQ(DialogQuestions::text(1), "    Load the game will end the one in progress. Are you sure?");
  EXPECT_STREQ(DialogQuestions::text(2), "    Do you want to restart the game?");
  EXPECT_STREQ(DialogQuestions::text(4), "    You have passed the highest level!");
  EXPECT_STREQ(DialogQuestions::text(3), DialogQuestions::text(7));
  // Ids 1 to 8 are the ones with a text; ids outside, such as 0 and 12, give null, which the
  // answer tests use to tell real questions from invalid ids.
  for (int id = 1; id <= 8; ++id) EXPECT_NE(DialogQuestions::text(id), nullptr) << id;
  EXPECT_EQ(DialogQuestions::text(0), nullptr);
  EXPECT_EQ(DialogQuestions::text(12), nullptr);
}

}  // namespace
