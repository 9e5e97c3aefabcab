// The rating loop: human techniques from simplest to hardest, restarting after each step.
#include "logic/HumanRater.h"

#include "logic/GridSolver.h"
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <cstdio>

namespace logic {

namespace {

struct Entry {
  Technique technique;
  bool (*find)(const CandidateGrid&, Step&);
};

const Entry kLadder[] = {
    {Technique::FullHouse, findFullHouse},
    {Technique::NakedSingle, findNakedSingle},
    {Technique::HiddenSingle, findHiddenSingle},
    {Technique::Pointing, findPointing},
    {Technique::Claiming, findClaiming},
    {Technique::NakedPair, [](const CandidateGrid& g, Step& s) { return findNakedSubset(g, s, 2); }},
    {Technique::HiddenPair, [](const CandidateGrid& g, Step& s) { return findHiddenSubset(g, s, 2); }},
    {Technique::NakedTriple, [](const CandidateGrid& g, Step& s) { return findNakedSubset(g, s, 3); }},
    {Technique::HiddenTriple, [](const CandidateGrid& g, Step& s) { return findHiddenSubset(g, s, 3); }},
    {Technique::XWing, [](const CandidateGrid& g, Step& s) { return findFish(g, s, 2); }},
    {Technique::Skyscraper, findSkyscraper},
    {Technique::TwoStringKite, findTwoStringKite},
    {Technique::XYWing, findXYWing},
    {Technique::XYZWing, findXYZWing},
    {Technique::WWing, findWWing},
    {Technique::Swordfish, [](const CandidateGrid& g, Step& s) { return findFish(g, s, 3); }},
    {Technique::SimpleColouring, findSimpleColouring},
    {Technique::NakedQuad, [](const CandidateGrid& g, Step& s) { return findNakedSubset(g, s, 4); }},
    {Technique::HiddenQuad, [](const CandidateGrid& g, Step& s) { return findHiddenSubset(g, s, 4); }},
    {Technique::Jellyfish, [](const CandidateGrid& g, Step& s) { return findFish(g, s, 4); }},
    {Technique::FinnedXWing, [](const CandidateGrid& g, Step& s) { return findFinnedFish(g, s, 2, false); }},
    {Technique::SashimiXWing, [](const CandidateGrid& g, Step& s) { return findFinnedFish(g, s, 2, true); }},
    {Technique::FinnedSwordfish, [](const CandidateGrid& g, Step& s) { return findFinnedFish(g, s, 3, false); }},
    {Technique::SashimiSwordfish, [](const CandidateGrid& g, Step& s) { return findFinnedFish(g, s, 3, true); }},
    {Technique::EmptyRectangle, findEmptyRectangle},
    {Technique::UniqueRectangle1, [](const CandidateGrid& g, Step& s) { return findUniqueRectangle(g, s, 1); }},
    {Technique::UniqueRectangle2, [](const CandidateGrid& g, Step& s) { return findUniqueRectangle(g, s, 2); }},
    {Technique::UniqueRectangle4, [](const CandidateGrid& g, Step& s) { return findUniqueRectangle(g, s, 4); }},
    {Technique::BugPlusOne, findBugPlusOne},
    {Technique::XChain, findXChain},
    {Technique::XYChain, findXYChain},
    {Technique::AlternatingChain, findAlternatingChain},
    {Technique::AlsXz, findAlsXz},
    {Technique::GroupedXChain, findGroupedXChain},
    {Technique::GroupedAlternatingChain, findGroupedAlternatingChain},
    {Technique::CellForcingChain, findCellForcing},
    {Technique::RegionForcingChain, findRegionForcing},
    {Technique::ContradictionForcingChain, findContradictionForcing},
};

}  // namespace

bool HumanRater::nextStep(const CandidateGrid& g, Step& out) {
  for (const Entry& e : kLadder) {
    Step s;
    if (e.find(g, s)) {
      s.technique = e.technique;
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

Rating HumanRater::rate(const Grid& puzzle, std::vector<Step>* steps) {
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
    Technique t = s.technique;
    if (steps) steps->push_back(std::move(s));
    ++r.uses[static_cast<int>(t)];
    // The ladder is ordered by level, so the latest technique in it is the hardest.
    if (r.hardest == Technique::Count || t > r.hardest) r.hardest = t;
    if (techniqueLevel(t) > level) level = techniqueLevel(t);
  }
  if (g.broken()) {
    std::fprintf(stderr, "rater: puzzle has no solution\n");
    return r;
  }
  if (g.emptyCount() > 0) {
    // Nothing a person would try works any more: finish by trial from the marks reached so far.
    Grid solution{};
    if (GridSolver::countSolutions(g.values(), 1, &solution) == 0) {
      std::fprintf(stderr, "rater: puzzle has no solution\n");
      return r;
    }
    ++r.uses[static_cast<int>(Technique::Trial)];
    r.hardest = Technique::Trial;
    level = kCrazy;
    r.solution = solution;
    if (steps) {
      Step trial;
      trial.technique = Technique::Trial;
      for (int c = 0; c < kCells; ++c)
        if (g.value(c) == 0) trial.placements.push_back(markAt(c, solution[c]));
      trial.textEn = "No technique applies any more; the remaining cells are found by trial.";
      trial.textZh = "已无技巧可用，剩余的格由试数求出。";
      steps->push_back(std::move(trial));
    }
  } else {
    r.solution = g.values();
  }
  r.level = level;
  r.solved = true;
  return r;
}

}  // namespace logic
