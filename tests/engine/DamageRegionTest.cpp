// The damage region: merging changed rectangles into a few passes without losing any pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/DamageRegion.h"

namespace enginetest {
namespace {

eng::Rect rect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

bool covers(const eng::DamageRegion& region, const eng::Rect& r) {
  // Every corner and the centre of r must lie in some rectangle of the region.
  std::vector<eng::Point2> points{
      {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.midX(), r.midY()}};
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
      {"a bridge between two adds only its part between them",
       {rect(0, 0, 10, 10), rect(40, 0, 10, 10), rect(5, 0, 40, 5)},
       {rect(0, 0, 10, 10), rect(40, 0, 10, 10), rect(10, 0, 30, 5)}},
      {"a lit row and a lit column cross: the column less the crossing, not "
       "the square around them",
       {rect(0, 60, 90, 10), rect(40, 0, 10, 90)},
       {rect(0, 60, 90, 10), rect(40, 0, 10, 60), rect(40, 70, 10, 20)}},
      {"a row of cells drawn one by one is one band",
       {rect(0, 0, 10, 10), rect(10, 0, 10, 10), rect(20, 0, 10, 10)},
       {rect(0, 0, 30, 10)}},
  };
  for (const Case& c : cases) {
    eng::DamageRegion region;
    for (const eng::Rect& r : c.added) region.add(r);
    EXPECT_EQ(region.rects(), c.expected) << c.what;
  }
}

TEST(DamageRegion, PastTheLimitMergesThePairThatWastesLeastAndStillCoversEverything) {
  eng::DamageRegion region;
  // Far-apart squares down the left edge, as many as the limit, then one close to the first.
  std::vector<eng::Rect> added;
  for (std::size_t i = 0; i < eng::DamageRegion::kMaxRects; ++i) added.push_back(rect(0, 100.0f * i, 10, 10));
  added.push_back(rect(20, 0, 10, 10));
  for (const eng::Rect& r : added) region.add(r);
  ASSERT_EQ(region.rects().size(), eng::DamageRegion::kMaxRects);
  for (const eng::Rect& r : added) EXPECT_TRUE(covers(region, r)) << r.origin.x << "," << r.origin.y;
  // The close pair became one small rectangle, not a band across the screen.
  EXPECT_FLOAT_EQ(region.area(), 30 * 10 + (eng::DamageRegion::kMaxRects - 1) * 100.0f);
}

// Board-like damage at random: cells of a 9 x 9 grid, houses and labels across them, in any order.
// Whatever was added, every changed unit square is drawn, no square is drawn by two passes, and the
// passes stay within the limit.
TEST(DamageRegion, AnyDamageIsCoveredByAFewRectanglesThatDoNotOverlap) {
  // On whole units, and on the board's own spacing, whose edges miss each other by float error.
  for (const float unit : {10.0f, 6.66f}) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, 8), span(1, 9), count(1, 40);
    for (int round = 0; round < 500; ++round) {
      eng::DamageRegion region;
      std::vector<eng::Rect> added;
      for (int n = count(random); n > 0; --n) {
        const int x = cell(random), y = cell(random);
        const int w = std::min(span(random), 9 - x), h = std::min(span(random), 9 - y);
        added.push_back(rect(0.4f + x * unit, -231.0f + y * unit, w * unit, h * unit));
        region.add(added.back());
      }
      const auto& rects = region.rects();
      ASSERT_LE(rects.size(), eng::DamageRegion::kMaxRects) << "round " << round;
      for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
          const eng::Rect both = eng::DamageRegion::intersect(rects[a], rects[b]);
          ASSERT_TRUE(both.size.width < 0.01f || both.size.height < 0.01f) << "round " << round;
        }
      }
      for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
          const eng::Point2 p{0.4f + (x + 0.5f) * unit / 10, -231.0f + (y + 0.5f) * unit / 10};
          const bool changed =
              std::any_of(added.begin(), added.end(), [p](const eng::Rect& r) { return r.contains(p); });
          const bool drawn = std::any_of(rects.begin(), rects.end(), [p](const eng::Rect& r) { return r.contains(p); });
          if (changed) {
            ASSERT_TRUE(drawn) << "round " << round << " misses " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(DamageRegion, UniteAndIntersectTreatEmptyRectanglesAsNothing) {
  EXPECT_EQ(eng::DamageRegion::unite({}, rect(1, 2, 3, 4)), rect(1, 2, 3, 4));
  EXPECT_EQ(eng::DamageRegion::unite(rect(0, 0, 2, 2), rect(5, 5, 1, 1)), rect(0, 0, 6, 6));
  EXPECT_EQ(eng::DamageRegion::intersect(rect(0, 0, 10, 10), rect(5, 5, 10, 10)), rect(5, 5, 5, 5));
  EXPECT_TRUE(eng::DamageRegion::isEmpty(eng::DamageRegion::intersect(rect(0, 0, 10, 10), rect(10, 0, 5, 5))));
}

}  // namespace
}  // namespace enginetest
