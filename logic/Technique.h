// The solving techniques the rater knows, in the order a person tries them, and the level each one implies.
#pragma once

namespace logic {

class CandidateGrid;
struct Step;

// Levels as the game numbers them; kBeyondCrazy is for puzzles no dealt level reaches, those that
// need forcing nets with locked candidates or nested nets.
enum Level : int { kEasy = 0, kNormal = 1, kHard = 2, kExpert = 3, kCrazy = 4, kBeyondCrazy = 5 };
// Number of levels the game deals puzzles at (kEasy..kCrazy); the size of per-level tables.
constexpr int kLevelCount = 5;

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
  ContradictionNet,
  CellForcingNet,
  RegionForcingNet,
  NestedForcingNet,
  Trial,
  Count
};

// Number of techniques, trial included; the size of per-technique tables.
constexpr int kTechniqueCount = static_cast<int>(Technique::Count);

// Looks for the technique's first step on the board, as the functions of Techniques.h do.
using Finder = bool (*)(const CandidateGrid&, Step&);

// One technique: its level, its display names and how to find it (null for trial, which only the
// tools may take, and only when asked).
struct TechniqueRow {
  Technique technique;
  Level level;
  const char* en;
  const char* zh;
  Finder find;
};

// Every technique, one row at its enum's index, in the order the rater tries them.
const TechniqueRow* techniqueTable();

// The level a puzzle has at least when it needs this technique; kBeyondCrazy for Technique::Count.
Level techniqueLevel(Technique t);
// Display name of a technique in English (e.g. "X-Wing"); "?" for Technique::Count.
const char* techniqueName(Technique t);
// Display name of a technique in Chinese (e.g. "X翼"); "?" for Technique::Count.
const char* techniqueNameZh(Technique t);
// English display name of a level ("Easy" ... "Crazy", "beyond Crazy"); "?" outside 0..5.
const char* levelName(int level);
// Chinese display name of a level ("入门级" ... "疯狂级", "超出疯狂级"); "?" outside 0..5.
const char* levelNameZh(int level);

}  // namespace logic
