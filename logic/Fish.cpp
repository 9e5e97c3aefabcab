// Fish of one digit on rows or columns: X-Wing, Swordfish and Jellyfish, plain, finned or sashimi.
// A plain fish is a finned fish with no fin, so one search serves every kind.
#include "logic/Combinations.h"
#include "logic/StepText.h"
#include "logic/Techniques.h"

namespace logic {

namespace {

// Houses first..first+8 picked by a bitset, named together: "rows 2 and 7" / "第2、7行".
std::string linesEn(int first, std::uint16_t picked) {
  return std::string(first == 0 ? "rows " : "columns ") + digitListEn(picked);
}
std::string linesZh(int first, std::uint16_t picked) { return "第" + digitListZh(picked) + (first == 0 ? "行" : "列"); }

// The cells of the rows (or columns) picked by each set of nine bits, made once by the compiler.
struct LineSets {
  CellSet of[2][512];
};
constexpr LineSets makeLineSets() {
  LineSets s{};
  for (int kind = 0; kind < 2; ++kind) {
    for (int picked = 0; picked < 512; ++picked) {
      CellSet out = 0;
      for (int i = 0; i < 9; ++i)
        if (picked & (1 << i)) out |= kGeometry.houseSet[kind * 9 + i];
      s.of[kind][picked] = out;
    }
  }
  return s;
}
constexpr LineSets kLineSets = makeLineSets();

// The union of the houses first+i (first 0 for rows, 9 for columns) for every bit i of picked.
CellSet linesSet(int first, std::uint16_t picked) { return kLineSets.of[first / 9][picked & 0x1ff]; }

struct FishSearch {
  const CandidateGrid& g;
  Step& s;
  int digit;
  int n;
  Fins fins;
  int base0;
  int cover0;
  std::uint16_t pos[9] = {};  // the digit's positions in each candidate base line
  int lines[9] = {};     // which line each is
  int count = 0;

  bool run() {
    // A plain fish's base line holds two to n cells (one would be a hidden single); a finned one's
    // may hold up to three fin cells more, and a sashimi line may keep a single cell in the cover.
    int least = fins == Fins::None ? 2 : 1;
    int most = fins == Fins::None ? n : n + 3;
    for (int i = 0; i < 9; ++i) {
      std::uint16_t p = g.positionsIn(base0 + i, digit);
      if (bitCount(p) >= least && bitCount(p) <= most) {
        pos[count] = p;
        lines[count++] = i;
      }
    }
    return forEachCombination(count, n, [&](const std::array<int, 9>& pick) { return tryBase(pick); });
  }

  bool tryBase(const std::array<int, 9>& pick) {
    std::uint16_t all = 0;
    std::uint16_t baseSet = 0;
    for (int k = 0; k < n; ++k) {
      all |= pos[pick[k]];
      baseSet |= static_cast<std::uint16_t>(1u << lines[pick[k]]);
    }
    if (fins == Fins::None) return bitCount(all) == n && tryCover(pick, baseSet, all, -1);
    // The fins lie in one stack of three cover positions; the cover lines are every position
    // outside that stack and enough of those inside it.
    for (int stack = 0; stack < 3 && bitCount(all) > n; ++stack) {
      const std::uint16_t stackMask = static_cast<std::uint16_t>(7u << (stack * 3));
      std::uint16_t mandatory = all & ~stackMask;
      std::uint16_t optional = all & stackMask;
      int need = n - bitCount(mandatory);
      if (need < 0) continue;
      for (std::uint16_t sub = optional;; sub = static_cast<std::uint16_t>((sub - 1) & optional)) {
        if (bitCount(sub) == need && tryCover(pick, baseSet, mandatory | sub, stack)) return true;
        if (sub == 0) break;
      }
    }
    return false;
  }

  // The fish on base lines baseSet and cover lines cover, its fins (if any) within stack.
  bool tryCover(const std::array<int, 9>& pick, std::uint16_t baseSet, std::uint16_t cover, int stack) {
    bool thin = false;
    for (int k = 0; k < n; ++k) {
      int inCover = bitCount(pos[pick[k]] & cover);
      if (inCover == 0) return false;
      thin |= inCover == 1;
    }
    if (fins != Fins::None && thin != (fins == Fins::Sashimi)) return false;
    CellSet base = linesSet(base0, baseSet);
    CellSet covered = linesSet(cover0, cover);
    CellSet finCells = g.cellsWith(digit) & base & ~covered;
    CellSet victims = covered & ~base;
    int box = -1;
    if (stack >= 0) {
      if (!finCells) return false;
      box = boxOf(lowestCell(finCells));
      if ((finCells & kGeometry.houseSet[18 + box]) != finCells) return false;
      victims &= kGeometry.houseSet[18 + box];
    }
    if (!strikeAll(g, s, victims, digit)) return false;
    addPattern(g, s, base & g.cellsWith(digit), digitBit(digit));
    std::string d = std::to_string(digit);
    if (box < 0) {
      finishWithEliminations(s,
                             "The " + d + "s of " + linesEn(base0, baseSet) + " lie only in " + linesEn(cover0, cover) +
                                 ", one in each",
                             linesZh(base0, baseSet) + "的 " + d + " 都只在" + linesZh(cover0, cover) + "中");
      return true;
    }
    std::vector<int> finList = cellsOf(finCells);
    std::string boxText = std::to_string(box + 1);
    finishWithEliminations(
        s,
        "The " + d + "s of " + linesEn(base0, baseSet) + " lie in " + linesEn(cover0, cover) + ", except for " +
            (finList.size() > 1 ? "the fins " : "the fin ") + cellListEn(finList) + ": either the fish holds or a fin is " +
            d + ", and both rule out the " + d + " of those " + (cover0 == 0 ? "rows" : "columns") + " in box " + boxText,
        linesZh(base0, baseSet) + "的 " + d + " 除鳍 " + cellListZh(finList) + " 外都在" + linesZh(cover0, cover) +
            "中：要么鱼成立，要么鳍是 " + d + "，两者都排除这些" + (cover0 == 0 ? "行" : "列") + "在第" + boxText +
            "宫内的 " + d);
    return true;
  }
};

}  // namespace

namespace detail {

bool findFishOfSize(const CandidateGrid& g, Step& s, int n, Fins fins) {
  for (int d = 1; d <= 9; ++d) {
    if (FishSearch{g, s, d, n, fins, 0, 9}.run() || FishSearch{g, s, d, n, fins, 9, 0}.run()) return true;
  }
  return false;
}

}  // namespace detail

}  // namespace logic
