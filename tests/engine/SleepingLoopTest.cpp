// The loop that sleeps: the engine's next deadline, and the pacer's wake times and time steps,
// stepped on a simulated clock (nothing here sleeps or reads a clock).
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/Counted.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Node.h"
#include "engine/core/SlideBy.h"
#include "engine/core/Stage.h"

namespace enginetest {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kInterval = 1.0 / 60;

class SleepingLoop : public CoreFixture {
 protected:
  eng::Node* onStage() {
    eng::Node* n = eng::Node::create();
    stage()->addChild(n);
    return n;
  }
  // Settles the engine: draws what is pending and drains the pool.
  static void settle() { frames(1); }
};

TEST_F(SleepingLoop, DeadlineIsTheEarliestWorkTheEngineHas) {
  struct Case {
    const char* what;
    std::function<void(eng::Node*)> arrange;
    double due;             // seconds from the end of arrange (one more frame runs before asking)
    bool detached = false;  // arrange took the node off the stage and holds it
  };
  const Case cases[] = {
      {"nothing scheduled", [](eng::Node*) {}, kNever},
      {"a one-second clock a quarter through", [](eng::Node* n) {
         n->schedule("clock", [](float) {}, 1.0f);
         frames(15);
       }, 0.75},
      {"the earlier of two timers", [](eng::Node* n) {
         n->schedule("a", [](float) {}, 2.0f);
         n->schedule("b", [](float) {}, 0.5f);
       }, 0.5},
      {"an every-frame timer", [](eng::Node* n) { n->schedule("poll", [](float) {}, 0); }, 0},
      {"a running tween", [](eng::Node* n) { n->runTween(eng::SlideBy::create(0.5f, {10, 0})); }, 0},
      {"a paused clock", [](eng::Node* n) {
         n->schedule("clock", [](float) {}, 1.0f);
         n->pause();
       }, kNever},
      {"a clock of a node taken off the stage without cleanup", [](eng::Node* n) {
         n->schedule("clock", [](float) {}, 1.0f);
         n->retain();
         n->removeFromParent(false);
       }, kNever, true},
      {"a clock while the loop is stopped", [](eng::Node* n) {
         n->schedule("clock", [](float) {}, 1.0f);
         eng::Engine::get().stopLoop();
       }, kNever},
  };
  for (const Case& c : cases) {
    eng::Node* n = onStage();
    settle();
    c.arrange(n);
    settle();  // draws and drains what arranging left, and runs the timers one more frame
    double due = eng::Engine::get().secondsUntilDue();
    if (std::isinf(c.due))
      EXPECT_TRUE(std::isinf(due)) << c.what << ": " << due;
    else
      EXPECT_NEAR(due, c.due > 0 ? c.due - kInterval : 0, 1e-3) << c.what;
    eng::Engine::get().startLoop();
    if (c.detached)
      n->release();
    else
      n->removeFromParent();
    settle();
  }
}

TEST_F(SleepingLoop, ChangesSignalsAndPendingReleasesNeedAFrameNowEvenWhenStopped) {
  auto& engine = eng::Engine::get();
  eng::Node* n = onStage();
  settle();
  ASSERT_TRUE(std::isinf(engine.secondsUntilDue()));
  n->setPosition(5, 5);
  EXPECT_EQ(engine.secondsUntilDue(), 0);  // something to draw
  settle();
  engine.stopLoop();
  n->setPosition(6, 6);
  EXPECT_TRUE(std::isinf(engine.secondsUntilDue()));  // a stopped loop does not draw
  eng::InputRouter::shared().postSignal("update", std::any{});
  EXPECT_EQ(engine.secondsUntilDue(), 0);  // signals are still delivered
  settle();
  (void)eng::Node::create();  // an autoreleased object waits for the end of a frame
  EXPECT_EQ(engine.secondsUntilDue(), 0);
  engine.startLoop();
}

// Drives the real engine with a pacer on a simulated clock, as the desktop's window loop does.
class SimulatedWindow {
 public:
  SimulatedWindow() : pacer_(kInterval, 0) {}
  double now() const { return now_; }
  const std::vector<double>& frameTimes() const { return frames_; }
  // Runs the loop until the clock reaches end, waking only when the pacer asks.
  void runUntil(double end) {
    while (true) {
      if (pacer_.frameDue(now_)) {
        frames_.push_back(now_);
        eng::Engine::get().frame(static_cast<float>(pacer_.beginFrame(now_)));
        pacer_.scheduled(eng::Engine::get().secondsUntilDue());
        continue;
      }
      int wait = pacer_.waitMillis(now_);
      if (wait < 0 || now_ + wait / 1000.0 > end) break;
      now_ += wait / 1000.0;
    }
    now_ = end;
  }
  // Input arriving at time at: the loop wakes, catches up, handles it and goes on.
  void input(double at, const std::function<void()>& handler) {
    runUntil(at);
    if (double step = pacer_.catchUp(now_); step > 0) eng::Engine::get().frame(static_cast<float>(step));
    handler();
    pacer_.scheduled(eng::Engine::get().secondsUntilDue());
  }
  eng::FramePacer& pacer() { return pacer_; }

 private:
  eng::FramePacer pacer_;
  double now_ = 0;
  std::vector<double> frames_;
};

TEST_F(SleepingLoop, StaticScreenWaitsForInputOnly) {
  onStage();
  SimulatedWindow window;
  window.runUntil(3600);
  EXPECT_LE(window.frameTimes().size(), 2u);  // the first frame (and the one that drains it)
  EXPECT_EQ(window.pacer().waitMillis(window.now()), -1);
}

TEST_F(SleepingLoop, ClockFiresAtTheSameGameTimesAsFixedFramesWithOneWakeASecond) {
  std::vector<double> fixedFires, sleepingFires;
  {
    eng::Node* n = onStage();
    int frame = 0;
    n->schedule("clock", [&](float) { fixedFires.push_back(frame / 60.0); }, 1.0f);
    for (frame = 1; frame <= 600; ++frame) frames(1);
    n->removeFromParent();
    settle();
  }
  eng::Node* n = onStage();
  SimulatedWindow window;
  n->schedule("clock", [&](float) { sleepingFires.push_back(window.now()); }, 1.0f);
  window.runUntil(10.0005);
  ASSERT_EQ(sleepingFires.size(), fixedFires.size());
  for (std::size_t i = 0; i < fixedFires.size(); ++i) EXPECT_NEAR(sleepingFires[i], fixedFires[i], 1e-3) << i;
  EXPECT_LE(window.frameTimes().size(), 12u);
}

TEST_F(SleepingLoop, TweenRunsFramesAtTheFrameIntervalAndThenTheLoopSleeps) {
  eng::Node* n = onStage();
  SimulatedWindow window;
  window.runUntil(1.0);
  std::size_t before = window.frameTimes().size();
  window.input(1.0, [&] { n->runTween(eng::SlideBy::create(0.5f, {60, 0})); });
  window.runUntil(10);
  const std::vector<double>& times = window.frameTimes();
  std::size_t during = times.size() - before;
  // 0.5 s at 60 frames a second, waits rounded up to whole milliseconds, and the frame of the input.
  EXPECT_GE(during, 29u);
  EXPECT_LE(during, 32u);
  for (std::size_t i = before + 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], kInterval - 1e-9);
    EXPECT_LE(times[i] - times[i - 1], kInterval + 1e-3);
  }
  EXPECT_EQ(n->position().x, 60);
  EXPECT_NEAR(times.back(), 1.5, 0.02);  // the slide took its half second from the input on
  EXPECT_EQ(window.pacer().waitMillis(window.now()), -1);
}

TEST_F(SleepingLoop, InputWakesTheLoopAtOnceAndCountsFromTheInputNotTheLastFrame) {
  eng::Node* clockNode = onStage();
  eng::Node* mover = onStage();
  SimulatedWindow window;
  std::vector<double> fires;
  clockNode->schedule("clock", [&](float) { fires.push_back(window.now()); }, 1.0f);
  window.runUntil(0.5);
  std::size_t before = window.frameTimes().size();
  window.input(0.5, [&] { mover->runTween(eng::SlideBy::create(0.25f, {100, 0})); });
  window.runUntil(0.5);
  ASSERT_GT(window.frameTimes().size(), before);
  EXPECT_DOUBLE_EQ(window.frameTimes()[before], 0.5);  // drawn at once, not at the next deadline
  EXPECT_LT(mover->position().x, 100);                   // and not skipped to its end by the sleep
  window.runUntil(2.0005);
  EXPECT_EQ(mover->position().x, 100);
  ASSERT_EQ(fires.size(), 2u);  // the clock keeps its seconds
  EXPECT_NEAR(fires[0], 1.0, 1e-3);
  EXPECT_NEAR(fires[1], 2.0, 1e-3);
}

TEST_F(SleepingLoop, InputDuringAnAnimationWaitsForTheNextFrameSlot) {
  eng::FramePacer pacer(kInterval, 0);
  pacer.beginFrame(0);
  pacer.scheduled(0);  // a tween runs
  EXPECT_EQ(pacer.catchUp(0.005), 0);
  pacer.scheduled(0);
  EXPECT_FALSE(pacer.frameDue(0.010));
  EXPECT_TRUE(pacer.frameDue(kInterval));
  EXPECT_EQ(pacer.waitMillis(0.010), 7);  // 6.67 ms, rounded up
  EXPECT_NEAR(pacer.beginFrame(kInterval), kInterval, 1e-12);
}

TEST_F(SleepingLoop, StallIsCappedAtWhatWasScheduledPlusTheLimit) {
  struct Case {
    double scheduled, wokeAt, step;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0},                                        // the clock's wake: the whole second
      {1.0, 600.0, 1.0 + eng::FramePacer::kStallLimit},       // a process stopped for ten minutes
      {0, 5.0, eng::FramePacer::kStallLimit},                 // an animation frame after a stall
      {kNever, 600.0, eng::FramePacer::kStallLimit},          // nothing was running
  };
  for (const Case& c : cases) {
    eng::FramePacer pacer(kInterval, 0);
    pacer.beginFrame(0);
    pacer.scheduled(c.scheduled);
    EXPECT_DOUBLE_EQ(pacer.beginFrame(c.wokeAt), c.step) << c.scheduled << " / " << c.wokeAt;
  }
}

TEST_F(SleepingLoop, TimeInTheBackgroundDoesNotReachTheClock) {
  eng::Node* n = onStage();
  SimulatedWindow window;
  std::vector<double> fires;
  n->schedule("clock", [&](float) { fires.push_back(window.now()); }, 1.0f);
  window.input(0.3, [] { eng::Engine::get().stopLoop(); });  // minimised
  window.runUntil(100);
  EXPECT_TRUE(fires.empty());
  window.input(100, [] { eng::Engine::get().startLoop(); });  // restored
  window.runUntil(102.0005);
  ASSERT_EQ(fires.size(), 2u);
  EXPECT_NEAR(fires[0], 100.7, 1e-3);
  EXPECT_NEAR(fires[1], 101.7, 1e-3);
}

}  // namespace
}  // namespace enginetest
