// Reference counts, the release pool and the owning handle of counted objects.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Counted.h"
#include "engine/core/Ref.h"

namespace {

// A counted object that writes its name into a shared log when it dies, and can autorelease a
// fresh object of its own from its destructor.
class Probe : public eng::Counted {
 public:
  Probe(std::vector<int>& deaths, int name, bool spawnOnDeath = false)
      : deaths_(deaths), name_(name), spawn_(spawnOnDeath) {}
  ~Probe() override {
    deaths_.push_back(name_);
    if (spawn_) (new Probe(deaths_, name_ + 1))->autorelease();
  }

 private:
  std::vector<int>& deaths_;
  int name_;
  bool spawn_;
};

TEST(ReleasePoolTest, ObjectsAutoreleasedWhileThePoolDrainsAreFreedByTheSameDrain) {
  std::vector<int> deaths;
  // Probe 1 autoreleases probe 2 while it dies, in the middle of the drain.
  (new Probe(deaths, 1, true))->autorelease();
  (new Probe(deaths, 10))->autorelease();
  eng::ReleasePool::shared().drain();
  EXPECT_EQ(deaths, (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(eng::ReleasePool::shared().pending(), 0u);
}

TEST(RefTest, AHandleRetainsOnCopyAndReleasesOnDestructionAndAdoptTakesOverTheFirstReference) {
  std::vector<int> deaths;
  auto* p = new Probe(deaths, 7);  // born with one reference, the creator's
  {
    eng::Ref<Probe> owner = eng::Ref<Probe>::adopt(p);
    EXPECT_EQ(p->referenceCount(), 1);
    {
      eng::Ref<Probe> copy = owner;
      EXPECT_EQ(p->referenceCount(), 2);
      eng::Ref<Probe> shared(p);
      EXPECT_EQ(p->referenceCount(), 3);
      eng::Ref<Probe> moved = std::move(shared);
      EXPECT_EQ(p->referenceCount(), 3);
      EXPECT_EQ(shared.get(), nullptr);
    }
    EXPECT_EQ(p->referenceCount(), 1);
    owner = owner;  // self-assignment keeps the object
    EXPECT_EQ(p->referenceCount(), 1);
    EXPECT_TRUE(deaths.empty());
  }
  EXPECT_EQ(deaths, std::vector<int>{7});
}

}  // namespace
