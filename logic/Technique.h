// The solving techniques the rater knows, in the order a person tries them, and the level each one implies.
#pragma once

namespace logic {

// Levels as the game numbers them.
enum Level : int { kEasy = 0, kNormal = 1, kHard = 2, kExpert = 3, kCrazy = 4, kLevelCount = 5 };

// Techniques in the order the rater tries them; the order never decreases in level.
enum class Technique : int {
  FullHouse,
  NakedSingle,
  HiddenSingle,
  Pointing,
  Claiming,
  NakedPair,
  HiddenPair,
  NakedTriple,
  HiddenTriple,
  XWing,
  Skyscraper,
  TwoStringKite,
  XYWing,
  XYZWing,
  WWing,
  Swordfish,
  SimpleColouring,
  NakedQuad,
  HiddenQuad,
  Jellyfish,
  FinnedXWing,
  SashimiXWing,
  FinnedSwordfish,
  SashimiSwordfish,
  EmptyRectangle,
  UniqueRectangle1,
  UniqueRectangle2,
  UniqueRectangle4,
  BugPlusOne,
  XChain,
  XYChain,
  AlternatingChain,
  AlsXz,
  GroupedXChain,
  GroupedAlternatingChain,
  CellForcingChain,
  RegionForcingChain,
  ContradictionForcingChain,
  Trial,
  Count
};

// Number of techniques, trial included; the size of per-technique tables.
constexpr int kTechniqueCount = static_cast<int>(Technique::Count);

// The level a puzzle has at least when it needs this technique; kCrazy for trial.
Level techniqueLevel(Technique t);
// Display name of a technique in English (e.g. "X-Wing"); "?" for Technique::Count.
const char* techniqueName(Technique t);
// Display name of a technique in Chinese (e.g. "X翼"); "?" for Technique::Count.
const char* techniqueNameZh(Technique t);
// English display name of a level ("Easy" ... "Crazy"); "?" outside 0..4.
const char* levelName(int level);
// Chinese display name of a level ("入门级" ... "疯狂级"); "?" outside 0..4.
const char* levelNameZh(int level);

}  // namespace logic
