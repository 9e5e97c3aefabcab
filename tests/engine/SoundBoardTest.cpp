// Tests of the sound-effect player: what it records, what reaches the output, the global volume.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "support/TempFolder.h"
#include "engine/core/Files.h"
#include "engine/core/SoundBoard.h"

namespace {

// An output that writes down what it is asked to do.
struct FakeOutput : eng::SoundOutput {
  // One recorded play; the order of the fields matters, because play() fills them by position.
  struct Call {
    std::string path;
    bool loop;
    float pitch, pan, gain;
  };
  // Both lists belong to the fixture, so a test can still read them although the board owns this
  // output.
  std::vector<std::string>* preloaded;
  std::vector<Call>* played;
  // The answer preload() gives; a test clears it through the pointer from attach() to act out a
  // file that will not load.
  bool canLoad = true;

  FakeOutput(std::vector<std::string>* pre, std::vector<Call>* pl) : preloaded(pre), played(pl) {}
  // The path is noted before the answer is given, so a refused load is listed too.
  bool preload(const std::string& fullPath) override {
    preloaded->push_back(fullPath);
    return canLoad;
  }
  void play(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
    played->push_back({fullPath, loop, pitch, pan, gain});
  }
};

// The packaged sounds of a resource folder in the shared file search.
class SoundBoardTest : public ::testing::Test {
 protected:
  // The search paths belong to an object shared by the whole process, so the old ones are kept
  // before the temporary folder takes their place.
  void SetUp() override {
    folder_.write("sound/click.mp3", "ID3 click");
    folder_.write("sound/win.mp3", "ID3 win");
    oldPaths_ = eng::Files::shared().searchPaths();
    eng::Files::shared().setSearchPaths({folder_.path()});
  }
  // Runs after a failed assertion as well, so later tests don't search a folder that is already
  // gone.
  void TearDown() override { eng::Files::shared().setSearchPaths(oldPaths_); }

  // Gives the board a fresh output and returns a plain pointer to it. The pointer is taken before
  // the move, which leaves the unique_ptr empty, and it must not be deleted by the test.
  FakeOutput* attach() {
    auto out = std::make_unique<FakeOutput>(&preloaded_, &sent_);
    FakeOutput* raw = out.get();
    board_.setOutput(std::move(out));
    return raw;
  }

  TempFolder folder_;
  CapturedLog log_;
  std::vector<std::string> oldPaths_;
  std::vector<std::string> preloaded_;
  std::vector<FakeOutput::Call> sent_;
  // Declared last and so destroyed first, while the lists its output points at still exist.
  eng::SoundBoard board_;
};

// The record keeps volume and gain apart (0.6 and 0.5), while the output gets only their product,
// 0.3. The first play comes before setVolume() and must keep the volume of 1 it was made with.
TEST_F(SoundBoardTest, APlayIsRecordedWithTheVolumeInForceAndSentWithTheGainScaled) {
  attach();
  board_.play("sound/click.mp3");
  board_.setVolume(0.6f);
  board_.play("sound/win.mp3", true, 1.5f, -0.5f, 0.5f);
  ASSERT_EQ(board_.played().size(), 2u);
  const eng::SoundBoard::Played& click = board_.played()[0];
  EXPECT_EQ(click.file, "sound/click.mp3");
  EXPECT_EQ(click.volume, 1.0f);
  EXPECT_FALSE(click.loop);
  EXPECT_EQ(click.pitch, 1.0f);
  EXPECT_EQ(click.pan, 0.0f);
  EXPECT_EQ(click.gain, 1.0f);
  const eng::SoundBoard::Played& win = board_.played()[1];
  EXPECT_EQ(win.file, "sound/win.mp3");
  EXPECT_EQ(win.volume, 0.6f);
  EXPECT_TRUE(win.loop);
  EXPECT_EQ(win.pitch, 1.5f);
  EXPECT_EQ(win.pan, -0.5f);
  EXPECT_EQ(win.gain, 0.5f);

  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].path, folder_ / "sound/click.mp3") << "the output gets the full path";
  EXPECT_EQ(sent_[0].gain, 1.0f);
  // Written as the same float product, since the comparison is exact and a rounded literal could
  // differ in its last bit.
  EXPECT_EQ(sent_[1].gain, 0.5f * 0.6f);
  EXPECT_TRUE(sent_[1].loop);
  EXPECT_EQ(sent_[1].pitch, 1.5f);
  EXPECT_EQ(sent_[1].pan, -0.5f);
  EXPECT_TRUE(log_.lines().empty());
}

// No attach() here: the record must not depend on an output, nor on a volume above zero.
TEST_F(SoundBoardTest, PlaysAreRecordedWithoutAnOutputToo) {
  board_.setVolume(0.0f);
  board_.play("sound/click.mp3");
  ASSERT_EQ(board_.played().size(), 1u);
  EXPECT_EQ(board_.played()[0].volume, 0.0f);
  board_.clearPlayed();
  EXPECT_TRUE(board_.played().empty());
}

// Either factor at zero is enough to hold the effect back: 0 x 1 and 0.6 x 0 are not sent, 0.6 x
// 0.5 is.
TEST_F(SoundBoardTest, AnEffectNoOneCanHearNeverReachesTheOutput) {
  struct Case {
    const char* what;
    float volume;
    float gain;
    bool sent;
  };
  const Case cases[] = {
      {"the sound switched off", 0.0f, 1.0f, false},
      {"an effect of no gain", 0.6f, 0.0f, false},
      {"the sound switched on", 0.6f, 0.5f, true},
  };
  attach();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one board and one output, so both lists start empty each time and the counts
    // below are for this case alone.
    sent_.clear();
    board_.clearPlayed();
    board_.setVolume(c.volume);
    board_.play("sound/click.mp3", false, 1.0f, 0.0f, c.gain);
    EXPECT_EQ(board_.played().size(), 1u) << "every play is recorded";
    EXPECT_EQ(sent_.size(), c.sent ? 1u : 0u) << "an output sent an effect opens its device";
  }
}

TEST_F(SoundBoardTest, AMissingFileIsLoggedOnceAndNeitherPlayedNorRecorded) {
  attach();
  board_.play("sound/nothere.mp3");
  EXPECT_TRUE(board_.played().empty());
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(log_.count(), 1u);
  EXPECT_TRUE(log_.mentions("sound/nothere.mp3"));
  // A preload of the missing name adds its own line to the log, taking the count from one to two,
  // and stops before the output is asked.
  board_.preload("sound/nothere.mp3");
  EXPECT_TRUE(preloaded_.empty());
  EXPECT_EQ(log_.count(), 2u);
}

TEST_F(SoundBoardTest, PreloadHandsTheOutputTheFullPathAndLogsWhatItCannotLoad) {
  FakeOutput* out = attach();
  board_.preload("sound/click.mp3");
  EXPECT_EQ(preloaded_, (std::vector<std::string>{folder_ / "sound/click.mp3"}));
  EXPECT_TRUE(log_.lines().empty());
  // From here the output refuses, so the log line comes from its answer and not from a missing
  // file: win.mp3 does exist.
  out->canLoad = false;
  board_.preload("sound/win.mp3");
  EXPECT_EQ(log_.count(), 1u);
  EXPECT_TRUE(board_.played().empty()) << "preloading is not playing";
}

TEST_F(SoundBoardTest, TheVolumeStaysWithinZeroAndOne) {
  struct Case {
    float set;
    float expected;
  };
  // Values outside the range go to the nearer end: -0.25 to 0 and 7 to 1. NaN needs its own case
  // because it compares false with both bounds, so an ordinary clamp would let it through; it must
  // give silence.
  const Case cases[] = {{0.5f, 0.5f}, {0.6f, 0.6f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.25f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
  EXPECT_EQ(board_.volume(), 1.0f) << "a new player starts at full volume";
  for (const Case& c : cases) {
    board_.setVolume(c.set);
    EXPECT_EQ(board_.volume(), c.expected) << "set " << c.set;
  }
}

}  // namespace
