// The rating loop: human techniques from simplest to hardest, restarting after each step.
#include "logic/HumanRater.h"

#include "logic/GridSolver.h"
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <cstdio>

namespace logic {

// Solves a board by asking the techniques in table order for a step, applying the first one found
// and starting over from the top of the table. nextStep only finds a step and leaves the board
// alone; step and rate pair it with apply. rate goes on until the board is full or broken or no
// technique applies, noting the hardest technique and level on the way. Only when it is stuck on
// an unbroken board does it call the exhaustive solver.
bool HumanRater::nextStep(const CandidateGrid& g, Step& out) {
  const TechniqueRow* table = techniqueTable();
  for (int i = 0; i < kTechniqueCount; ++i) {
    const TechniqueRow& row = table[i];
    // A fresh step for each technique, so nothing a failed finder wrote into it reaches the next
    // one.
    Step s;
    if (row.find && row.find(g, s)) {
      s.technique = row.technique;
      out = std::move(s);
      return true;
    }
  }
  return false;
}

void HumanRater::apply(CandidateGrid& g, const Step& step) {
  for (const Mark& m : step.eliminations) g.eliminate(cellIndex(m), m.digit);
  for (const Mark& m : step.placements) g.place(cellIndex(m), m.digit);
}

Technique HumanRater::step(CandidateGrid& g) {
  Step s;
  if (!nextStep(g, s)) return Technique::Count;
  apply(g, s);
  return s.technique;
}

Rating HumanRater::rate(const Grid& puzzle, std::vector<Step>* steps, bool finishByTrial) {
  Rating r;
  CandidateGrid g;
  if (!g.load(puzzle)) {
    std::fprintf(stderr, "rater: givens contradict each other\n");
    return r;
  }
  int level = kEasy;
  while (g.emptyCount() > 0 && !g.broken()) {
    Step s;
    if (!nextStep(g, s)) break;
    apply(g, s);
    // Kept aside because s may be moved into steps before the counts below need it.
    Technique t = s.technique;
    if (steps) steps->push_back(std::move(s));
    ++r.uses[static_cast<int>(t)];
    // The table is the ladder, ordered by level, so the latest technique in it is the hardest.
    if (r.hardest == Technique::Count || static_cast<int>(t) > static_cast<int>(r.hardest)) r.hardest = t;
    if (techniqueLevel(t) > level) level = techniqueLevel(t);
  }
  if (g.broken()) {
    std::fprintf(stderr, "rater: puzzle has no solution\n");
    return r;
  }
  if (g.emptyCount() > 0) {
    // Nothing a person would try works any more (not even nested nets to their depth).
    Grid solution{};
    // A limit of 1 only asks whether a solution exists. Starting from the board as reached, the
    // solution agrees with the digits already placed.
    if (GridSolver::countSolutions(g.values(), 1, &solution) == 0) {
      std::fprintf(stderr, "rater: puzzle has no solution\n");
      return r;
    }
    r.solution = solution;
    r.level = kBeyondCrazy;
    if (!finishByTrial) return r;
    ++r.uses[static_cast<int>(Technique::Trial)];
    r.hardest = Technique::Trial;
    if (steps) {
      Step trial;
      trial.technique = Technique::Trial;
      for (int c = 0; c < kCells; ++c)
        if (g.value(c) == 0) trial.placements.push_back(markAt(c, solution[c]));
      trial.textEn = "No technique applies any more; the remaining cells are found by trial.";
      trial.textZh = "已无技巧可用，剩余的格由试数求出。";
      steps->push_back(std::move(trial));
    }
    r.solved = true;
    return r;
  }
  r.solution = g.values();
  r.level = level;
  r.solved = true;
  return r;
}

}  // namespace logic
