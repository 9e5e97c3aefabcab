// The tree: drawing order, tags, geometry, stage life and the lifetime of removed and autoreleased nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CoreFixture.h"
#include "engine/core/Counted.h"
#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Node.h"
#include "engine/core/Stage.h"

namespace enginetest {
namespace {

// A node that reports its stage events and its destruction.
class Probe : public eng::Node {
 public:
  // The creation reference belongs to the release pool, so the caller must add the node to a
  // parent or hold it in a Ref before the frame ends. The events list is borrowed and must outlive
  // the node, whose destructor still writes to it.
  static Probe* create(std::string name, std::vector<std::string>* events) {
    Probe* p = eng::makeAutoreleased<Probe>();
    p->name_ = std::move(name);
    p->events_ = events;
    return p;
  }
  ~Probe() override {
    if (events_) events_->push_back("destroyed " + name_);
  }
  void onEnterStage() override {
    // The base call comes first and passes the event on to the children, so a child's "enter" line
    // is written before its parent's.
    eng::Node::onEnterStage();
    events_->push_back("enter " + name_);
  }
  void onLeaveStage() override {
    // The reverse of entering: the line is written before the base call reaches the children, so
    // the parent's "leave" comes first.
    events_->push_back("leave " + name_);
    eng::Node::onLeaveStage();
  }

 private:
  std::string name_;
  std::vector<std::string>* events_ = nullptr;
};

class NodeTree : public CoreFixture {
 protected:
  // A sprite of a fresh image file called name.png.
  eng::ImageNode* sprite(const std::string& name) {
    // The content is not a real picture; the drawing tests look only at the image names that the
    // renderer records.
    writeFile(name + ".png", "png");
    return eng::ImageNode::createFromFile(name + ".png");
  }
  // A 10 x 10 node added to parent with this z-order and tag.
  eng::Node* tagged(eng::Node* parent, int z, int tag) {
    eng::Node* n = eng::Node::create();
    n->setContentSize({10, 10});
    parent->addChild(n, z, tag);
    return n;
  }
  std::vector<std::string> drawn() {
    // Passing true forces a whole frame, so the list is complete even when nothing has changed
    // since the last call.
    eng::Engine::get().frame(1.0f / 60, true);
    return renderer_.drawnImages();
  }
};

TEST_F(NodeTree, ChildrenDrawInZOrderAndEqualZOrdersKeepInsertionOrder) {
  struct Child {
    const char* name;
    int z;
  };
  // Sorted by z this gives d at -1, then b and e at 0, then a and c at 1, each pair in the order
  // it was added.
  for (Child c : {Child{"a", 1}, Child{"b", 0}, Child{"c", 1}, Child{"d", -1}, Child{"e", 0}})
    stage()->addChild(sprite(c.name), c.z);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"d.png", "b.png", "e.png", "a.png", "c.png"}));
}

TEST_F(NodeTree, SetZOrderMovesTheNodeAfterSiblingsOfItsNewZOrder) {
  eng::ImageNode* a = sprite("a");
  eng::ImageNode* b = sprite("b");
  eng::ImageNode* c = sprite("c");
  stage()->addChild(a, 5);
  stage()->addChild(b, 5);
  stage()->addChild(c, 0);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"c.png", "a.png", "b.png"}));
  // The picture stays the same, but a now shares z-order 0 with c instead of 5 with b. The next
  // step shows the difference, when c moves behind b and a stays in front.
  a->setZOrder(0);  // joins c's z-order, after it
  EXPECT_EQ(drawn(), (std::vector<std::string>{"c.png", "a.png", "b.png"}));
  c->setZOrder(5);  // now after b
  EXPECT_EQ(drawn(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  // Had this counted as a move, b would go behind c and the order would be a, c, b.
  b->setZOrder(5);  // unchanged z-order: stays where it is
  EXPECT_EQ(drawn(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST_F(NodeTree, NegativeZChildrenDrawBeneathTheirParentAndHiddenSubtreesNotAtAll) {
  eng::ImageNode* parent = sprite("parent");
  parent->addChild(sprite("under"), -1);
  parent->addChild(sprite("over"), 1);
  eng::ImageNode* hidden = sprite("hidden");
  hidden->addChild(sprite("hiddenChild"));
  hidden->setVisible(false);
  stage()->addChild(parent);
  stage()->addChild(hidden);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"under.png", "parent.png", "over.png"}));
}

TEST_F(NodeTree, ChildByTagFindsTheFirstAndRemovalByTagDetachesIt) {
  eng::Node* first = eng::Node::create();
  eng::Node* second = eng::Node::create();
  stage()->addChild(first, 0, 7);
  stage()->addChild(second, 0, 7);
  EXPECT_EQ(stage()->childByTag(7), first);
  EXPECT_EQ(stage()->childByTag(8), nullptr);
  stage()->removeChildByTag(7);
  EXPECT_EQ(stage()->childByTag(7), second);
  // Detached but still usable, because no frame has ended since the node was created.
  EXPECT_EQ(first->parent(), nullptr);
  stage()->removeChildByTag(8);  // nothing to remove
  EXPECT_EQ(stage()->children().size(), 1u);
}

TEST_F(NodeTree, TagPathFindsTheTopmostVisibleMatchAndSkipsUntaggedAndHiddenNodes) {
  eng::Node* lowMenu = tagged(stage(), 0, 13);
  eng::Node* lowButton = tagged(lowMenu, 0, 2);
  eng::Node* highMenu = tagged(stage(), 5, 13);
  eng::Node* highButton = tagged(highMenu, 0, 2);
  // The untagged wrapper and, further down, inner lie on the way to deep. A path names only tagged
  // nodes, so {40, 7} must pass through both.
  eng::Node* wrapper = tagged(stage(), 1, eng::Node::kNoTag);
  eng::Node* panel = tagged(wrapper, 0, 40);
  eng::Node* inner = tagged(panel, 0, eng::Node::kNoTag);
  eng::Node* deep = tagged(inner, 0, 7);

  EXPECT_EQ(stage()->findByTagPath({13, 2}), highButton);
  // A path may start at any depth: it need not name the menu above the button.
  EXPECT_EQ(stage()->findByTagPath({2}), highButton);
  EXPECT_EQ(stage()->findByTagPath({40, 7}), deep);
  EXPECT_EQ(stage()->findByTagPath({7}), deep);
  // Both tags exist, but no 7 lies beneath a 13, so the steps of a path must be nested in one
  // another.
  EXPECT_EQ(stage()->findByTagPath({13, 7}), nullptr);
  EXPECT_EQ(stage()->findByTagPath({99}), nullptr);
  EXPECT_EQ(stage()->findByTagPath({}), nullptr);

  // Hiding the menu takes its button out of the search as well, so the match falls to the lower
  // menu.
  highMenu->setVisible(false);
  EXPECT_EQ(stage()->findByTagPath({13, 2}), lowButton);
}

TEST_F(NodeTree, BoundingBoxAppliesAnchorScaleAndPosition) {
  struct Case {
    eng::Point2 anchor;
    float sx, sy;
    eng::Point2 position;
    eng::Rect box;
  };
  // In the third case the 40 x 20 node scales to 80 x 10, and half of that, (40, 5), is taken from
  // (100, 100), giving the origin (60, 95). In the last case the negative scale mirrors the node
  // to the left, and the box still has a positive width from -40 to 0.
  const Case cases[] = {
      {{0, 0}, 1, 1, {10, 20}, {{10, 20}, {40, 20}}},
      {{0.5f, 0.5f}, 1, 1, {100, 100}, {{80, 90}, {40, 20}}},
      {{0.5f, 0.5f}, 2, 0.5f, {100, 100}, {{60, 95}, {80, 10}}},
      {{1, 0.5f}, 1, 1, {100, 0}, {{60, -10}, {40, 20}}},
      {{0, 0}, -1, 1, {0, 0}, {{-40, 0}, {40, 20}}},
  };
  for (const Case& c : cases) {
    eng::Node* n = eng::Node::create();
    n->setContentSize({40, 20});
    n->setAnchor(c.anchor);
    n->setScale(c.sx, c.sy);
    n->setPosition(c.position);
    EXPECT_EQ(n->boundingBox(), c.box) << "anchor " << c.anchor.x << "," << c.anchor.y << " scale " << c.sx;
  }
}

TEST_F(NodeTree, WorldAndNodeSpaceConvertThroughEveryAncestor) {
  eng::Node* outer = eng::Node::create();
  outer->setPosition(100, 50);
  outer->setScale(2);
  eng::Node* inner = eng::Node::create();
  inner->setContentSize({10, 10});
  inner->setAnchor({0.5f, 0.5f});
  inner->setPosition(10, 10);
  outer->addChild(inner);
  stage()->addChild(outer);
  // inner's origin sits at (5, 5) in outer, which is (110, 60) in the world.
  EXPECT_EQ(inner->toWorldSpace({0, 0}), (eng::Point2{110, 60}));
  // The far corner is (15, 15) in outer, doubled to (30, 30) and moved by (100, 50).
  EXPECT_EQ(inner->toWorldSpace({10, 10}), (eng::Point2{130, 80}));
  // The way back undoes each step: (120, 70) is (10, 10) in outer, and taking off inner's origin
  // (5, 5) leaves (5, 5).
  EXPECT_EQ(inner->toNodeSpace({120, 70}), (eng::Point2{5, 5}));
  // The bounding box is in the parent's space, so outer's scale and position play no part in it.
  EXPECT_EQ(inner->boundingBox(), (eng::Rect{{5, 5}, {10, 10}}));
}

TEST_F(NodeTree, StageHandlersReachTheWholeSubtreeWhenItJoinsOrLeaves) {
  std::vector<std::string> events;
  Probe* parent = Probe::create("parent", &events);
  Probe* child = Probe::create("child", &events);
  parent->addChild(child);
  EXPECT_TRUE(events.empty());  // not on stage yet
  stage()->addChild(parent);
  EXPECT_EQ(events, (std::vector<std::string>{"enter child", "enter parent"}));
  EXPECT_TRUE(child->onStage());
  events.clear();
  parent->removeFromParent();
  EXPECT_EQ(events, (std::vector<std::string>{"leave parent", "leave child"}));
  EXPECT_FALSE(parent->onStage());
  EXPECT_FALSE(child->onStage());
  events.clear();
  frames(1);
  // The parent reports first because the body of its destructor runs before the base class lets go
  // of the children.
  EXPECT_EQ(events, (std::vector<std::string>{"destroyed parent", "destroyed child"}));
}

TEST_F(NodeTree, RemovedNodeLivesUntilTheEndOfTheFrameThenGoes) {
  std::vector<std::string> events;
  Probe* p = Probe::create("p", &events);
  stage()->addChild(p);
  frames(1);  // the creation reference is gone; only the stage holds it now
  ASSERT_EQ(p->referenceCount(), 1);
  // The stage's reference gives way to one that lasts until the frame ends, so the count stays at
  // 1 instead of falling to 0.
  p->removeFromParent();
  // A handler that still holds the pointer may use it until the frame ends.
  EXPECT_EQ(p->referenceCount(), 1);
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_TRUE(events == (std::vector<std::string>{"enter p", "leave p"}));
  frames(1);
  EXPECT_EQ(events.back(), "destroyed p");
}

TEST_F(NodeTree, AutoreleasedObjectsDieAtTheDrainUnlessHeld) {
  std::vector<std::string> events;
  // The Ref adds a reference of its own, so draining the pool takes away only the creation
  // reference.
  eng::Ref<Probe> kept(Probe::create("kept", &events));
  Probe::create("dropped", &events);
  eng::ReleasePool::shared().drain();
  EXPECT_EQ(events, (std::vector<std::string>{"destroyed dropped"}));
  EXPECT_EQ(eng::ReleasePool::shared().pending(), 0u);
  // This was the last reference, so the object is destroyed at once, with no drain or frame
  // needed.
  kept.reset();
  EXPECT_EQ(events.back(), "destroyed kept");
}

TEST_F(NodeTree, RemoveAllChildrenDetachesEveryChildWithItsTimers) {
  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  int ticks = 0;
  b->schedule("tick", [&](float) { ++ticks; }, 0);
  stage()->addChild(a);
  stage()->addChild(b);
  stage()->removeAllChildren();
  EXPECT_TRUE(stage()->children().empty());
  // Checked before any frame runs, so it is the removal itself that cancels the timer and not the
  // later destruction of b.
  EXPECT_FALSE(b->isScheduled("tick"));
  frames(2);
  EXPECT_EQ(ticks, 0);
}

TEST_F(NodeTree, AddingANodeThatAlreadyHasAParentIsRefused) {
  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  eng::Node* child = eng::Node::create();
  a->addChild(child);
  // A refused addition changes nothing on either side: child stays with a, and b gains no entry.
  // Adding null is ignored in the same way.
  b->addChild(child);
  b->addChild(nullptr);
  EXPECT_EQ(child->parent(), a);
  EXPECT_TRUE(b->children().empty());
}

}  // namespace
}  // namespace enginetest
