// Grades a puzzle by the hardest technique a person needs to solve it.
#pragma once

#include "logic/CandidateGrid.h"
#include "logic/Rating.h"
#include "logic/Step.h"

#include <vector>

namespace logic {

class HumanRater {
 public:
  // Tries the techniques from the simplest up and describes the first step any of them finds in
  // *out, technique set; returns false (out untouched) when none applies.
  static bool nextStep(const CandidateGrid& g, Step& out);

  // Writes the step's placements and strikes its eliminations on the board.
  static void apply(CandidateGrid& g, const Step& step);

  // Takes one step: finds it as nextStep does and applies it; returns its technique, or
  // Technique::Count when none applies.
  static Technique step(CandidateGrid& g);

  // Solves the puzzle step by step, starting again from the simplest technique after every step,
  // and appends every step taken to *steps when given. Returns level -1 (and logs) when the givens
  // contradict each other or the puzzle has no solution. When no technique applies before the end
  // the puzzle is kBeyondCrazy, its solution is the exhaustive solver's and it is not solved by
  // steps, unless finishByTrial asks for one Trial step placing every remaining cell (for the
  // tools only). A puzzle with several solutions is rated on the way to one of them.
  static Rating rate(const Grid& puzzle, std::vector<Step>* steps = nullptr, bool finishByTrial = false);
};

}  // namespace logic
