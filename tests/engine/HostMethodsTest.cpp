// Tests of the host-method lookup with functions registered as the desktop shell registers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedLog.h"
#include "engine/core/HostMethods.h"

namespace {

// Checks that a host method is looked up by class path, name and signature together, and that a
// found method passes its argument on. The fixture registers functions in its own table and
// installs that table as the global provider. Each function writes to calls_, so a test compares
// that list and the number of lines in log_. A failed lookup or a mismatched call must leave a log
// line and run nothing.
const char kHost[] = "org/sudoku/game/HostActivity";
const char kNoArg[] = "()V";
const char kOneString[] = "(Ljava/lang/String;)V";

// The shell's functions installed as the provider; every call is written down as name + argument.
class HostMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.add(kHost, "showBanner", kNoArg, [this](const std::string* arg) { record("showBanner", arg); });
    host_.add(kHost, "MessageforAndorid", kOneString, [this](const std::string* arg) { record("MessageforAndorid", arg); });
    eng::HostMethods::setProvider(&host_);
  }
  // The provider holds the address of host_, so it is cleared before the fixture and its table are
  // destroyed.
  void TearDown() override { eng::HostMethods::setProvider(nullptr); }

  // A null arg and an empty string are written alike, both as "name()", so this list cannot tell
  // call() from call("").
  void record(const char* name, const std::string* arg) { calls_.push_back(std::string(name) + (arg ? "(" + *arg + ")" : "()")); }

  eng::RegisteredHostMethods host_;
  std::vector<std::string> calls_;
  CapturedLog log_;
};

TEST_F(HostMethodsTest, AMethodIsFoundOnlyByItsExactClassNameAndSignature) {
  struct Case {
    const char* classPath;
    const char* name;
    const char* signature;
    bool found;
  };
  const Case cases[] = {
      {kHost, "showBanner", kNoArg, true},
      {kHost, "MessageforAndorid", kOneString, true},
      {kHost, "showBanner", kOneString, false},
      {kHost, "MessageforAndorid", kNoArg, false},
      {kHost, "showBanner", "()I", false},
      {kHost, "showbanner", kNoArg, false},
      {"org/sudoku/game/Other", "showBanner", kNoArg, false},
      {"org.sudoku.game.HostActivity", "showBanner", kNoArg, false},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.classPath) + "." + c.name + c.signature;
    // Restarting the capture empties it, so the count below belongs to this case alone and not to
    // the failures before it.
    eng::Log::startCapture();
    EXPECT_EQ(eng::HostMethods::find(c.classPath, c.name, c.signature) != nullptr, c.found) << what;
    EXPECT_EQ(log_.count(), c.found ? 0u : 1u) << what << ": a method not found is logged once";
  }
  EXPECT_TRUE(calls_.empty()) << "finding calls nothing";
}

TEST_F(HostMethodsTest, ACallReachesTheFunctionWithItsArgument) {
  eng::HostMethods::find(kHost, "showBanner", kNoArg)->call();
  eng::HostMethods::find(kHost, "MessageforAndorid", kOneString)->call("要重新开始吗？");
  eng::HostMethods::find(kHost, "MessageforAndorid", kOneString)->call("");
  EXPECT_EQ(calls_, (std::vector<std::string>{"showBanner()", "MessageforAndorid(要重新开始吗？)", "MessageforAndorid()"}));
}

TEST_F(HostMethodsTest, ACallWithTheWrongArgumentsIsLoggedAndNotMade) {
  // Both lookups succeed and log nothing. The two lines counted below come from the calls: one
  // argument too many, then one too few.
  eng::HostMethods::find(kHost, "showBanner", kNoArg)->call("unexpected");
  eng::HostMethods::find(kHost, "MessageforAndorid", kOneString)->call();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(log_.count(), 2u);
}

TEST_F(HostMethodsTest, AddingAgainReplacesAndAFoundMethodOutlivesRemoval) {
  host_.add(kHost, "showBanner", kNoArg, [this](const std::string* arg) { record("replacement", arg); });
  std::unique_ptr<eng::HostMethod> banner = eng::HostMethods::find(kHost, "showBanner", kNoArg);
  // The found method has to keep its function alive by itself, because the table it came from is
  // empty when call() runs.
  host_.removeAll();
  EXPECT_EQ(eng::HostMethods::find(kHost, "showBanner", kNoArg), nullptr);
  banner->call();
  EXPECT_EQ(calls_, (std::vector<std::string>{"replacement()"}));
}

TEST_F(HostMethodsTest, WithoutAProviderEveryLookupFails) {
  eng::HostMethods::setProvider(nullptr);
  EXPECT_EQ(eng::HostMethods::provider(), nullptr);
  EXPECT_EQ(eng::HostMethods::find(kHost, "showBanner", kNoArg), nullptr);
  EXPECT_EQ(log_.count(), 1u);
}

}  // namespace
