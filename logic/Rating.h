// What the rater found out about one puzzle: its level and how often each technique was used.
#pragma once

#include "logic/SudokuGeometry.h"
#include "logic/Technique.h"

#include <array>

namespace logic {

struct Rating {
  int level = -1;                              // kEasy..kBeyondCrazy; -1 for contradictory givens or no solution
  std::array<int, kTechniqueCount> uses{};     // steps taken with each technique
  Technique hardest = Technique::Count;        // the hardest technique needed
  Grid solution{};                             // filled in whenever the level is not -1
  bool solved = false;                         // whether the steps reached the solution
};

}  // namespace logic
