// Timers and tweens driven by the frame's time step: exact frame counts, pausing, stopping and removal.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/CallTween.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/ScaleTo.h"
#include "engine/core/SlideBy.h"
#include "engine/core/Stage.h"
#include "engine/core/TweenSequence.h"

namespace enginetest {
namespace {

// Drives timers and tweens through whole engine frames and checks the exact frame on which each
// one acts. A test puts a node on the stage, attaches callbacks or tweens, steps time, then
// compares counters and positions; 60 frames make up one second. The callbacks capture the test's
// local variables by reference, so a node must stop ticking before those variables go out of
// scope.
class Timing : public CoreFixture {
 protected:
  eng::Node* onStage() {
    eng::Node* n = eng::Node::create();
    stage()->addChild(n);
    return n;
  }
};

TEST_F(Timing, TimerFiresEachTimeItsIntervalIsReached) {
  struct Case {
    float interval;
    int frames;
    int fires;
  };
  // A 0.25 s interval fires on frames 15, 30, 45 and 60, so frame 61 adds nothing. A zero interval
  // fires once per frame, 7 times in 7 frames.
  const Case cases[] = {
      {1.0f, 59, 0}, {1.0f, 60, 1}, {1.0f, 119, 1}, {1.0f, 120, 2}, {1.0f, 600, 10},
      {0.5f, 60, 2}, {0.1f, 60, 10}, {0.25f, 61, 4}, {0.0f, 7, 7},
  };
  for (const Case& c : cases) {
    eng::Node* n = onStage();
    int fires = 0;
    n->schedule("t", [&](float) { ++fires; }, c.interval);
    frames(c.frames);
    EXPECT_EQ(fires, c.fires) << "interval " << c.interval << " over " << c.frames << " frames";
    // The callback refers to this pass's counter, so the node leaves the stage before the next
    // case runs frames.
    n->removeFromParent();
  }
}

TEST_F(Timing, LongFrameFiresTheTimerOnceForEveryIntervalItCovers) {
  eng::Node* n = onStage();
  std::vector<float> args;
  n->schedule("clock", [&](float dt) { args.push_back(dt); }, 1.0f);
  // The 2.5 s frame holds two whole intervals. Each call receives the interval, 1.0, rather than
  // the frame's length, and 0.5 s is carried over.
  eng::Engine::get().frame(2.5f);
  EXPECT_EQ(args, (std::vector<float>{1.0f, 1.0f}));
  eng::Engine::get().frame(0.5f);  // the kept half second completes the third
  EXPECT_EQ(args.size(), 3u);
}

TEST_F(Timing, RescheduleRestartsAndUnscheduleStops) {
  eng::Node* n = onStage();
  int a = 0, b = 0;
  n->schedule("t", [&](float) { ++a; }, 1.0f);
  frames(30);
  n->schedule("t", [&](float) { ++b; }, 1.0f);  // replaces, counting from zero
  // This is frame 89 since the first schedule, so a surviving first timer would have fired at
  // frame 60.
  frames(59);
  EXPECT_EQ(a + b, 0);
  frames(1);
  EXPECT_EQ(b, 1);
  n->unschedule("t");
  n->unschedule("none");
  frames(120);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(Timing, PausedNodeHoldsItsTimersAndTweensUntilResumed) {
  eng::Node* n = onStage();
  int fires = 0;
  n->schedule("clock", [&](float) { ++fires; }, 1.0f);
  n->runTween(eng::SlideBy::create(1.0f, {60, 0}));
  frames(30);
  n->pause();
  // Long enough for two fires and the rest of the slide if paused time counted.
  frames(120);
  EXPECT_EQ(fires, 0);
  EXPECT_NEAR(n->position().x, 30, 1e-3);
  n->resume();
  // With the 30 frames before the pause this makes 59, one short of the full second.
  frames(29);
  EXPECT_EQ(fires, 0);
  frames(1);
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(n->position().x, 60);
}

TEST_F(Timing, StoppedLoopRunsNoTimerOrTween) {
  eng::Node* n = onStage();
  int fires = 0;
  n->schedule("t", [&](float) { ++fires; }, 0);
  n->runTween(eng::SlideBy::create(0.5f, {10, 0}));
  eng::Engine::get().stopLoop();
  frames(60);
  EXPECT_EQ(fires, 0);
  EXPECT_EQ(n->position().x, 0);
  eng::Engine::get().startLoop();
  // The slide needs all 30 frames from its start, so the stopped 60 are neither counted nor made
  // up.
  frames(30);
  EXPECT_EQ(fires, 30);
  EXPECT_EQ(n->position().x, 10);
}

TEST_F(Timing, SlideEndsExactlyOnItsLastFrame) {
  eng::Node* n = onStage();
  n->setPosition(640, 100);
  n->runTween(eng::SlideBy::create(0.5f, {-640, 0}));
  // After 29 of 30 frames x is about 640 - 640 * 29 / 30 = 21.3, still short of the end.
  frames(29);
  EXPECT_GT(n->position().x, 0);
  EXPECT_EQ(n->runningTweens(), 1u);
  frames(1);
  EXPECT_EQ(n->position(), (eng::Point2{0, 100}));
  EXPECT_EQ(n->runningTweens(), 0u);
}

TEST_F(Timing, SequencePulsesAndCallsOnceAtTheEnd) {
  eng::Node* n = onStage();
  int calls = 0;
  // Declared outside the loops because the callback reads the current frame number; -1 means it
  // was not called.
  int callFrame = -1, frame = 0;
  n->runTween(eng::TweenSequence::create(
      {eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f), eng::CallTween::create([&](eng::Node* target) {
         EXPECT_EQ(target, n);
         ++calls;
         callFrame = frame;
       })}));
  // Each 0.2 s scale takes 12 frames. The loop leaves the counter at 13, where the next one
  // carries on, and the call lands on frame 24 with the second scale's end.
  for (frame = 1; frame <= 12; ++frame) frames(1);
  EXPECT_FLOAT_EQ(n->scaleX(), 1.2f);
  for (; frame <= 30; ++frame) frames(1);
  EXPECT_EQ(n->scaleX(), 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callFrame, 24);
  EXPECT_EQ(n->runningTweens(), 0u);
}

TEST_F(Timing, SlideThenCallRunsTheCallOnTheSlidesLastFrame) {
  eng::Node* n = onStage();
  n->runTween(eng::TweenSequence::create(
      {eng::SlideBy::create(0.5f, {640, 0}), eng::CallTween::create([](eng::Node* t) { t->setZOrder(-3); })}));
  frames(29);
  EXPECT_EQ(n->zOrder(), 0);
  frames(1);
  EXPECT_EQ(n->zOrder(), -3);
  EXPECT_EQ(n->position().x, 640);
}

TEST_F(Timing, RemovalWithCleanupStopsTimersAndTweensWithoutItKeepsThem) {
  for (bool cleanup : {true, false}) {
    eng::Node* n = onStage();
    const eng::Ref<eng::Node> kept(n);  // outside the tree, to be added again
    int fires = 0;
    n->schedule("t", [&](float) { ++fires; }, 0);
    n->runTween(eng::SlideBy::create(1.0f, {60, 0}));
    n->removeFromParent(cleanup);
    frames(10);  // off stage: nothing runs either way
    EXPECT_EQ(fires, 0);
    stage()->addChild(n);
    // Without cleanup the timer fires 60 times and the slide covers its full 60 units, so the ten
    // frames off stage used up none of it.
    frames(60);
    EXPECT_EQ(fires, cleanup ? 0 : 60) << "cleanup " << cleanup;
    EXPECT_EQ(n->position().x, cleanup ? 0 : 60) << "cleanup " << cleanup;
    n->removeFromParent();
  }
}

TEST_F(Timing, TimerThatRemovesItsOwnParentAndAnotherTickingNodeIsSafe) {
  eng::Node* screen = onStage();
  eng::Node* child = eng::Node::create();
  screen->addChild(child);
  eng::Node* other = onStage();
  frames(1);  // only the tree holds the nodes now
  int otherFires = 0;
  child->schedule("close", [&](float) {
    // This drops the tree's hold on the node whose callback is running, yet the lines below still
    // use both screen and child.
    screen->removeFromParent();
    other->removeFromParent();
    EXPECT_FALSE(screen->onStage());  // detached but still alive here
    child->unschedule("close");
  }, 0);
  // This node joined the stage after the screen, so its turn comes later in the pass.
  other->schedule("t", [&](float) { ++otherFires; }, 0);
  frames(1);
  EXPECT_EQ(otherFires, 0);  // removed before its turn in the same pass
  EXPECT_TRUE(stage()->children().empty());
  frames(1);
}

TEST_F(Timing, CallThatRemovesItsNodeEndsTheSequenceSafely) {
  eng::Node* n = onStage();
  frames(1);  // only the tree holds the node now
  int after = 0;
  // Neither call takes time, so the second would follow at once if the removal did not end the
  // sequence.
  n->runTween(eng::TweenSequence::create({eng::CallTween::create([](eng::Node* t) { t->removeFromParent(); }),
                                          eng::CallTween::create([&](eng::Node*) { ++after; })}));
  frames(3);
  EXPECT_EQ(after, 0);  // cleanup stopped the sequence
  EXPECT_TRUE(stage()->children().empty());
}

}  // namespace
}  // namespace enginetest
