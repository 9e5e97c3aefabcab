// Script lines are read strictly, played in order with a frame after each, and stop at the first fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "KeyMap.h"
#include "ScriptRunner.h"
#include "ScriptTarget.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Node.h"
#include "engine/core/Stage.h"
#include "support/EngineFixture.h"

namespace {

using Kind = ScriptRunner::Command::Kind;

// Writes down what the script asked for, one entry per call.
class RecordingTarget : public ScriptTarget {
 public:
  // Holds the calls in the order they came, as plain text, so a test can compare the whole list at
  // once; a missing, extra or misplaced frame then fails it as surely as a wrong action.
  std::vector<std::string> calls;
  // What answer() reports back. Set to false, it makes accept fail the script with "no host dialog
  // is showing".
  bool hasDialog = true;
  // Makes the next key press end the game, as a Back key that leads out of the program would.
  bool quitAfterKey = false;
  // The tree that tag paths are looked up in. It stays null unless a test sets it, and a null tree
  // must read as "no such node", as the tap-tag 5/6 case expects.
  eng::Node* tree = nullptr;
  int frames = 0;
  // Each paced frame moves the wall clock on by 1/60 s; afterPaced runs after each one.
  int pacedFrames = 0;
  std::function<void()> afterPaced;

  // One entry per call, not per frame: wait 0.25 shows up as the single entry "frames 15". These
  // frames do not move realSeconds() on.
  void runFrames(int count) override {
    frames += count;
    calls.push_back("frames " + std::to_string(count));
  }
  // The count goes up before the hook runs, so a hook that looks at the clock sees this frame's
  // time already passed.
  void runPacedFrame() override {
    ++pacedFrames;
    calls.push_back("paced");
    if (afterPaced) afterPaced();
  }
  // The clock is worked out from the paced frames instead of being read from the machine, so a
  // timeout is tested without sleeping and ends on an exact frame: 30 frames are 0.5 s.
  double realSeconds() override { return pacedFrames / 60.0; }
  void touchBegan(eng::Point2 p) override { calls.push_back("began " + text(p)); }
  void touchMoved(eng::Point2 p) override { calls.push_back("moved " + text(p)); }
  void touchEnded(eng::Point2 p) override { calls.push_back("ended " + text(p)); }
  // Written as the action's enum number and the digit, so the expected lists hold "12:0" for Back
  // and "5:5" for the digit 5. Adding an action ahead of these in DesktopKey::Action changes the
  // numbers the tests must expect.
  void key(const DesktopKey& key) override {
    calls.push_back("key " + std::to_string(static_cast<int>(key.action)) + ":" + std::to_string(key.digit));
    if (quitAfterKey) quit_ = true;
  }
  // The call is recorded even when no dialog is there to take the answer; the result alone tells
  // the runner that it failed.
  bool answer(bool accept) override {
    calls.push_back(accept ? "accept" : "decline");
    return hasDialog;
  }
  void background() override { calls.push_back("background"); }
  void foreground() override { calls.push_back("foreground"); }
  bool screenshot(const std::string& path, std::string&) override {
    calls.push_back("screenshot " + path);
    return true;
  }
  // The error text is filled in on success too, so the runner has to go by the returned value:
  // "dump a.json" must pass although error says "disk full". The one path that fails is full.json.
  bool dump(const std::string& path, std::string& error) override {
    calls.push_back("dump " + path);
    error = "disk full";
    return path != "full.json";
  }
  void setClipboard(const std::string& text) override { calls.push_back("clipboard " + text); }
  eng::Node* root() override { return tree; }
  // Once set, the request stays set for the life of the target, so the runner may ask at whatever
  // point between its steps and still see it.
  bool quitRequested() override { return quit_; }
  void requestQuit() { quit_ = true; }

 private:
  // Default stream formatting drops the fraction of whole values, so 10.0 is written as "10" and
  // the expected entries can stay short.
  static std::string text(eng::Point2 p) {
    std::ostringstream o;
    o << p.x << "," << p.y;
    return o.str();
  }
  bool quit_ = false;
};

// In the script itself the text holds a backslash and an n, which must become a line break, and a
// doubled backslash, which must become one. Spaces and the bar pass through unchanged, as the text
// is not split into arguments.
TEST(ScriptRunnerTest, ClipboardTakesTheRestOfTheLineWithLineBreaks) {
  RecordingTarget target;
  ScriptRunner runner(target);
  std::istringstream script("clipboard 53..7 | 6..\\n195\\\\x\n");
  std::ostringstream err;
  EXPECT_EQ(runner.run(script, err), 0) << err.str();
  // The check below reads the first entry, and front() on an empty vector is undefined, so the
  // test has to stop here when nothing was recorded.
  ASSERT_FALSE(target.calls.empty());
  EXPECT_EQ(target.calls.front(), "clipboard 53..7 | 6..\n195\\x");
}

// Each row spells out the whole command, including the fields its line does not use. Those must
// keep their defaults, so a parser that writes into the wrong field is caught as well.
TEST(ScriptRunnerTest, GoodLinesReadIntoTheirCommands) {
  struct Case {
    const char* line;
    Kind kind;
    eng::Point2 from, to;
    // 8 is the default, expected of a drag without STEPS and of the commands that have no steps at
    // all; "drag 10 20 30 40 3" is the row that changes it.
    int steps;
    std::vector<int> tags;
    DesktopKey key;
    float seconds;
    // A path is the rest of the line: the space inside "out/main menu.png" stays, while the blanks
    // after "tree.json" are cut off.
    const char* path;
  };
  using Action = DesktopKey::Action;
  const DesktopKey none{};
  const Case cases[] = {
      {"tap 100 200", Kind::Tap, {100, 200}, {}, 8, {}, none, 0, ""},
      {"  tap 1.5 -2   # a comment", Kind::Tap, {1.5f, -2}, {}, 8, {}, none, 0, ""},
      {"drag 0 0 100 50", Kind::Drag, {0, 0}, {100, 50}, 8, {}, none, 0, ""},
      {"drag 10 20 30 40 3", Kind::Drag, {10, 20}, {30, 40}, 3, {}, none, 0, ""},
      {"tap-tag 13/2", Kind::TapTag, {}, {}, 8, {13, 2}, none, 0, ""},
      {"tap-tag 10004/1", Kind::TapTag, {}, {}, 8, {10004, 1}, none, 0, ""},
      {"key back", Kind::Key, {}, {}, 8, {}, {Action::Back}, 0, ""},
      {"key escape", Kind::Key, {}, {}, 8, {}, {Action::Cancel}, 0, ""},
      {"key backspace", Kind::Key, {}, {}, 8, {}, {Action::Erase}, 0, ""},
      {"key delete", Kind::Key, {}, {}, 8, {}, {Action::Erase}, 0, ""},
      {"key 0", Kind::Key, {}, {}, 8, {}, {Action::Erase}, 0, ""},
      {"key 7", Kind::Key, {}, {}, 8, {}, {Action::Digit, 7}, 0, ""},
      {"key KP3", Kind::Key, {}, {}, 8, {}, {Action::Digit, 3}, 0, ""},
      {"key left", Kind::Key, {}, {}, 8, {}, {Action::Left}, 0, ""},
      {"key down", Kind::Key, {}, {}, 8, {}, {Action::Down}, 0, ""},
      {"key p", Kind::Key, {}, {}, 8, {}, {Action::Pencil}, 0, ""},
      {"key ctrl+z", Kind::Key, {}, {}, 8, {}, {Action::Undo}, 0, ""},
      {"key ctrl+y", Kind::Key, {}, {}, 8, {}, {Action::Redo}, 0, ""},
      {"key ctrl+shift+z", Kind::Key, {}, {}, 8, {}, {Action::Redo}, 0, ""},
      {"key enter", Kind::Key, {}, {}, 8, {}, {Action::Accept}, 0, ""},
      {"wait 0.5", Kind::Wait, {}, {}, 8, {}, none, 0.5f, ""},
      {"wait 0", Kind::Wait, {}, {}, 8, {}, none, 0, ""},
      {"wait-tag 13/0", Kind::WaitTag, {}, {}, 8, {13, 0}, none, ScriptRunner::kWaitTagSeconds, ""},
      {"wait-tag 52 2.5", Kind::WaitTag, {}, {}, 8, {52}, none, 2.5f, ""},
      {"accept", Kind::Accept, {}, {}, 8, {}, none, 0, ""},
      {"decline", Kind::Decline, {}, {}, 8, {}, none, 0, ""},
      {"background", Kind::Background, {}, {}, 8, {}, none, 0, ""},
      {"foreground", Kind::Foreground, {}, {}, 8, {}, none, 0, ""},
      {"quit", Kind::Quit, {}, {}, 8, {}, none, 0, ""},
      {"screenshot out/main menu.png", Kind::Screenshot, {}, {}, 8, {}, none, 0, "out/main menu.png"},
      {"dump\ttree.json  ", Kind::Dump, {}, {}, 8, {}, none, 0, "tree.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new command for each line, so values read from one row cannot stand in for fields the next
    // row should have left at their defaults.
    ScriptRunner::Command got;
    std::string error;
    // Stops the test at a line that does not parse, because the fields compared below would mean
    // nothing.
    ASSERT_EQ(ScriptRunner::parseLine(c.line, got, error), ScriptRunner::Parsed::Command) << error;
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.from, c.from);
    EXPECT_EQ(got.to, c.to);
    EXPECT_EQ(got.steps, c.steps);
    EXPECT_EQ(got.tags, c.tags);
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(got.seconds, c.seconds);
    EXPECT_EQ(got.path, c.path);
  }
}

// Blank is a result apart from Error, which lets the runner step over such lines without failing
// while still counting them in the line numbers it reports.
TEST(ScriptRunnerTest, BlankAndCommentLinesAreNotCommands) {
  for (const char* line : {"", "   ", "\t", "# only a comment", "   # indented comment"}) {
    ScriptRunner::Command got;
    std::string error;
    EXPECT_EQ(ScriptRunner::parseLine(line, got, error), ScriptRunner::Parsed::Blank) << "\"" << line << "\"";
  }
}

// The reasons are compared word for word. They carry no line number here: parseLine sees a single
// line, and run() puts "script line N: " in front.
TEST(ScriptRunnerTest, BadLinesAreRefusedWithTheReason) {
  struct Case {
    const char* line;
    // A std::string rather than a char pointer, because the row for a bare "key" joins in the list
    // of names from KeyMap at run time.
    std::string error;
  };
  const Case cases[] = {
      {"jump 1 2", "unknown command \"jump\""},
      {"Tap 1 2", "unknown command \"Tap\""},
      {"tap 100", "tap needs X Y"},
      {"tap 1 2 3", "tap needs X Y"},
      {"tap x 2", "tap: \"x\" is not a number"},
      {"tap 12px 2", "tap: \"12px\" is not a number"},
      {"tap 1e99 2", "tap: \"1e99\" is not a number"},
      {"tap nan 2", "tap: \"nan\" is not a number"},
      {"drag 0 0 1", "drag needs X1 Y1 X2 Y2 [STEPS]"},
      {"drag 0 0 1 1 0", "drag: STEPS must be a whole number from 1 to 10000, got \"0\""},
      {"drag 0 0 1 1 2.5", "drag: STEPS must be a whole number from 1 to 10000, got \"2.5\""},
      {"tap-tag", "tap-tag needs one tag path T1/T2/..."},
      {"tap-tag 1 2", "tap-tag needs one tag path T1/T2/..."},
      {"tap-tag 13//2", "tap-tag: \"\" in \"13//2\" is not a tag"},
      {"tap-tag menu/2", "tap-tag: \"menu\" in \"menu/2\" is not a tag"},
      {"tap-tag 13/", "tap-tag: \"\" in \"13/\" is not a tag"},
      {"wait-tag", "wait-tag needs a tag path T1/T2/... [SECONDS]"},
      {"wait-tag 13 1 2", "wait-tag needs a tag path T1/T2/... [SECONDS]"},
      {"wait-tag 13/x", "wait-tag: \"x\" in \"13/x\" is not a tag"},
      {"wait-tag 13 soon", "wait-tag: \"soon\" is not a number"},
      {"wait-tag 13 0", "wait-tag: SECONDS must be more than 0 and at most 3600"},
      {"wait-tag 13 7200", "wait-tag: SECONDS must be more than 0 and at most 3600"},
      {"key", "key needs one key name (" + KeyMap::names() + ")"},
      {"key home", "key: unknown key \"home\""},
      {"wait", "wait needs SECONDS"},
      {"wait -1", "wait: SECONDS must not be negative"},
      {"wait soon", "wait: \"soon\" is not a number"},
      {"wait 86400", "wait: at most 3600 seconds"},
      {"accept now", "accept takes no argument"},
      {"quit 0", "quit takes no argument"},
      {"screenshot", "screenshot needs a file name"},
      {"dump   # no file", "dump needs a file name"},
  };
  for (const Case& c : cases) {
    ScriptRunner::Command got;
    std::string error;
    EXPECT_EQ(ScriptRunner::parseLine(c.line, got, error), ScriptRunner::Parsed::Error) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

// A second is 60 frames. 1.01 s comes to 60.6 frames and must give 61, while 0 s must still give
// 1, so that a wait always lets the game move on.
TEST(ScriptRunnerTest, WaitRunsWholeFramesOfASixtiethAndAtLeastOne) {
  struct Case {
    float seconds;
    int frames;
  };
  const Case cases[] = {{0, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {1, 60}, {1.01f, 61}, {2.5f, 150}};
  for (const Case& c : cases) EXPECT_EQ(ScriptRunner::framesFor(c.seconds), c.frames) << c.seconds;
}

// A tap begins and ends with no frame between the two. A drag has a frame after each step and one
// more after the release: from 0 to 30 in 3 steps it moves to 10, 20 and 30, which makes four
// frames in all.
TEST(ScriptRunnerTest, EachCommandActsThenRunsAFrame) {
  struct Case {
    const char* line;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"tap 10 20", {"began 10,20", "ended 10,20", "frames 1"}},
      {"drag 0 0 30 0 3",
       {"began 0,0", "moved 10,0", "frames 1", "moved 20,0", "frames 1", "moved 30,0", "frames 1", "ended 30,0",
        "frames 1"}},
      {"key back", {"key 12:0", "frames 1"}},
      {"key 5", {"key 5:5", "frames 1"}},
      {"wait 0.25", {"frames 15"}},
      {"accept", {"accept", "frames 1"}},
      {"decline", {"decline", "frames 1"}},
      {"background", {"background", "frames 1"}},
      {"foreground", {"foreground", "frames 1"}},
      {"screenshot a.png", {"screenshot a.png", "frames 1"}},
      {"dump a.json", {"dump a.json", "frames 1"}},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    ScriptRunner runner(target);
    std::istringstream in(c.line);
    std::ostringstream err;
    EXPECT_EQ(runner.run(in, err), 0) << c.line << ": " << err.str();
    EXPECT_EQ(target.calls, c.calls) << c.line;
  }
}

TEST(ScriptRunnerTest, ScriptStopsAtTheFirstFaultyLineAndNamesIt) {
  struct Case {
    const char* script;
    const char* message;
    std::vector<std::string> calls;  // what ran before the fault
  };
  const Case cases[] = {
      {"# start\n\ntap 1 2\njump\ntap 3 4\n", "script line 4: unknown command \"jump\"\n",
       {"began 1,2", "ended 1,2", "frames 1"}},
      {"wait 0\ndump full.json\nwait 0\n", "script line 2: disk full\n", {"frames 1", "dump full.json"}},
      {"tap-tag 5/6\n", "script line 1: no visible node at tag path 5/6\n", {}},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    ScriptRunner runner(target);
    std::istringstream in(c.script);
    std::ostringstream err;
    EXPECT_EQ(runner.run(in, err), 2) << c.script;
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(target.calls, c.calls) << c.script;
  }
}

TEST(ScriptRunnerTest, AnswerWithNoDialogShowingFailsTheScript) {
  RecordingTarget target;
  target.hasDialog = false;
  ScriptRunner runner(target);
  std::istringstream in("wait 0.1\naccept\n");
  std::ostringstream err;
  EXPECT_EQ(runner.run(in, err), 2);
  EXPECT_EQ(err.str(), "script line 2: no host dialog is showing\n");
}

// Both endings return 0. The quit command stops at once without a frame; a game that ends during a
// key press still gets that command's frame, and then no further line is played.
TEST(ScriptRunnerTest, QuitAndTheGameEndingStopTheScriptCleanly) {
  {
    RecordingTarget target;
    ScriptRunner runner(target);
    std::istringstream in("quit\ntap 1 2\n");
    std::ostringstream err;
    EXPECT_EQ(runner.run(in, err), 0);
    EXPECT_TRUE(target.calls.empty());
  }
  {
    RecordingTarget target;
    target.quitAfterKey = true;
    ScriptRunner runner(target);
    // The third line is not a command, yet it must cause no error, since the script has ended
    // before reaching it.
    std::istringstream in("key back\ntap 1 2\nnonsense\n");
    std::ostringstream err;
    EXPECT_EQ(runner.run(in, err), 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"key 12:0", "frames 1"}));
    EXPECT_TRUE(err.str().empty());
  }
}

// Tag paths are looked up in a real tree.
class TagPathTest : public EngineFixture {
 protected:
  // The defaults give a 10 by 10 node at its parent's origin, for tests in which the place does
  // not matter.
  eng::Node* add(eng::Node* parent, int z, int tag, eng::Point2 at = {}, eng::Extent size = {10, 10}) {
    eng::Node* n = eng::Node::create();
    n->setContentSize(size);
    n->setPosition(at);
    parent->addChild(n, z, tag);
    return n;
  }
};

// The child's centre is at 20 + 40/2 = 40 and 10 + 30/2 = 25 inside the menu. Doubled by the scale
// and moved by the menu's 100, 50, that is 180, 100 in the world, so ignoring either the scale or
// the parent's position fails the test.
TEST_F(TagPathTest, TapTagTouchesTheCentreOfTheNodeInWorldCoordinates) {
  eng::Node* menu = add(stage(), 0, 13, {100, 50});
  menu->setScale(2);
  add(menu, 0, 3, {20, 10}, {40, 30});  // in world: x 140..220, y 70..130
  RecordingTarget target;
  target.tree = stage();
  ScriptRunner runner(target);
  std::istringstream in("tap-tag 13/3\n");
  std::ostringstream err;
  ASSERT_EQ(runner.run(in, err), 0) << err.str();
  EXPECT_EQ(target.calls, (std::vector<std::string>{"began 180,100", "ended 180,100", "frames 1"}));
}

// A menu of buttons as the game builds its own: a button group tagged 13 holding buttons 0 and 1.
class WaitTagTest : public TagPathTest {
 protected:
  // The inherited set-up comes first, because the menu is added to its stage. Button 0 sits at
  // 100,100 and button 1 at 100,150, and the tap test below expects a touch at exactly that second
  // point.
  void SetUp() override {
    TagPathTest::SetUp();
    for (int tag : {0, 1}) {
      buttons_[tag] = eng::Button::create(eng::Node::create(), nullptr, nullptr);
      buttons_[tag]->setContentSize({40, 20});
      buttons_[tag]->setPosition(100, 100 + 50 * tag);
      buttons_[tag]->setTag(tag);
    }
    menu_ = eng::ButtonGroup::create({buttons_[0], buttons_[1]});
    stage()->addChild(menu_, 0, 13);
    target_.tree = stage();
  }

  // The error text is emptied for each run but the recorded calls are not: a test that runs two
  // scripts has to clear target_.calls itself before the second.
  int run(const std::string& script) {
    ScriptRunner runner(target_);
    std::istringstream in(script);
    err_.str("");
    return runner.run(in, err_);
  }

  // The index is also the button's tag, so buttons_[1] is the node at tag path 13/1.
  eng::Button* buttons_[2] = {};
  eng::ButtonGroup* menu_ = nullptr;
  RecordingTarget target_;
  std::ostringstream err_;
};

// The whole path counts, not just its last node: switching off button 1 also blocks the label
// inside it, while its neighbour 13/0 goes on taking taps.
TEST_F(WaitTagTest, ANodeTakesTapsOnlyWhenNoButtonOrMenuAboveItIsDisabled) {
  eng::Node* label = eng::Node::create();
  buttons_[1]->addChild(label, 0, 7);
  EXPECT_TRUE(ScriptRunner::takesTaps(stage(), {13, 0}));
  EXPECT_TRUE(ScriptRunner::takesTaps(stage(), {13, 1, 7}));
  buttons_[1]->setEnabled(false);
  EXPECT_TRUE(ScriptRunner::takesTaps(stage(), {13, 0}));
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 1}));
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 1, 7}));
  // Button 1 is enabled again before the menu is switched off, so the refusals that follow can
  // come from the menu alone.
  buttons_[1]->setEnabled(true);
  menu_->setEnabled(false);
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 0}));
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 1, 7}));
  menu_->setEnabled(true);
  // With everything enabled again, the remaining refusals are tested one by one: a hidden button,
  // a tag that no child has, and no tree at all.
  buttons_[0]->setVisible(false);
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 0}));
  EXPECT_FALSE(ScriptRunner::takesTaps(stage(), {13, 5}));
  EXPECT_FALSE(ScriptRunner::takesTaps(nullptr, {13, 1}));
}

// The path is checked before the first paced frame and again after each one, so the wait ends as
// soon as the third frame has enabled the menu. The tap on the next line then reaches button 1 at
// 100,150.
TEST_F(WaitTagTest, WaitTagRunsPacedFramesUntilTheMenuIsEnabledThenOneFrame) {
  // The menu is enabled from elsewhere after the third paced frame, as the update check's end does.
  menu_->setEnabled(false);
  int paced = 0;
  target_.afterPaced = [&] {
    if (++paced == 3) menu_->setEnabled(true);
  };
  ASSERT_EQ(run("wait-tag 13/1\ntap-tag 13/1\n"), 0) << err_.str();
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"paced", "paced", "paced", "frames 1", "began 100,150",
                                                      "ended 100,150", "frames 1"}));

  // Already enabled: no paced frame, only the frame every command is followed by.
  target_.calls.clear();
  ASSERT_EQ(run("wait-tag 13/0\n"), 0) << err_.str();
  EXPECT_EQ(target_.calls, std::vector<std::string>{"frames 1"});
}

// The recorder's clock reaches 0.5 s on the 30th paced frame, so exactly 30 are expected. Running
// out of time is a fault like the others: the result is 2 and the dump on the next line is not
// played.
TEST_F(WaitTagTest, WaitTagGivesUpAfterItsSecondsOfRealTimeAndFailsTheScript) {
  menu_->setEnabled(false);
  EXPECT_EQ(run("wait-tag 13/0 0.5\ndump never.json\n"), 2);
  EXPECT_EQ(err_.str(), "script line 1: nothing at tag path 13/0 takes taps after 0.5 s\n");
  EXPECT_EQ(std::count(target_.calls.begin(), target_.calls.end(), "paced"), 30);
  EXPECT_EQ(std::count(target_.calls.begin(), target_.calls.end(), "dump never.json"), 0);
}

// The game ending is no timeout: the result is 0 with no message. Unlike after a key press, the
// closing frame is left out too, so the single paced frame is all that was asked for.
TEST_F(WaitTagTest, WaitTagStopsCleanlyWhenTheGameEndsWhileItWaits) {
  menu_->setEnabled(false);
  target_.afterPaced = [&] { target_.requestQuit(); };
  EXPECT_EQ(run("wait-tag 13/0\ntap 1 2\n"), 0);
  EXPECT_TRUE(err_.str().empty()) << err_.str();
  EXPECT_EQ(target_.calls, std::vector<std::string>{"paced"});
}

}  // namespace
