// Steps from a position to its next placement, for the hint and the command-line explainer.
#include "logic/Explainer.h"

#include "logic/CandidateGrid.h"
#include "logic/GridSolver.h"
#include "logic/HumanRater.h"

namespace logic {

std::vector<Step> stepsToNextPlacement(const Grid& values) { return stepsToNextPlacement(values, {}); }

std::vector<Step> stepsToNextPlacement(const Grid& values, const std::vector<Mark>& known) {
  CandidateGrid g;
  if (!g.load(values) || g.emptyCount() == 0) return {};
  for (const Mark& m : known) {
    if (m.row >= 0 && m.row < 9 && m.col >= 0 && m.col < 9 && m.digit >= 1 && m.digit <= 9) {
      g.eliminate(m.row * 9 + m.col, m.digit);
    }
  }
  if (g.broken()) return {};
  // A position without a solution would make every later step meaningless.
  if (GridSolver::countSolutions(values, 1) == 0) return {};
  std::vector<Step> steps;
  while (true) {
    Step s;
    if (!HumanRater::nextStep(g, s)) return {};
    HumanRater::apply(g, s);
    bool placed = !s.placements.empty();
    steps.push_back(std::move(s));
    if (placed) return steps;
  }
}

}  // namespace logic
