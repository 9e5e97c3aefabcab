// The technique table: names, levels and finders of the solving techniques, in the rater's order.
#include "logic/Technique.h"

#include "logic/Techniques.h"

namespace logic {

namespace {

// Keeps one constant row per technique and answers lookups of its level and display names. Each
// row ties an enum value to a level, an English and a Chinese name and a finder, and walking
// techniqueTable() from index 0 gives the rating order. Checks made at compile time require row i
// to hold enum value i and the levels never to drop, so a lookup can index the table directly
// instead of searching it. The technique lookups go through rowOf, whose null result for a value
// outside the table becomes a fallback answer. Level names sit in separate arrays indexed by the
// level's number.
constexpr TechniqueRow kTable[] = {
    {Technique::FullHouse, kEasy, "Full house", "满格", findFullHouse},
    {Technique::NakedSingle, kEasy, "Naked single", "唯余法", findNakedSingle},
    {Technique::HiddenSingle, kEasy, "Hidden single", "排除法", findHiddenSingle},
    {Technique::Pointing, kNormal, "Pointing", "宫内区块", findPointing},
    {Technique::Claiming, kNormal, "Claiming", "行列区块", findClaiming},
    {Technique::NakedPair, kNormal, "Naked pair", "显性数对", findNakedSubset<2>},
    {Technique::HiddenPair, kNormal, "Hidden pair", "隐性数对", findHiddenSubset<2>},
    {Technique::NakedTriple, kNormal, "Naked triple", "显性三数组", findNakedSubset<3>},
    {Technique::HiddenTriple, kNormal, "Hidden triple", "隐性三数组", findHiddenSubset<3>},
    {Technique::XWing, kHard, "X-Wing", "X翼", findFish<2>},
    {Technique::Skyscraper, kHard, "Skyscraper", "摩天楼", findSkyscraper},
    {Technique::TwoStringKite, kHard, "Two-string kite", "双线风筝", findTwoStringKite},
    {Technique::XYWing, kHard, "XY-Wing", "XY翼", findXYWing},
    {Technique::XYZWing, kHard, "XYZ-Wing", "XYZ翼", findXYZWing},
    {Technique::WWing, kHard, "W-Wing", "W翼", findWWing},
    {Technique::Swordfish, kHard, "Swordfish", "剑鱼", findFish<3>},
    {Technique::SimpleColouring, kHard, "Simple colouring", "简单染色", findSimpleColouring},
    {Technique::NakedQuad, kHard, "Naked quad", "显性四数组", findNakedSubset<4>},
    {Technique::HiddenQuad, kHard, "Hidden quad", "隐性四数组", findHiddenSubset<4>},
    {Technique::Jellyfish, kHard, "Jellyfish", "水母", findFish<4>},
    {Technique::FinnedXWing, kHard, "Finned X-Wing", "鳍X翼", findFish<2, Fins::Finned>},
    {Technique::SashimiXWing, kHard, "Sashimi X-Wing", "退化鳍X翼", findFish<2, Fins::Sashimi>},
    {Technique::FinnedSwordfish, kHard, "Finned Swordfish", "鳍剑鱼", findFish<3, Fins::Finned>},
    {Technique::SashimiSwordfish, kHard, "Sashimi Swordfish", "退化鳍剑鱼", findFish<3, Fins::Sashimi>},
    {Technique::EmptyRectangle, kHard, "Empty rectangle", "空矩形", findEmptyRectangle},
    {Technique::UniqueRectangle1, kHard, "Unique rectangle type 1", "唯一矩形（类型1）", findUniqueRectangle<1>},
    {Technique::UniqueRectangle2, kHard, "Unique rectangle type 2", "唯一矩形（类型2）", findUniqueRectangle<2>},
    {Technique::UniqueRectangle4, kHard, "Unique rectangle type 4", "唯一矩形（类型4）", findUniqueRectangle<4>},
    {Technique::BugPlusOne, kHard, "BUG+1", "全双值格+1", findBugPlusOne},
    {Technique::XChain, kExpert, "X-Chain", "X链", findXChain},
    {Technique::XYChain, kExpert, "XY-Chain", "XY链", findXYChain},
    {Technique::AlternatingChain, kExpert, "Alternating inference chain", "交替推理链", findAlternatingChain},
    {Technique::AlsXz, kExpert, "ALS-XZ", "ALS-XZ", findAlsXz},
    {Technique::GroupedXChain, kExpert, "Grouped X-Chain", "分组X链", findGroupedXChain},
    {Technique::GroupedAlternatingChain, kExpert, "Grouped alternating inference chain", "分组交替推理链",
     findGroupedAlternatingChain},
    {Technique::CellForcingChain, kCrazy, "Cell forcing chain", "单元格强制链", findCellForcing},
    {Technique::RegionForcingChain, kCrazy, "Region forcing chain", "区域强制链", findRegionForcing},
    {Technique::ContradictionForcingChain, kCrazy, "Contradiction forcing chain", "矛盾强制链", findContradictionForcing},
    {Technique::ContradictionNet, kBeyondCrazy, "Contradiction net", "矛盾强制网", findContradictionNet},
    {Technique::CellForcingNet, kBeyondCrazy, "Cell forcing net", "单元格强制网", findCellForcingNet},
    {Technique::RegionForcingNet, kBeyondCrazy, "Region forcing net", "区域强制网", findRegionForcingNet},
    {Technique::NestedForcingNet, kBeyondCrazy, "Nested forcing net", "嵌套强制网", findNestedForcingNet},
    {Technique::Trial, kBeyondCrazy, "Trial", "试数", nullptr},
};

// Compares each row's enum value with its position. rowOf relies on this: if the rows for Pointing
// (3) and Claiming (4) changed places, i = 3 would find value 4 and the build would stop, instead
// of each technique reporting the other's name and finder.
constexpr bool rowsSitAtTheirIndex() {
  for (int i = 0; i < kTechniqueCount; ++i)
    if (static_cast<int>(kTable[i].technique) != i) return false;
  return true;
}
// Starts at 1 because each row is compared with the one before it. Equal neighbours pass, so
// techniques of one level may stand in any order among themselves.
constexpr bool levelsNeverDecrease() {
  for (int i = 1; i < kTechniqueCount; ++i)
    if (kTable[i].level < kTable[i - 1].level) return false;
  return true;
}
// The array's length comes from its initialisers, so a technique added to the enum without a row
// here shows up as a count that differs from kTechniqueCount.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == kTechniqueCount, "one row per technique");
static_assert(rowsSitAtTheirIndex(), "each row sits at its technique's index");
static_assert(levelsNeverDecrease(), "the rater's order never goes down in level");

// Turns the enum value into a row index and checks both ends of the range before use.
// Technique::Count is one past the last row, so it gives null, as does a negative or larger value
// cast to Technique.
const TechniqueRow* rowOf(Technique t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kTechniqueCount ? &kTable[i] : nullptr;
}

}  // namespace

// The pointer carries no length: callers stop at kTechniqueCount. The last row, Trial, has a null
// finder, so find must be tested before it is called.
const TechniqueRow* techniqueTable() { return kTable; }

// A value without a row gets the highest level, so it can't make a puzzle look easier than it is.
Level techniqueLevel(Technique t) {
  const TechniqueRow* r = rowOf(t);
  return r ? r->level : kBeyondCrazy;
}

const char* techniqueName(Technique t) {
  const TechniqueRow* r = rowOf(t);
  return r ? r->en : "?";
}

const char* techniqueNameZh(Technique t) {
  const TechniqueRow* r = rowOf(t);
  return r ? r->zh : "?";
}

// Takes a plain int, so the range is checked before the array is indexed. The strings must stay in
// the order of the Level values, 0 to 5; there are six, one more than kLevelCount, because
// kBeyondCrazy has a name too.
const char* levelName(int level) {
  static const char* const names[] = {"Easy", "Normal", "Hard", "Expert", "Crazy", "beyond Crazy"};
  return level >= kEasy && level <= kBeyondCrazy ? names[level] : "?";
}

const char* levelNameZh(int level) {
  static const char* const names[] = {"入门级", "进阶级", "困难级", "专家级", "疯狂级", "超出疯狂级"};
  return level >= kEasy && level <= kBeyondCrazy ? names[level] : "?";
}

}  // namespace logic
