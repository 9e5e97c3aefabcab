// Touch order, swallowing and claims; menus; keys; signals; removing nodes from inside handlers.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/InputRouter.h"
#include "engine/core/KeyListener.h"
#include "engine/core/SignalListener.h"
#include "engine/core/Stage.h"
#include "engine/core/TouchListener.h"

namespace enginetest {
namespace {

// Feeds touches, keys and signals straight into the shared router and checks who hears them and in
// what order. Listeners append to a list in the fixture, so an expected list states both the order
// and who was left out. A touch is known by the number passed with it: a test that leaves touch 0
// unfinished uses 1 for the next. Listeners bound to a node follow the state of the tree, while
// those with a fixed priority are placed before or after them.
eng::InputRouter& router() { return eng::InputRouter::shared(); }

// Holds what the listeners write to. The callbacks capture this, so they may run only while the
// fixture is alive.
class InputRouting : public CoreFixture {
 protected:
  // A listener that writes "<name> <phase>" for every phase it sees and claims began when told to.
  eng::TouchListener* recorder(const std::string& name, bool claims, bool swallow) {
    // The listener is only created here. It hears nothing until a test adds it to the router, by
    // node or by priority.
    eng::TouchListener* l = eng::TouchListener::create();
    l->swallow = swallow;
    l->onBegan = [this, name, claims](const eng::Touch&) {
      seen.push_back(name + " began");
      // The answer decides whether this listener gets the later phases of the touch. Swallowing is
      // a separate setting that takes effect with a claim.
      return claims;
    };
    l->onMoved = [this, name](const eng::Touch& t) {
      seen.push_back(name + " moved");
      lastPrevious = t.previousLocation;
    };
    l->onEnded = [this, name](const eng::Touch&) { seen.push_back(name + " ended"); };
    l->onCancelled = [this, name](const eng::Touch&) { seen.push_back(name + " cancelled"); };
    return l;
  }
  eng::Node* box(eng::Node* parent, int z) {
    eng::Node* n = eng::FilledRect::create({0, 0, 0, 255}, {100, 100});
    parent->addChild(n, z);
    return n;
  }
  // A 40 x 40 button centred at (x, y) whose presses are counted under name.
  eng::Button* button(const std::string& name, float x, float y) {
    auto* image = eng::FilledRect::create({255, 255, 255, 255}, {40, 40});
    // Centred at (100, 100), the button covers 80 to 120 on both axes, so (105, 95) lies on it and
    // (300, 100) does not.
    eng::Button* b = eng::Button::create(image, nullptr, [this, name](eng::Button*) { seen.push_back(name + " fired"); });
    b->setPosition(x, y);
    return b;
  }

  std::vector<std::string> seen;
  eng::Point2 lastPrevious;
};

TEST_F(InputRouting, SceneGraphListenersAreAskedTopmostFirst) {
  eng::Node* a = box(stage(), 1);
  eng::Node* b = box(stage(), 2);
  eng::Node* c = box(a, 0);  // drawn right after a, beneath b
  router().addWithNode(recorder("a", false, false), a);
  router().addWithNode(recorder("b", false, false), b);
  router().addWithNode(recorder("c", false, false), c);
  router().touchBegan(0, {50, 50});
  EXPECT_EQ(seen, (std::vector<std::string>{"b began", "c began", "a began"}));
  seen.clear();
  // The drawing order becomes b, a, c, and touches are offered in reverse. No frame runs before
  // the next touch, so the router has to follow the tree as it is now, not as it was last drawn.
  b->setZOrder(0);  // b now drawn first, beneath a and c
  router().touchBegan(1, {50, 50});
  EXPECT_EQ(seen, (std::vector<std::string>{"c began", "a began", "b began"}));
}

TEST_F(InputRouting, FixedPrioritiesComeBeforeAndAfterTheSceneGraph) {
  router().addWithPriority(recorder("+5", false, false), 5);
  router().addWithPriority(recorder("+1", false, false), 1);
  router().addWithNode(recorder("scene", false, false), box(stage(), 0));
  router().addWithPriority(recorder("-1", false, false), -1);
  router().addWithPriority(recorder("-128", false, false), -128);
  // The full order is negative priorities ascending, then the scene graph, then positive ones
  // ascending. Listeners of equal priority keep the order in which they were added.
  router().addWithPriority(recorder("zero", false, false), 0);  // taken as 1, after the earlier +1
  router().touchBegan(0, {50, 50});
  EXPECT_EQ(seen, (std::vector<std::string>{"-128 began", "-1 began", "scene began", "+1 began", "zero began",
                                            "+5 began"}));
}

TEST_F(InputRouting, ClaimedTouchGetsItsMovesAndEndAndSwallowingStopsTheOffer) {
  struct Case {
    bool firstSwallows;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, {"first began", "first moved", "first ended"}},
      {false,
       {"first began", "second began", "first moved", "second moved", "first ended", "second ended"}},
  };
  for (const Case& c : cases) {
    // Drops the listeners of the previous case, which would otherwise write the same names into
    // this case's list.
    router().clear();
    seen.clear();
    router().addWithPriority(recorder("first", true, c.firstSwallows), -3);
    router().addWithPriority(recorder("second", true, true), -2);
    // It appears in neither expected list: "first" or "second" claims and swallows the touch
    // before priority 4 is reached.
    router().addWithPriority(recorder("declines", false, false), 4);
    EXPECT_TRUE(router().touchBegan(0, {1, 1}));
    router().touchMoved(0, {2, 3});
    router().touchEnded(0, {2, 3});
    router().touchMoved(0, {9, 9});  // over: nobody hears of it
    EXPECT_EQ(seen, c.expected) << "first swallows: " << c.firstSwallows;
    // The move to (2, 3) reports the starting point (1, 1) as its previous location. Had the late
    // move to (9, 9) been delivered, this would be (2, 3).
    EXPECT_EQ(lastPrevious, (eng::Point2{1, 1}));
  }
}

TEST_F(InputRouting, HiddenOrOffStageNodesAreNotAsked) {
  eng::Node* parent = box(stage(), 0);
  eng::Node* child = box(parent, 0);
  eng::Node* loose = eng::FilledRect::create({}, {100, 100});
  router().addWithNode(recorder("child", false, false), child);
  router().addWithNode(recorder("loose", false, false), loose);
  // Only the parent is hidden. The child's own flag stays on, so the router has to look at the
  // ancestors too.
  parent->setVisible(false);
  EXPECT_FALSE(router().touchBegan(0, {50, 50}));
  EXPECT_TRUE(seen.empty());
  parent->setVisible(true);
  router().touchBegan(1, {50, 50});
  EXPECT_EQ(seen, (std::vector<std::string>{"child began"}));
}

TEST_F(InputRouting, ButtonFiresOnlyWhenTheTouchBeginsAndEndsOnIt) {
  struct Case {
    const char* what;
    // claimed is about the beginning of the touch and fired about its end: a touch that slides off
    // is claimed and highlights the button but does not fire it.
    bool groupEnabled, itemVisible, itemEnabled;
    eng::Point2 begin, end;
    bool claimed;
    bool fired;
  };
  const Case cases[] = {
      {"tap on it", true, true, true, {100, 100}, {105, 95}, true, true},
      {"slides off", true, true, true, {100, 100}, {300, 100}, true, false},
      {"slides on", true, true, true, {300, 100}, {100, 100}, false, false},
      {"group disabled", false, true, true, {100, 100}, {100, 100}, false, false},
      {"item hidden", true, false, true, {100, 100}, {100, 100}, false, false},
      {"item disabled", true, true, false, {100, 100}, {100, 100}, false, false},
  };
  for (const Case& c : cases) {
    stage()->removeAllChildren();
    seen.clear();
    eng::Button* b = button("ok", 100, 100);
    eng::ButtonGroup* group = eng::ButtonGroup::create({b});
    stage()->addChild(group);
    // Beneath the menu, so it hears whatever the menu does not take.
    auto* below = recorder("below", true, true);
    // Priority 1 comes after the scene graph, so "below" is asked exactly when the button has not
    // swallowed the touch.
    router().addWithPriority(below, 1);
    group->setEnabled(c.groupEnabled);
    b->setVisible(c.itemVisible);
    b->setEnabled(c.itemEnabled);
    router().touchBegan(0, c.begin);
    EXPECT_EQ(b->highlighted(), c.claimed) << c.what;
    router().touchEnded(0, c.end);
    // Removed in each round so that the next case has just its own "below" listener.
    router().remove(below);
    bool fired = std::find(seen.begin(), seen.end(), "ok fired") != seen.end();
    bool belowAsked = std::find(seen.begin(), seen.end(), "below began") != seen.end();
    EXPECT_EQ(fired, c.fired) << c.what;
    EXPECT_EQ(belowAsked, !c.claimed) << c.what;
    EXPECT_FALSE(b->highlighted()) << c.what;
  }
}

TEST_F(InputRouting, TopmostOfOverlappingButtonsTakesTheTouch) {
  eng::ButtonGroup* lower = eng::ButtonGroup::create({button("lower", 100, 100)});
  eng::ButtonGroup* upper = eng::ButtonGroup::create({button("upper", 110, 100)});
  stage()->addChild(upper, 3);
  stage()->addChild(lower, 1);
  // The point lies on both buttons: lower spans 80 to 120 and upper 90 to 130. The z-order of the
  // groups decides, since upper was added first and still wins.
  router().touchBegan(0, {105, 100});
  router().touchEnded(0, {105, 100});
  EXPECT_EQ(seen, (std::vector<std::string>{"upper fired"}));
}

TEST_F(InputRouting, ButtonThatRemovesItsWholeScreenFromItsCallbackIsSafe) {
  // The screen clears itself and leaves its parent from inside the press, as a list's Back does.
  eng::Node* screen = eng::Node::create();
  eng::Button* back = eng::Button::create(eng::FilledRect::create({}, {40, 40}), nullptr, [&](eng::Button* sender) {
    screen->removeAllChildren();
    screen->removeFromParent();
    // Both stay live objects until the frame ends.
    EXPECT_FALSE(screen->onStage());
    // Uses the button after its whole screen has left the tree. This works only if removal defers
    // destruction to the end of the frame.
    sender->setHighlighted(true);
    seen.push_back("back fired");
  });
  back->setPosition(100, 100);
  screen->addChild(eng::ButtonGroup::create({back}));
  // This listener would claim the touch and write "screen began". Its absence from the list shows
  // that the button, drawn above the screen node, was asked first and swallowed the touch.
  router().addWithNode(recorder("screen", true, true), screen);
  stage()->addChild(screen, 20);
  frames(1);  // from here on only the tree holds the screen, its menu and the button
  router().touchBegan(0, {100, 100});
  router().touchEnded(0, {100, 100});
  EXPECT_EQ(seen, (std::vector<std::string>{"back fired"}));
  EXPECT_TRUE(stage()->children().empty());
  frames(1);  // the screen and its menu go here
  // The screen's listener claims whatever it is offered, so false means that it is no longer asked
  // once its node is gone.
  EXPECT_FALSE(router().touchBegan(1, {100, 100}));
}

TEST_F(InputRouting, ListenerThatRemovesNodesMidOfferStopsThemBeingAsked) {
  eng::Node* top = box(stage(), 2);
  eng::Node* under = box(stage(), 1);
  eng::TouchListener* l = eng::TouchListener::create();
  l->onBegan = [&](const eng::Touch&) {
    seen.push_back("top began");
    top->removeFromParent();
    // under was registered when the touch began and would claim it. The router must check again
    // before asking each listener, or this touch would return true.
    under->removeFromParent();
    EXPECT_EQ(top->parent(), nullptr);  // the listener's own node, detached but alive
    return false;
  };
  router().addWithNode(l, top);
  router().addWithNode(recorder("under", true, true), under);
  frames(1);  // only the tree holds the nodes now
  EXPECT_FALSE(router().touchBegan(0, {50, 50}));
  EXPECT_EQ(seen, (std::vector<std::string>{"top began"}));
  frames(1);
}

TEST_F(InputRouting, ListenersAddedOrRemovedDuringAnEventChangeOnlyLaterEvents) {
  eng::TouchListener* late = recorder("late", false, false);
  eng::TouchListener* removed = recorder("removed", false, false);
  eng::TouchListener* first = eng::TouchListener::create();
  first->onBegan = [&](const eng::Touch&) {
    seen.push_back("first began");
    // Removal counts at once: "removed" sits at -2, after this listener, and is not asked even for
    // the current touch.
    router().remove(removed);
    // An addition waits for the next event: -1 comes after -5, yet "late" misses the first touch.
    // The check keeps the second touch from adding it again.
    if (!late->registered()) router().addWithPriority(late, -1);
    return false;
  };
  router().addWithPriority(first, -5);
  router().addWithPriority(removed, -2);
  router().touchBegan(0, {0, 0});
  EXPECT_EQ(seen, (std::vector<std::string>{"first began"}));
  seen.clear();
  router().touchBegan(1, {0, 0});
  EXPECT_EQ(seen, (std::vector<std::string>{"first began", "late began"}));
}

TEST_F(InputRouting, KeyReleaseReachesKeyListenersOfNodesOnStage) {
  std::vector<int> released;
  eng::Node* menu = box(stage(), 0);
  menu->setVisible(false);  // a covered menu still hears the Back key
  eng::KeyListener* keys = eng::KeyListener::create();
  keys->onReleased = [&](eng::KeyCode k) { released.push_back(static_cast<int>(k)); };
  router().addWithNode(keys, menu);
  eng::KeyListener* offStage = eng::KeyListener::create();
  offStage->onReleased = [&](eng::KeyCode) { released.push_back(-1); };
  // This node never joins the stage, so its listener must stay silent; a -1 in the list would show
  // that it was asked.
  router().addWithNode(offStage, eng::Node::create());
  router().keyReleased(eng::KeyCode::Back);
  router().keyReleased(eng::KeyCode::Backspace);
  // Pins the numeric values of the key codes as well: Back is 6 and Backspace is 7.
  EXPECT_EQ(released, (std::vector<int>{6, 7}));
}

TEST_F(InputRouting, SignalsPostedFromAnotherThreadArriveInOrderOnTheNextFrame) {
  std::vector<int> got;
  router().addWithPriority(
      eng::SignalListener::create("update", [&](const std::any& p) { got.push_back(std::any_cast<int>(p)); }), 1);
  // Delivery goes by signal name. This listener would add -1 if it heard an "update".
  router().addWithPriority(eng::SignalListener::create("other", [&](const std::any&) { got.push_back(-1); }), 1);
  std::thread worker([] {
    // The payload travels as an int inside std::any, and the receiver must cast to that exact type
    // or any_cast throws.
    for (int i = 0; i < 5; ++i) router().postSignal("update", i);
  });
  // Joining first means that all five signals are posted before the frame, and that got is read
  // with no other thread running.
  worker.join();
  EXPECT_TRUE(got.empty());  // nothing is delivered off the frame
  frames(1);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace enginetest
