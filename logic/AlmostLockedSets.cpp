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

// The sets, one per group of cells, each with its digits' cells; only sets with two digits reaching
// out can take part in a pair (see tryPair), so only those are kept.
void collectSets(const CandidateGrid& g, std::vector<AlsKey>& keys, std::vector<Als>& sets) {
  std::vector<AlsKey> all;
  for (int h = 0; h < kHouses; ++h) collectInHouse(g, h, all);
  // The same cells can form a set in a line and in a box; keep one.
  std::sort(all.begin(), all.end(), [](const AlsKey& a, const AlsKey& b) { return a.cells < b.cells; });
  all.erase(std::unique(all.begin(), all.end(), [](const AlsKey& a, const AlsKey& b) { return a.cells == b.cells; }),
            all.end());
  for (AlsKey& key : all) {
    Als a{};
    describe(g, key, a);
    if (bitCount(key.reaching) < 2) continue;
    keys.push_back(key);
    sets.push_back(a);
  }
}

// The sets by each reaching digit's first cell: a set b joined to a by x has its x cells among
// those that see all of a's, so a finds the sets it may pair with without trying them all.
class PartnerIndex {
 public:
  PartnerIndex(const std::vector<AlsKey>& keys, const std::vector<Als>& sets) : m_start(kCells * 9 + 1, 0) {
    forEachEntry(keys, sets, [&](int slot, std::size_t) { ++m_start[slot + 1]; });
    for (int k = 0; k < kCells * 9; ++k) m_start[k + 1] += m_start[k];
    m_sets.resize(m_start.back());
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    forEachEntry(keys, sets, [&](int slot, std::size_t i) { m_sets[fill[slot]++] = i; });
    m_stamp.assign(keys.size(), keys.size());
  }

  // The sets after i, in order, that a restricted digit could join to set i.
  const std::vector<std::size_t>& after(std::size_t i, const AlsKey& key, const Als& a, const CellSet* digitCells) {
    m_partners.clear();
    for (std::uint16_t xs = key.reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
      int x = __builtin_ctz(xs);
      for (CellSet m = a.seesAll[x] & digitCells[x]; m; m &= m - 1) {
        int slot = x * kCells + lowestCell(m);
        for (int e = m_start[slot]; e < m_start[slot + 1]; ++e) {
          std::size_t j = m_sets[e];
          if (j <= i || m_stamp[j] == i) continue;
          m_stamp[j] = i;
          m_partners.push_back(j);
        }
      }
    }
    std::sort(m_partners.begin(), m_partners.end());
    return m_partners;
  }

 private:
  template <typename Visit>
  static void forEachEntry(const std::vector<AlsKey>& keys, const std::vector<Als>& sets, Visit&& visit) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::uint16_t xs = keys[i].reaching; xs; xs &= static_cast<std::uint16_t>(xs - 1)) {
        int x = __builtin_ctz(xs);
        visit(x * kCells + lowestCell(sets[i].digitCells[x]), i);
      }
  }

  std::vector<int> m_start;
  std::vector<std::size_t> m_sets;
  std::vector<std::size_t> m_stamp;
  std::vector<std::size_t> m_partners;
};

// The two sets a and b as an ALS-XZ, described in s when it strikes anything.
bool tryPair(const CandidateGrid& g, Step& s, const AlsKey& ka, const Als& a, const AlsKey& kb, const Als& b,
             const CellSet* digitCells) {
  if (ka.cells & kb.cells) return false;
  std::uint16_t common = ka.digits & kb.digits;
  // A z to strike must reach out of both sets, and so must the x that joins them: its cells in
  // one set see all of its cells in the other.
  const std::uint16_t reaching = common & ka.reaching & kb.reaching;
  if (bitCount(reaching) < 2) return false;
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
    finishWithEliminations(s,
                           holdsEn(ca, ka.digits) + " and " + holdsEn(cb, kb.digits) +
                               ", each set one digit more than its cells; they cannot both take the " + xd + ", so " +
                               zEn + " in one of them",
                           holdsZh(ca, ka.digits) + "，" + holdsZh(cb, kb.digits) + "，每组的数都比格多一个；二者不能都有 " +
                               xd + "，所以 " + digitListZh(zs) + " 各自必在其中一组内");
    return true;
  }
  return false;
}

}  // namespace

bool findAlsXz(const CandidateGrid& g, Step& s) {
  std::vector<AlsKey> keys;
  std::vector<Als> sets;
  collectSets(g, keys, sets);
  CellSet digitCells[9];
  for (int d = 1; d <= 9; ++d) digitCells[d - 1] = g.cellsWith(d);
  PartnerIndex index(keys, sets);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j : index.after(i, keys[i], sets[i], digitCells))
      if (tryPair(g, s, keys[i], sets[i], keys[j], sets[j], digitCells)) return true;
  }
  return false;
}

}  // namespace logic
