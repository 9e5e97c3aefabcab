// ALS-XZ: two almost locked sets (n cells, n+1 digits) joined by a restricted common digit.
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <algorithm>
#include <vector>

namespace logic {

namespace {

// Sets larger than this are rarely spotted by people and make the pair search slow.
constexpr int kMaxAlsCells = 5;

// What the pair search looks at first, kept small so that the quadratic walk stays in the cache.
struct AlsKey {
  CellSet cells;
  std::uint16_t digits;
  std::uint16_t reaching;  // digits some cell outside the set holds while seeing all of them
};

struct Als {
  CellSet digitCells[9];  // cells of the set holding each digit
  CellSet seesAll[9];     // cells outside the set that see every cell of digitCells
};

void collectInHouse(const CandidateGrid& g, int house, std::vector<AlsKey>& out) {
  int empty[9];
  int count = 0;
  for (int c : kGeometry.houses[house])
    if (g.value(c) == 0) empty[count++] = c;
  // Each choice's digits and cells are those of the choice without its lowest cell, plus that cell.
  std::uint16_t digitsOf[1u << 9];
  CellSet cellsOf[1u << 9];
  digitsOf[0] = 0;
  cellsOf[0] = 0;
  // A set of every empty cell has as many digits as cells, so it never qualifies.
  for (unsigned pick = 1; pick < (1u << count); ++pick) {
    int lowest = __builtin_ctz(pick);
    unsigned rest = pick & (pick - 1);
    digitsOf[pick] = digitsOf[rest] | g.candidates(empty[lowest]);
    cellsOf[pick] = cellsOf[rest] | cellBit(empty[lowest]);
    int size = bitCount(pick);
    if (size > kMaxAlsCells || size >= count) continue;
    std::uint16_t digits = digitsOf[pick];
    CellSet cells = cellsOf[pick];
    if (bitCount(digits) != size + 1) continue;
    out.push_back(AlsKey{cells, digits, 0});
  }
}

void describe(const CandidateGrid& g, AlsKey& key, Als& a) {
  for (int d = 1; d <= 9; ++d) {
    a.digitCells[d - 1] = 0;
    a.seesAll[d - 1] = 0;
    if (!(key.digits & digitBit(d))) continue;
    CellSet seen = ~CellSet{0};
    for (CellSet m = key.cells; m; m &= m - 1) {
      int c = lowestCell(m);
      if (!g.has(c, d)) continue;
      a.digitCells[d - 1] |= cellBit(c);
      seen &= kGeometry.peerSet[c];
    }
    a.seesAll[d - 1] = seen & ~key.cells;
    if (a.seesAll[d - 1] & g.cellsWith(d)) key.reaching |= digitBit(d);
  }
}

// "r5c7 holds {1,2}" / "r5c7 and r5c8 hold {1,2,3}", and the Chinese "r5c7 含 {1,2}".
std::string holdsEn(const std::vector<int>& cells, std::uint16_t digits) {
  return cellListEn(cells) + (cells.size() == 1 ? " holds " : " hold ") + digitSet(digits);
}
std::string holdsZh(const std::vector<int>& cells, std::uint16_t digits) {
  return cellListZh(cells) + " 含 " + digitSet(digits);
}

}  // namespace

bool findAlsXz(const CandidateGrid& g, Step& s) {
  std::vector<AlsKey> keys;
  for (int h = 0; h < kHouses; ++h) collectInHouse(g, h, keys);
  // The same cells can form a set in a line and in a box; keep one.
  std::sort(keys.begin(), keys.end(), [](const AlsKey& a, const AlsKey& b) { return a.cells < b.cells; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const AlsKey& a, const AlsKey& b) { return a.cells == b.cells; }),
             keys.end());
  std::vector<Als> sets(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) describe(g, keys[i], sets[i]);
  CellSet digitCells[9];
  for (int d = 1; d <= 9; ++d) digitCells[d - 1] = g.cellsWith(d);

  // Only sets with two digits reaching out can take part (see below).
  std::vector<std::size_t> open;
  std::vector<AlsKey> openKeys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (bitCount(keys[i].reaching) < 2) continue;
    open.push_back(i);
    openKeys.push_back(keys[i]);
  }
  // A set b joined to a by x has its x cells among those that see all of a's: index the sets by
  // each digit's first cell, so that a finds the sets it may pair with without trying them all.
  std::vector<int> start(kCells * 9 + 1, 0);
  for (std::size_t o = 0; o < open.size(); ++o)
    for (std::uint16_t xs = openKeys[o].reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
      int x = __builtin_ctz(xs);
      ++start[x * kCells + lowestCell(sets[open[o]].digitCells[x]) + 1];
    }
  for (int k = 0; k < kCells * 9; ++k) start[k + 1] += start[k];
  std::vector<int> byFirstCell(start.back());
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (std::size_t o = 0; o < open.size(); ++o)
    for (std::uint16_t xs = openKeys[o].reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
      int x = __builtin_ctz(xs);
      byFirstCell[fill[x * kCells + lowestCell(sets[open[o]].digitCells[x])]++] = static_cast<int>(o);
    }
  std::vector<std::size_t> stamp(open.size(), open.size());
  std::vector<std::size_t> partners;
  for (std::size_t oi = 0; oi < open.size(); ++oi) {
    const AlsKey& ka = openKeys[oi];
    partners.clear();
    for (std::uint16_t xs = ka.reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
      int x = __builtin_ctz(xs);
      for (CellSet m = sets[open[oi]].seesAll[x] & digitCells[x]; m; m &= m - 1) {
        int k = x * kCells + lowestCell(m);
        for (int e = start[k]; e < start[k + 1]; ++e) {
          std::size_t oj = static_cast<std::size_t>(byFirstCell[e]);
          if (oj <= oi || stamp[oj] == oi) continue;
          stamp[oj] = oi;
          partners.push_back(oj);
        }
      }
    }
    std::sort(partners.begin(), partners.end());
    for (std::size_t oj : partners) {
      const AlsKey& kb = openKeys[oj];
      if (ka.cells & kb.cells) continue;
      std::uint16_t common = ka.digits & kb.digits;
      // A z to strike must reach out of both sets, and so must the x that joins them: its cells in
      // one set see all of its cells in the other.
      const std::uint16_t reaching = common & ka.reaching & kb.reaching;
      if (bitCount(reaching) < 2) continue;
      const Als& a = sets[open[oi]];
      const Als& b = sets[open[oj]];
      for (std::uint16_t xs = reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
        const int x = __builtin_ctz(xs) + 1;
        // x is restricted when every x of one set sees every x of the other: at most one set gets it.
        if ((b.digitCells[x - 1] & a.seesAll[x - 1]) != b.digitCells[x - 1]) continue;
        for (std::uint16_t zs = reaching; zs; zs &= static_cast<std::uint16_t>(zs - 1)) {
          const int z = __builtin_ctz(zs) + 1;
          if (z != x) strikeAll(g, s, a.seesAll[z - 1] & b.seesAll[z - 1] & digitCells[z - 1], z);
        }
        if (s.eliminations.empty()) continue;
        addPattern(g, s, ka.cells | kb.cells, 0x1ff);
        std::string xd = std::to_string(x);
        std::uint16_t zs = static_cast<std::uint16_t>(common & ~digitBit(x));
        std::vector<int> ca = cellsOf(ka.cells);
        std::vector<int> cb = cellsOf(kb.cells);
        std::string zEn = bitCount(zs) == 1 ? "the " + digitListEn(zs) + " lies" : "each of " + digitListEn(zs) + " lies";
        finishWithEliminations(
            s,
            holdsEn(ca, ka.digits) + " and " + holdsEn(cb, kb.digits) + ", each set one digit more than its cells; they cannot both take the " +
                xd + ", so " + zEn + " in one of them",
            holdsZh(ca, ka.digits) + "，" + holdsZh(cb, kb.digits) + "，每组的数都比格多一个；二者不能都有 " + xd + "，所以 " +
                digitListZh(zs) + " 各自必在其中一组内");
        return true;
      }
    }
  }
  return false;
}

}  // namespace logic
