// The frame loop: fitting the design area, drawing only on change, replacing the stage, shutting down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/Counted.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/core/View.h"

namespace enginetest {
namespace {

// Drives the one shared engine through its life: fitting a design area to a window, drawing
// frames, changing stages and shutting down. A frame draws when something on the stage changed
// since the last drawing or when it is forced, and its return value says whether it drew. Nodes
// and stages are reference counted, and the end of a frame is when the release pool lets go, so
// several tests run a frame before they look at counts or to finish a removal.
class EngineLoop : public CoreFixture {};

TEST_F(EngineLoop, ShowAllTakesTheSmallerScaleAndCentresTheDesignArea) {
  struct Case {
    eng::Extent pixels, design;
    eng::Affine expected;
  };
  // The scale is the smaller of the two ratios and the rest is split evenly. For 320 x 960 it is
  // min(0.5, 1) = 0.5, so the design is 480 pixels high and (960 - 480) / 2 = 240 remain on each
  // side. In the last case both ratios are 1080 / 640 = 1.6875, which leaves no bars.
  const Case cases[] = {
      {{640, 960}, {640, 960}, {1, 1, 0, 0}},
      {{1280, 960}, {640, 960}, {1, 1, 320, 0}},   // wide screen: bars left and right
      {{320, 960}, {640, 960}, {0.5f, 0.5f, 0, 240}},  // narrow: bars above and below
      {{1080, 1920}, {640, 1920.0f * 640 / 1080}, {1.6875f, 1.6875f, 0, 0}},  // design of the screen's ratio fills it
  };
  auto& engine = eng::Engine::get();
  for (const Case& c : cases) {
    engine.setView(eng::View::create("fit", {{0, 0}, c.pixels}, 1));
    engine.setDesignResolution(c.design, eng::FitPolicy::ShowAll);
    eng::Affine t = engine.designToPixels();
    EXPECT_FLOAT_EQ(t.sx, c.expected.sx) << c.pixels.width << "x" << c.pixels.height;
    EXPECT_FLOAT_EQ(t.sy, c.expected.sy);
    // The offsets are differences of large floats and may miss zero by a rounding error, which a
    // relative comparison with 0 would not forgive.
    EXPECT_NEAR(t.tx, c.expected.tx, 1e-3);
    EXPECT_NEAR(t.ty, c.expected.ty, 1e-3);
    EXPECT_EQ(engine.visibleSize(), c.design);
    // The window's top-left pixel of the design area is the design's top-left corner.
    eng::Point2 corner = engine.pixelToDesign({c.expected.tx, c.pixels.height - c.expected.ty - c.design.height * t.sy});
    // Window pixels count down from the top while design points count up from the bottom, so the
    // top left pixel maps to x 0 and y at the full design height.
    EXPECT_NEAR(corner.x, 0, 1e-2);
    EXPECT_NEAR(corner.y, c.design.height, 1e-2);
  }
}

TEST_F(EngineLoop, FrameDrawsOnlyAfterSomethingChangedOrWhenForced) {
  auto& engine = eng::Engine::get();
  eng::FilledRect* r = eng::FilledRect::create({1, 2, 3, 255}, {10, 10});
  eng::TextNode* clock = eng::TextNode::createWithSystemFont("00:00", "", 20);
  stage()->addChild(r);
  stage()->addChild(clock);
  EXPECT_TRUE(engine.frame(1.0f / 60));
  struct Step {
    const char* what;
    void (*change)(eng::FilledRect*, eng::TextNode*);
    bool draws;
  };
  // Order matters: each repeated value is the one already set before it. The rectangle stays
  // hidden after its step, yet recolouring and removing it still cause a drawing.
  const Step steps[] = {
      {"nothing", [](eng::FilledRect*, eng::TextNode*) {}, false},
      {"moved", [](eng::FilledRect* n, eng::TextNode*) { n->setPosition(5, 5); }, true},
      {"same position", [](eng::FilledRect* n, eng::TextNode*) { n->setPosition(5, 5); }, false},
      {"hidden", [](eng::FilledRect* n, eng::TextNode*) { n->setVisible(false); }, true},
      {"same text", [](eng::FilledRect*, eng::TextNode* l) { l->setText("00:00"); }, false},
      {"new text", [](eng::FilledRect*, eng::TextNode* l) { l->setText("00:01"); }, true},
      {"recoloured", [](eng::FilledRect* n, eng::TextNode*) { n->setColor({9, 9, 9, 255}); }, true},
      {"removed", [](eng::FilledRect* n, eng::TextNode*) { n->removeFromParent(); }, true},
  };
  for (const Step& s : steps) {
    long before = engine.framesDrawn();
    s.change(r, clock);
    EXPECT_EQ(engine.frame(1.0f / 60), s.draws) << s.what;
    EXPECT_EQ(engine.framesDrawn() - before, s.draws ? 1 : 0) << s.what;
    if (std::string(s.what) == "removed") break;  // r is gone after that frame
  }
  // Nothing has changed since the last frame, so only the force flag can make this one draw.
  EXPECT_TRUE(engine.frame(1.0f / 60, true));
}

TEST_F(EngineLoop, RunningAnotherStageTakesTheOldOneOffAndFreesItAtTheFrameEnd) {
  auto& engine = eng::Engine::get();
  eng::Stage* old = stage();
  eng::Node* child = eng::Node::create();
  old->addChild(child);
  frames(1);  // drops the creation references: the engine alone holds the stage
  ASSERT_EQ(old->referenceCount(), 1);
  eng::Stage* next = eng::Stage::create();
  engine.runStage(next);
  EXPECT_EQ(engine.runningStage(), next);
  // Leaving the stage reaches the children as well, even though the old stage still owns the
  // child.
  EXPECT_FALSE(child->onStage());
  EXPECT_TRUE(next->onStage());
  EXPECT_EQ(old->referenceCount(), 1);  // only the release pool still holds it
  // Passing null is ignored, so the running stage stays and the engine is not left without one.
  engine.runStage(nullptr);
  EXPECT_EQ(engine.runningStage(), next);
  // Frees the old stage and its child; neither pointer may be used after this.
  frames(1);
}

TEST_F(EngineLoop, ShutdownEmptiesTheEngineSoTheNextSetUpStartsFresh) {
  auto& engine = eng::Engine::get();
  eng::Node* n = eng::Node::create();
  n->schedule("t", [](float) {}, 1);
  stage()->addChild(n);
  // This and the next two calls move the engine away from its starting values, so the checks below
  // can tell a real reset from values that never changed.
  engine.setDesignResolution({700, 1000}, eng::FitPolicy::ShowAll);
  engine.stopLoop();
  engine.requestQuit();
  engine.shutdown();
  EXPECT_EQ(engine.runningStage(), nullptr);
  EXPECT_EQ(engine.renderer(), nullptr);
  EXPECT_EQ(engine.designResolution(), (eng::Extent{640, 960}));
  EXPECT_TRUE(engine.loopRunning());
  EXPECT_FALSE(engine.quitRequested());
  // Shutdown has to empty the pool itself, since no further frame will do it. The node and the
  // stage made above must not be touched from here on.
  EXPECT_EQ(eng::ReleasePool::shared().pending(), 0u);
  EXPECT_FALSE(engine.frame(1.0f / 60));  // nothing to draw with and nothing to tick
}

}  // namespace
}  // namespace enginetest
