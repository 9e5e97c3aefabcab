// The rating loop: human techniques from simplest to hardest, restarting after each step.
#include "puzzles/HumanRater.h"

#include "puzzles/GridSolver.h"
#include "puzzles/Techniques.h"

#include <cstdio>

namespace puzzles {

namespace {

// Rates a puzzle by solving it as a person would and noting the hardest technique needed. The
// ladder pairs each technique with the function that applies it; step runs the first one that
// makes progress, and rate repeats step until the grid is full, broken or stuck. A stuck grid is
// handed to the backtracking solver and counted as trial.
struct Entry {
  Technique technique;
  bool (*apply)(CandidateGrid&);
};

// Order decides the rating, because an entry is tried only after all those above it failed. The
// enumerators must follow the same order, since rate compares them with >. The lambdas capture
// nothing, so they convert to plain function pointers while fixing a size: applyFish serves X-Wing
// with 2, Swordfish with 3 and Jellyfish with 4.
const Entry kLadder[] = {
    {Technique::FullHouse, applyFullHouse},
    {Technique::NakedSingle, applyNakedSingle},
    {Technique::HiddenSingle, applyHiddenSingle},
    {Technique::Pointing, applyPointing},
    {Technique::Claiming, applyClaiming},
    {Technique::NakedPair, [](CandidateGrid& g) { return applyNakedSubset(g, 2); }},
    {Technique::HiddenPair, [](CandidateGrid& g) { return applyHiddenSubset(g, 2); }},
    {Technique::NakedTriple, [](CandidateGrid& g) { return applyNakedSubset(g, 3); }},
    {Technique::HiddenTriple, [](CandidateGrid& g) { return applyHiddenSubset(g, 3); }},
    {Technique::XWing, [](CandidateGrid& g) { return applyFish(g, 2); }},
    {Technique::Skyscraper, applySkyscraper},
    {Technique::TwoStringKite, applyTwoStringKite},
    {Technique::XYWing, applyXYWing},
    {Technique::XYZWing, applyXYZWing},
    {Technique::WWing, applyWWing},
    {Technique::Swordfish, [](CandidateGrid& g) { return applyFish(g, 3); }},
    {Technique::SimpleColouring, applySimpleColouring},
    {Technique::NakedQuad, [](CandidateGrid& g) { return applyNakedSubset(g, 4); }},
    {Technique::HiddenQuad, [](CandidateGrid& g) { return applyHiddenSubset(g, 4); }},
    {Technique::Jellyfish, [](CandidateGrid& g) { return applyFish(g, 4); }},
    {Technique::XChain, applyXChain},
    {Technique::XYChain, applyXYChain},
    {Technique::AlternatingChain, applyAlternatingChain},
    {Technique::AlsXz, applyAlsXz},
};

}  // namespace

// Applies at most one successful entry and returns its technique, or Count when none works. An
// apply function must return true only if it changed the grid, or the loop in rate would never
// end.
Technique HumanRater::step(CandidateGrid& g) {
  for (const Entry& e : kLadder)
    if (e.apply(g)) return e.technique;
  return Technique::Count;
}

Rating HumanRater::rate(const Grid& puzzle) {
  Rating r;
  CandidateGrid g;
  if (!g.load(puzzle)) {
    std::fprintf(stderr, "rater: givens contradict each other\n");
    return r;
  }
  // The level only rises from here, so a grid that is already full rates as kEasy.
  int level = kEasy;
  while (g.emptyCount() > 0 && !g.broken()) {
    Technique t = step(g);
    if (t == Technique::Count) break;
    ++r.uses[static_cast<int>(t)];
    // The ladder is ordered by level, so the latest technique in it is the hardest.
    if (r.hardest == Technique::Count || t > r.hardest) r.hardest = t;
    if (techniqueLevel(t) > level) level = techniqueLevel(t);
  }
  // Tested before emptyCount, so a contradiction met on the way is not passed to the trial search
  // or taken for a solution.
  if (g.broken()) {
    std::fprintf(stderr, "rater: puzzle has no solution\n");
    return r;
  }
  if (g.emptyCount() > 0) {
    // Nothing a person would try works any more: finish by trial from the marks reached so far.
    Grid solution{};
    // Limit 1 takes the first solution found and does not test uniqueness. The search starts from
    // the digits placed so far, not from the bare puzzle.
    if (GridSolver::countSolutions(g.values(), 1, &solution) == 0) {
      std::fprintf(stderr, "rater: puzzle has no solution\n");
      return r;
    }
    ++r.uses[static_cast<int>(Technique::Trial)];
    r.hardest = Technique::Trial;
    level = kCrazy;
    r.solution = solution;
  } else {
    r.solution = g.values();
  }
  // Reached only on success; the early returns leave level and solved at their defaults.
  r.level = level;
  r.solved = true;
  return r;
}

}  // namespace puzzles
