// One step of a solve as a person would take it: the technique, its pattern, what it changes and why.
#pragma once

#include "logic/Technique.h"

#include <string>
#include <vector>

namespace logic {

struct Cell { int row = 0; int col = 0; };               // 0..8 from the top-left
struct Mark { int row = 0; int col = 0; int digit = 0; }; // a candidate or a placed digit

struct Step {
  Technique technique = Technique::Count;
  std::vector<Cell> cells;          // the cells that form the pattern
  std::vector<Mark> pattern;        // the candidates that form the pattern
  std::vector<Mark> placements;
  std::vector<Mark> eliminations;
  std::string textEn;               // one sentence, cells named r1c1 (row first, from 1)
  std::string textZh;
  // A long chain or net, one link a line ("r2c3 is 4 (the only place left for 4 in row 2)"), for
  // showing as a list beside the text, which then only sums it up; empty for a short one.
  std::vector<std::string> linksEn;
  std::vector<std::string> linksZh;
};

}  // namespace logic
