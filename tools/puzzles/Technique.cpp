// Names and levels of the solving techniques.
#include "puzzles/Technique.h"

namespace puzzles {

// Derives a level from a technique's position in the enum and supplies display names. Each
// comparison names the last technique of its level, so reordering the enum moves techniques
// between levels.
Level techniqueLevel(Technique t) {
  if (t <= Technique::HiddenSingle) return kEasy;
  if (t <= Technique::HiddenTriple) return kNormal;
  if (t <= Technique::Jellyfish) return kHard;
  if (t <= Technique::AlsXz) return kExpert;
  return kCrazy;
}

const char* techniqueName(Technique t) {
  // Indexed by the enum value, so the entries must keep the enum's order.
  static const char* const names[] = {
      "Full house",   "Naked single",      "Hidden single", "Pointing",    "Claiming",
      "Naked pair",   "Hidden pair",       "Naked triple",  "Hidden triple", "X-Wing",
      "Skyscraper",   "Two-string kite",   "XY-Wing",       "XYZ-Wing",    "W-Wing",
      "Swordfish",    "Simple colouring",  "Naked quad",    "Hidden quad", "Jellyfish",
      "X-Chain",      "XY-Chain",          "Alternating inference chain", "ALS-XZ",
      "Trial"};
  int i = static_cast<int>(t);
  return i >= 0 && i < kTechniqueCount ? names[i] : "?";
}

const char* levelName(int level) {
  static const char* const names[] = {"Easy", "Normal", "Hard", "Expert", "Crazy"};
  // Level -1, the rating of an unsolvable puzzle, prints as "?".
  return level >= 0 && level < kLevelCount ? names[level] : "?";
}

}  // namespace puzzles
