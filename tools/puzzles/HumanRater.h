// Grades a puzzle by the hardest technique a person needs to solve it.
#pragma once

#include "puzzles/CandidateGrid.h"
#include "puzzles/Rating.h"

namespace puzzles {

class HumanRater {
 public:
  // Takes one step: tries the techniques from the simplest up and applies the first that finds
  // anything; returns that technique, or Technique::Count when none applies.
  static Technique step(CandidateGrid& g);

  // Solves the puzzle step by step, starting again from the simplest technique after every step;
  // when no technique applies the puzzle is Crazy and is finished by trial. Returns level -1 and
  // logs when the givens contradict each other or the puzzle has no solution; a puzzle with several
  // solutions is rated on the way to the first one trial finds.
  static Rating rate(const Grid& puzzle);
};

}  // namespace puzzles
