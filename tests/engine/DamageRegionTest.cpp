// The damage region: merging changed rectangles into a few passes without losing any pixel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/DamageRegion.h"

namespace enginetest {
namespace {

eng::Rect rect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

bool covers(const eng::DamageRegion& region, const eng::Rect& r) {
  // Every corner and the centre of r must lie in some rectangle of the region.
  std::vector<eng::Point2> points{{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()},
                                  {r.maxX(), r.maxY()}, {r.midX(), r.midY()}};
  for (eng::Point2 p : points) {
    bool inside = false;
    for (const eng::Rect& d : region.rects()) inside = inside || d.contains(p);
    if (!inside) return false;
  }
  return true;
}

TEST(DamageRegion, MergesWhatOverlapsOrTouchesAndKeepsApartWhatDoesNot) {
  struct Case {
    const char* what;
    std::vector<eng::Rect> added;
    std::vector<eng::Rect> expected;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"empty rectangles are ignored", {rect(5, 5, 0, 10), rect(5, 5, 10, 0)}, {}},
      {"one", {rect(10, 20, 30, 40)}, {rect(10, 20, 30, 40)}},
      {"the same twice", {rect(10, 20, 30, 40), rect(10, 20, 30, 40)}, {rect(10, 20, 30, 40)}},
      {"a clock's old and new text overlap", {rect(100, 900, 60, 20), rect(98, 900, 66, 20)}, {rect(98, 900, 66, 20)}},
      {"touching edges", {rect(0, 0, 10, 10), rect(10, 0, 10, 10)}, {rect(0, 0, 20, 10)}},
      {"far apart", {rect(0, 0, 10, 10), rect(500, 800, 10, 10)}, {rect(0, 0, 10, 10), rect(500, 800, 10, 10)}},
      {"a bridge joins two", {rect(0, 0, 10, 10), rect(40, 0, 10, 10), rect(5, 0, 40, 5)}, {rect(0, 0, 50, 10)}},
  };
  for (const Case& c : cases) {
    eng::DamageRegion region;
    for (const eng::Rect& r : c.added) region.add(r);
    EXPECT_EQ(region.rects(), c.expected) << c.what;
  }
}

TEST(DamageRegion, PastTheLimitMergesThePairThatWastesLeastAndStillCoversEverything) {
  eng::DamageRegion region;
  // Four far corners, then a fifth rectangle close to the first.
  std::vector<eng::Rect> added{rect(0, 0, 10, 10), rect(600, 0, 10, 10), rect(0, 900, 10, 10),
                               rect(600, 900, 10, 10), rect(20, 0, 10, 10)};
  for (const eng::Rect& r : added) region.add(r);
  ASSERT_EQ(region.rects().size(), eng::DamageRegion::kMaxRects);
  for (const eng::Rect& r : added) EXPECT_TRUE(covers(region, r)) << r.origin.x << "," << r.origin.y;
  // The close pair became one small rectangle, not a band across the screen.
  EXPECT_FLOAT_EQ(region.area(), 30 * 10 + 3 * 100);
}

TEST(DamageRegion, UniteAndIntersectTreatEmptyRectanglesAsNothing) {
  EXPECT_EQ(eng::DamageRegion::unite({}, rect(1, 2, 3, 4)), rect(1, 2, 3, 4));
  EXPECT_EQ(eng::DamageRegion::unite(rect(0, 0, 2, 2), rect(5, 5, 1, 1)), rect(0, 0, 6, 6));
  EXPECT_EQ(eng::DamageRegion::intersect(rect(0, 0, 10, 10), rect(5, 5, 10, 10)), rect(5, 5, 5, 5));
  EXPECT_TRUE(eng::DamageRegion::isEmpty(eng::DamageRegion::intersect(rect(0, 0, 10, 10), rect(10, 0, 5, 5))));
}

}  // namespace
}  // namespace enginetest
