// The shared wording of explanations and the bookkeeping of a step's marks.
#include "logic/StepText.h"

#include <algorithm>

namespace logic {

Cell cellAt(int cell) { return Cell{rowOf(cell), colOf(cell)}; }

Mark markAt(int cell, int digit) { return Mark{rowOf(cell), colOf(cell), digit}; }

// Returning false for a repeat as well as for a missing candidate lets the finders read true as
// real progress.
bool strike(const CandidateGrid& g, Step& s, int cell, int digit) {
  if (!g.has(cell, digit)) return false;
  for (const Mark& m : s.eliminations)
    if (cellIndex(m) == cell && m.digit == digit) return false;
  s.eliminations.push_back(markAt(cell, digit));
  return true;
}

bool strikeAll(const CandidateGrid& g, Step& s, CellSet cells, int digit) {
  bool any = false;
  // Clearing the lowest set bit walks the set in board order. The |= form still calls strike after
  // one has succeeded, so no cell is skipped.
  for (; cells; cells &= cells - 1) any |= strike(g, s, lowestCell(cells), digit);
  return any;
}

// Starts from all places of the digit and keeps those in the peer set of each cell of must. The
// set must not be empty: nothing would narrow the victims, and the digit would be struck
// everywhere.
bool strikeSeenByAll(const CandidateGrid& g, Step& s, int digit, CellSet must) {
  CellSet victims = g.cellsWith(digit) & ~must;
  for (CellSet m = must; m; m &= m - 1) victims &= kGeometry.peerSet[lowestCell(m)];
  return strikeAll(g, s, victims, digit);
}

// Keeps the houses where the digit has exactly two positions. Two cells that share both a line and
// a box give one entry for each house when both are in the range.
std::vector<ConjugatePair> conjugatePairs(const CandidateGrid& g, int digit, int first, int last) {
  std::vector<ConjugatePair> out;
  for (int h = first; h <= last; ++h) {
    std::uint16_t pos = g.positionsIn(h, digit);
    if (bitCount(pos) != 2) continue;
    // pos & (pos - 1) drops the lower position, so the second scan finds the higher one: positions
    // 2 and 7 of house 3 give cells 29 and 34, r4c3 and r4c8.
    out.push_back({kGeometry.houses[h][__builtin_ctz(pos)], kGeometry.houses[h][__builtin_ctz(pos & (pos - 1))], h});
  }
  return out;
}

// Can be called repeatedly on overlapping sets, since cells and marks already present are not
// added again. A cell is listed even if it has none of the digits; only its marks depend on the
// candidates.
void addPattern(const CandidateGrid& g, Step& s, CellSet cells, std::uint16_t digits) {
  for (; cells; cells &= cells - 1) {
    int c = lowestCell(cells);
    bool known = false;
    for (const Cell& k : s.cells) known |= cellIndex(k) == c;
    if (!known) s.cells.push_back(cellAt(c));
    for (int d = 1; d <= 9; ++d) {
      if (!(digits & digitBit(d)) || !g.has(c, d)) continue;
      bool markKnown = false;
      for (const Mark& m : s.pattern) markKnown |= cellIndex(m) == c && m.digit == d;
      if (!markKnown) s.pattern.push_back(markAt(c, d));
    }
  }
}

std::string cellName(int cell) {
  // The braces build a string of four characters, which works because rows and columns are single
  // digits when counted from 1: cell 22 becomes r3c5.
  return {'r', static_cast<char>('1' + rowOf(cell)), 'c', static_cast<char>('1' + colOf(cell))};
}

std::string cellListEn(const std::vector<int>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The last item is joined by "and" without a comma; a single cell gets no separator and an
    // empty list gives an empty string.
    if (i > 0) out += i + 1 == cells.size() ? " and " : ", ";
    out += cellName(cells[i]);
  }
  return out;
}

std::string cellListZh(const std::vector<int>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += "、";
    out += cellName(cells[i]);
  }
  return out;
}

std::vector<int> cellsOf(CellSet set) {
  std::vector<int> out;
  for (; set; set &= set - 1) out.push_back(lowestCell(set));
  return out;
}

std::string digitListEn(std::uint16_t digits) {
  std::string out;
  // The count is needed beforehand to know which digit is the last and takes "and".
  int n = bitCount(digits);
  int i = 0;
  for (int d = 1; d <= 9; ++d) {
    if (!(digits & digitBit(d))) continue;
    if (i > 0) out += i + 1 == n ? " and " : ", ";
    out += static_cast<char>('0' + d);
    ++i;
  }
  return out;
}

std::string digitListZh(std::uint16_t digits) {
  std::string out;
  for (int d = 1; d <= 9; ++d) {
    if (!(digits & digitBit(d))) continue;
    if (!out.empty()) out += "、";
    out += static_cast<char>('0' + d);
  }
  return out;
}

std::string digitSet(std::uint16_t digits) {
  std::string out = "{";
  for (int d = 1; d <= 9; ++d) {
    if (!(digits & digitBit(d))) continue;
    // The opening brace is already in the string, so a length above 1 means a digit has been
    // written.
    if (out.size() > 1) out += ',';
    out += static_cast<char>('0' + d);
  }
  return out + "}";
}

std::string houseEn(int house) {
  static const char* const kinds[] = {"row ", "column ", "box "};
  // The quotient picks the kind of house and the remainder its number: house 22 is 22 / 9 = 2, a
  // box, and 22 % 9 + 1 = 5, so "box 5".
  return kinds[house / 9] + std::to_string(house % 9 + 1);
}

std::string houseZh(int house) {
  static const char* const kinds[] = {"行", "列", "宫"};
  return "第" + std::to_string(house % 9 + 1) + kinds[house / 9];
}

namespace {

// The step's eliminations as groups of digits that leave the same cells, in order of appearance.
struct Group {
  // A mask of digitBit values; it gains bits when another digit leaves the same cells.
  std::uint16_t digits;
  std::vector<int> cells;
};

// Collects the struck cells of each digit, then merges digits with equal lists. Strikes of 2 and 7
// from r1c4 and r1c6 and of 5 from r1c4 give two groups, {2,7} and {5}.
std::vector<Group> groupEliminations(const Step& s) {
  std::vector<Group> byDigit;
  for (int d = 1; d <= 9; ++d) {
    Group g{digitBit(d), {}};
    for (const Mark& m : s.eliminations)
      if (m.digit == d) g.cells.push_back(cellIndex(m));
    // Strikes are recorded in the order they were found; sorting makes equal sets of cells compare
    // equal below.
    std::sort(g.cells.begin(), g.cells.end());
    if (!g.cells.empty()) byDigit.push_back(g);
  }
  std::vector<Group> merged;
  for (const Group& g : byDigit) {
    auto same = std::find_if(merged.begin(), merged.end(), [&](const Group& m) { return m.cells == g.cells; });
    if (same != merged.end()) {
      same->digits |= g.digits;
    } else {
      merged.push_back(g);
    }
  }
  return merged;
}

}  // namespace

std::string eliminationsEn(const Step& s) {
  std::string out;
  for (const Group& g : groupEliminations(s)) {
    if (!out.empty()) out += "; ";
    // The verb follows the number of digits, not of cells: "4 leaves r5c3 and r5c8" but "2 and 7
    // leave r1c4".
    out += digitListEn(g.digits) + (bitCount(g.digits) == 1 ? " leaves " : " leave ") + cellListEn(g.cells);
  }
  return out;
}

std::string eliminationsZh(const Step& s) {
  std::string out;
  for (const Group& g : groupEliminations(s)) {
    if (!out.empty()) out += "；";
    out += cellListZh(g.cells) + " 删去 " + digitListZh(g.digits);
  }
  return out;
}

std::string claimEn(int cell, int digit, bool holds) {
  return cellName(cell) + (holds ? " is " : " is not ") + std::to_string(digit);
}

std::string claimZh(int cell, int digit, bool holds) {
  return cellName(cell) + (holds ? " 是 " : " 不是 ") + std::to_string(digit);
}

// Picks the ending from the state of s, so placements or eliminations must be recorded before the
// call. The chain must not be empty. The end claim is used only when there is no placement, and
// clash only when there is one.
void explainChain(Step& s, const std::vector<Claim>& chain, const Claim& start, const Claim& end, const Claim* clash) {
  std::string en = "If " + chain.front().en;
  std::string zh = "若 " + chain.front().zh;
  if (chain.size() <= kChainLinksInText) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      // The first consequence is joined with "then" and the later ones with "so"; a chain of one
      // link adds nothing here.
      en += (i == 1 ? ", then " : ", so ") + chain[i].en;
      zh += (i == 1 ? "，则 " : "，于是 ") + chain[i].zh;
    }
  } else {
    std::string n = std::to_string(chain.size());
    // This branch has more than kChainLinksInText links, so chain[1] exists.
    en += ", then " + chain[1].en + ", and so on through " + n + " links (listed), so " + chain.back().en;
    zh += "，则 " + chain[1].zh + "，如此共 " + n + " 环（见列表），于是 " + chain.back().zh;
    for (const Claim& c : chain) {
      s.linksEn.push_back(c.en);
      s.linksZh.push_back(c.zh);
    }
  }
  // The clash ending must be tested before the plain placement, which would otherwise take over
  // and say that the chain returns to its start.
  if (!s.placements.empty() && clash) {
    s.textEn = en + "; but that clashes with " + clash->en + ", found before, so " + start.en + ".";
    s.textZh = zh + "；但这与前面的 " + clash->zh + " 矛盾，所以 " + start.zh + "。";
    return;
  }
  if (!s.placements.empty()) {
    s.textEn = en + "; the chain comes back to itself, so " + start.en + ".";
    s.textZh = zh + "；链回到起点，所以 " + start.zh + "。";
    return;
  }
  // Without a placement the chain proves that one of its two ends holds, and the recorded strikes
  // follow from that.
  finishWithEliminations(s, en + "; so " + start.en + " or " + end.en, zh + "；所以 " + start.zh + " 或 " + end.zh);
}

// Overwrites both texts and reads s.eliminations at once, so marks struck after this call would be
// missing from the sentences. The arguments come without a final full stop.
void finishWithEliminations(Step& s, const std::string& en, const std::string& zh) {
  s.textEn = en + ", so " + eliminationsEn(s) + ".";
  s.textZh = zh + "，所以 " + eliminationsZh(s) + "。";
}

}  // namespace logic
