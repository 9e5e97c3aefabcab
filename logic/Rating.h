// What the rater found out about one puzzle: its level and how often each technique was used.
#pragma once

#include "logic/SudokuGeometry.h"
#include "logic/Technique.h"

#include <array>

namespace logic {

struct Rating {
  int level = -1;                              // kEasy..kCrazy, -1 when the givens are contradictory
  std::array<int, kTechniqueCount> uses{};     // steps taken with each technique
  Technique hardest = Technique::Count;        // the hardest technique needed
  Grid solution{};                             // filled in when the puzzle was solved
  bool solved = false;                         // false only for contradictory givens
};

}  // namespace logic
