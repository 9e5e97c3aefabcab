// Helpers the techniques share to fill in a step: marks from cell numbers, and the words of the
// explanations in English and Chinese.
#pragma once

#include "logic/CandidateGrid.h"
#include "logic/Step.h"

#include <string>
#include <vector>

namespace logic {

// A cell number (row * 9 + column) as a Cell.
Cell cellAt(int cell);
// A candidate of a cell number as a Mark.
Mark markAt(int cell, int digit);
// The cell number of a Cell or of a Mark's cell.
inline int cellIndex(const Cell& c) { return c.row * 9 + c.col; }
inline int cellIndex(const Mark& m) { return m.row * 9 + m.col; }

// Records that digit leaves cell, when the cell still has it and the step does not strike it yet;
// returns whether it was recorded.
bool strike(const CandidateGrid& g, Step& s, int cell, int digit);
// Records digit leaving every cell of cells that still has it; returns whether any was recorded.
bool strikeAll(const CandidateGrid& g, Step& s, CellSet cells, int digit);
// Records digit leaving every cell that sees all cells of must and still has it; returns whether any
// was recorded.
bool strikeSeenByAll(const CandidateGrid& g, Step& s, int digit, CellSet must);

// The two cells of a house that are the only places left for a digit.
struct ConjugatePair {
  int a;
  int b;
  int house;
};
// The conjugate pairs of digit in houses first..last, in house order, the lower cell first.
std::vector<ConjugatePair> conjugatePairs(const CandidateGrid& g, int digit, int first, int last);

// Adds cells to the step's pattern cells and their candidates among digits to its pattern marks.
void addPattern(const CandidateGrid& g, Step& s, CellSet cells, std::uint16_t digits);

// "r3c5" for a cell number.
std::string cellName(int cell);
// "r1c1, r1c5 and r2c3" / "r1c1、r1c5、r2c3".
std::string cellListEn(const std::vector<int>& cells);
std::string cellListZh(const std::vector<int>& cells);
// Cell numbers of a set, in board order.
std::vector<int> cellsOf(CellSet set);
// "3, 7 and 8" / "3、7、8" for a digit mask.
std::string digitListEn(std::uint16_t digits);
std::string digitListZh(std::uint16_t digits);
// A set of candidates as written on the board: "{2,8}".
std::string digitSet(std::uint16_t digits);
// "row 3", "column 5", "box 2" / "第3行", "第5列", "第2宫" for a house number 0..26.
std::string houseEn(int house);
std::string houseZh(int house);
// What the step strikes, e.g. "4 leaves r5c3 and r5c8" / "r5c3、r5c8 删去 4"; digits striking the
// same cells are named together.
std::string eliminationsEn(const Step& s);
std::string eliminationsZh(const Step& s);
// "r1c1 is 3" / "r1c1 is not 3" and the Chinese "r1c1 是 3" / "r1c1 不是 3".
std::string claimEn(int cell, int digit, bool holds);
std::string claimZh(int cell, int digit, bool holds);
// One link of a chain said in both languages, e.g. "r1c1 is not 3" / "r1c1 不是 3".
struct Claim {
  std::string en;
  std::string zh;
};
// Writes a chain's sentences, "If <first>, then <second>, so <third> ...", ending with what it proves:
// with a placement, that the chain comes back to its start ("so <start>"), or, when clash is given,
// that the last claim clashes with the earlier one, clash, so the start holds; without one,
// "so <start> or <end>" and the eliminations. A chain of more than kChainLinksInText links is told by
// its ends and its length, and its links go one a line into the step's lists.
void explainChain(Step& s, const std::vector<Claim>& chain, const Claim& start, const Claim& end,
                  const Claim* clash = nullptr);
// The longest chain whose links are all told in the sentence.
constexpr std::size_t kChainLinksInText = 8;
// Ends both sentences with the eliminations: "<en>, so <eliminations>." and "<zh>，所以<...>。".
void finishWithEliminations(Step& s, const std::string& en, const std::string& zh);

}  // namespace logic
