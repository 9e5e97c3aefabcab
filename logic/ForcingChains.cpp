// Forcing chains and nets: place a candidate, follow the naked and hidden singles it forces, and
// see where that leads: to a contradiction, or to the same result from every candidate of a cell
// or every place of a digit in a house.
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <array>
#include <vector>

namespace logic {

namespace {

// The singles that follow from one assumption, each placement remembering why it was forced.
class Net {
 public:
  // Starts from the board and places digit in cell, then every single that follows, until nothing
  // follows or a contradiction appears.
  Net(const CandidateGrid& g, int cell, int digit) : m_g(g) {
    for (int c = 0; c < kCells; ++c) m_cand[c] = g.candidates(c);
    for (int h = 0; h < kHouses; ++h) {
      m_placedIn[h] = 0;
      for (int c : kGeometry.houses[h])
        if (g.value(c)) m_placedIn[h] |= digitBit(g.value(c));
      for (int d = 1; d <= 9; ++d) m_pos[h][d - 1] = g.positionsIn(h, d);
    }
    m_removedBy.fill(-1);
    m_value.fill(0);
    place(cell, digit, Reason{Reason::Assumed, -1});
    for (size_t i = 0; i < m_pending.size() && !broken(); ++i) {
      Pending p = m_pending[i];
      if (p.house < 0) {
        if (m_value[p.cell] == 0 && bitCount(m_cand[p.cell]) == 1)
          place(p.cell, __builtin_ctz(m_cand[p.cell]) + 1, Reason{Reason::Naked, -1});
      } else if (!(m_placedIn[p.house] & digitBit(p.digit)) && bitCount(m_pos[p.house][p.digit - 1]) == 1) {
        place(kGeometry.houses[p.house][__builtin_ctz(m_pos[p.house][p.digit - 1])], p.digit,
              Reason{Reason::Hidden, p.house});
      }
    }
  }

  bool broken() const { return m_brokenCell >= 0 || m_brokenHouse >= 0; }
  // The digit the net placed in cell, 0 when none.
  int value(int cell) const { return m_value[cell]; }
  // Whether the net struck digit from cell (or filled the cell with another digit).
  bool struck(int cell, int digit) const { return m_g.has(cell, digit) && !(m_cand[cell] & digitBit(digit)) && m_value[cell] != digit; }

  // "r1c5 is 7, r2c6 is 4" / "r1c5 是 7，r2c6 是 4": the placements that lead to a placement
  // (index), an elimination or the contradiction, in the order they were made, the assumption left out.
  std::string pathEn(const std::vector<int>& goals) const { return path(goals, true); }
  std::string pathZh(const std::vector<int>& goals) const { return path(goals, false); }
  // The placement that made cell hold its digit, or struck digit from cell.
  int placementOf(int cell) const {
    for (size_t i = 0; i < m_order.size(); ++i)
      if (m_order[i].cell == cell) return static_cast<int>(i);
    return -1;
  }
  int removalOf(int cell, int digit) const { return m_removedBy[cell * 9 + digit - 1]; }
  // The placements the contradiction rests on.
  std::vector<int> contradictionCauses() const {
    std::vector<int> out;
    if (m_brokenCell >= 0) {
      for (int d = 1; d <= 9; ++d)
        if (m_g.has(m_brokenCell, d)) out.push_back(removalOf(m_brokenCell, d));
    } else {
      for (int c : kGeometry.houses[m_brokenHouse])
        if (m_g.has(c, m_brokenDigit)) out.push_back(removalOf(c, m_brokenDigit));
    }
    return out;
  }
  std::string contradictionEn() const {
    if (m_brokenCell >= 0) return cellName(m_brokenCell) + " has no candidate left";
    return houseEn(m_brokenHouse) + " has no place left for the " + std::to_string(m_brokenDigit);
  }
  std::string contradictionZh() const {
    if (m_brokenCell >= 0) return cellName(m_brokenCell) + " 没有候选数了";
    return houseZh(m_brokenHouse) + "已无处可放 " + std::to_string(m_brokenDigit);
  }

 private:
  struct Reason {
    enum Kind { Assumed, Naked, Hidden } kind;
    int house;
  };
  struct Placement {
    int cell;
    int digit;
    Reason reason;
  };
  struct Pending {
    int cell;
    int house;  // -1 for a naked single of cell
    int digit;
  };

  static int indexIn(int house, int cell) {
    if (house < 9) return colOf(cell);
    if (house < 18) return rowOf(cell);
    return (rowOf(cell) % 3) * 3 + colOf(cell) % 3;
  }

  void remove(int cell, int digit, int by) {
    std::uint16_t bit = digitBit(digit);
    if (!(m_cand[cell] & bit)) return;
    m_cand[cell] &= static_cast<std::uint16_t>(~bit);
    m_removedBy[cell * 9 + digit - 1] = by;
    if (m_value[cell] == 0) {
      if (m_cand[cell] == 0 && m_brokenCell < 0) m_brokenCell = cell;
      if (bitCount(m_cand[cell]) == 1) m_pending.push_back({cell, -1, 0});
    }
    for (int h : kGeometry.cellHouses[cell]) {
      std::uint16_t& pos = m_pos[h][digit - 1];
      pos &= static_cast<std::uint16_t>(~(1u << indexIn(h, cell)));
      if (m_placedIn[h] & bit) continue;
      if (pos == 0 && m_brokenHouse < 0 && m_brokenCell < 0) {
        m_brokenHouse = h;
        m_brokenDigit = digit;
      }
      if (bitCount(pos) == 1) m_pending.push_back({-1, h, digit});
    }
  }

  void place(int cell, int digit, Reason why) {
    int index = static_cast<int>(m_order.size());
    m_order.push_back({cell, digit, why});
    m_value[cell] = static_cast<std::uint8_t>(digit);
    for (int h : kGeometry.cellHouses[cell]) m_placedIn[h] |= digitBit(digit);
    for (int d = 1; d <= 9; ++d)
      if (d != digit) remove(cell, d, index);
    remove(cell, digit, index);
    for (int p : kGeometry.peers[cell]) remove(p, digit, index);
  }

  // The placements a placement rests on: for a naked single, those that struck the cell's other
  // candidates; for a hidden single, those that struck the digit from the house's other cells.
  std::vector<int> causes(int index) const {
    const Placement& p = m_order[index];
    std::vector<int> out;
    if (p.reason.kind == Reason::Naked) {
      for (int d = 1; d <= 9; ++d)
        if (d != p.digit && m_g.has(p.cell, d)) out.push_back(removalOf(p.cell, d));
    } else if (p.reason.kind == Reason::Hidden) {
      for (int c : kGeometry.houses[p.reason.house])
        if (c != p.cell && m_g.has(c, p.digit)) out.push_back(removalOf(c, p.digit));
    }
    return out;
  }

  std::string path(const std::vector<int>& goals, bool english) const {
    std::vector<bool> needed(m_order.size(), false);
    std::vector<int> stack;
    for (int gIndex : goals)
      if (gIndex >= 0) stack.push_back(gIndex);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      if (needed[i]) continue;
      needed[i] = true;
      for (int c : causes(i))
        if (c >= 0) stack.push_back(c);
    }
    std::string out;
    for (size_t i = 1; i < m_order.size(); ++i) {
      if (!needed[i]) continue;
      if (!out.empty()) out += english ? ", " : "，";
      out += english ? claimEn(m_order[i].cell, m_order[i].digit, true) : claimZh(m_order[i].cell, m_order[i].digit, true);
    }
    return out;
  }

  const CandidateGrid& m_g;
  std::array<std::uint16_t, kCells> m_cand;
  std::array<std::uint8_t, kCells> m_value;
  std::array<std::uint16_t, kHouses> m_placedIn;
  std::uint16_t m_pos[kHouses][9];
  std::array<int, kCells * 9> m_removedBy;
  std::vector<Placement> m_order;
  std::vector<Pending> m_pending;
  int m_brokenCell = -1;
  int m_brokenHouse = -1;
  int m_brokenDigit = 0;
};

// "r1c5 is 7, then r2c6 is 4" preceded by "then " when there is a path at all.
std::string thenEn(const std::string& path) { return path.empty() ? "" : ", then " + path; }
std::string thenZh(const std::string& path) { return path.empty() ? "" : "，则 " + path; }

// The branches of a cell or region forcing: one assumption each; what all of them lead to is true.
bool commonResult(const CandidateGrid& g, Step& s, const std::vector<std::pair<int, int>>& branches,
                  const std::string& introEn, const std::string& introZh) {
  std::vector<Net> nets;
  nets.reserve(branches.size());
  for (const auto& b : branches) {
    nets.emplace_back(g, b.first, b.second);
    // A branch that breaks is for the contradiction forcing, tried before this one.
    if (nets.back().broken()) return false;
  }
  // Each branch's path to the result; a placement ends its own path, an elimination follows it.
  auto explainAll = [&](bool placement, const std::string& resultEn, const std::string& resultZh, auto goalOf) {
    std::string en = introEn;
    std::string zh = introZh;
    for (size_t i = 0; i < nets.size(); ++i) {
      std::vector<int> goals{goalOf(nets[i])};
      std::string pathEn = nets[i].pathEn(goals);
      std::string pathZh = nets[i].pathZh(goals);
      en += (i ? "; if " : ": if ") + claimEn(branches[i].first, branches[i].second, true) + thenEn(pathEn);
      zh += (i ? "；若 " : "：若 ") + claimZh(branches[i].first, branches[i].second, true) + thenZh(pathZh);
      if (!placement) {
        en += (pathEn.empty() ? ", " : ", so ") + resultEn;
        zh += (pathZh.empty() ? "，" : "，于是 ") + resultZh;
      }
    }
    return std::make_pair(en, zh);
  };
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c)) continue;
    int v = nets[0].value(c);
    if (v == 0) continue;
    bool all = true;
    for (const Net& n : nets) all &= n.value(c) == v;
    if (!all) continue;
    s.placements.push_back(markAt(c, v));
    for (const auto& b : branches) addPattern(g, s, cellBit(b.first), digitBit(b.second));
    auto [en, zh] = explainAll(true, claimEn(c, v, true), claimZh(c, v, true),
                               [c](const Net& n) { return n.placementOf(c); });
    s.textEn = en + "; either way " + claimEn(c, v, true) + ".";
    s.textZh = zh + "；无论哪种情况，" + claimZh(c, v, true) + "。";
    return true;
  }
  for (int c = 0; c < kCells; ++c) {
    for (int d = 1; d <= 9; ++d) {
      bool all = g.has(c, d);
      for (const Net& n : nets) all = all && n.struck(c, d);
      if (!all) continue;
      strike(g, s, c, d);
      for (const auto& b : branches) addPattern(g, s, cellBit(b.first), digitBit(b.second));
      auto [en, zh] = explainAll(false, claimEn(c, d, false), claimZh(c, d, false),
                                 [c, d](const Net& n) { return n.removalOf(c, d); });
      finishWithEliminations(s, en + "; either way " + claimEn(c, d, false), zh + "；无论哪种情况，" + claimZh(c, d, false));
      return true;
    }
  }
  return false;
}

}  // namespace

bool findContradictionForcing(const CandidateGrid& g, Step& s) {
  for (int c = 0; c < kCells; ++c) {
    for (int d = 1; d <= 9; ++d) {
      if (!g.has(c, d)) continue;
      Net n(g, c, d);
      if (!n.broken()) continue;
      strike(g, s, c, d);
      addPattern(g, s, cellBit(c), digitBit(d));
      std::vector<int> causes = n.contradictionCauses();
      finishWithEliminations(s,
                             "If " + claimEn(c, d, true) + thenEn(n.pathEn(causes)) + ", and " + n.contradictionEn() +
                                 ", a contradiction",
                             "若 " + claimZh(c, d, true) + thenZh(n.pathZh(causes)) + "，而 " + n.contradictionZh() +
                                 "，矛盾");
      return true;
    }
  }
  return false;
}

bool findCellForcing(const CandidateGrid& g, Step& s) {
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c) || bitCount(g.candidates(c)) < 2) continue;
    std::vector<std::pair<int, int>> branches;
    for (int d = 1; d <= 9; ++d)
      if (g.has(c, d)) branches.push_back({c, d});
    if (commonResult(g, s, branches, cellName(c) + " holds one of its candidates",
                     cellName(c) + " 必是其候选数之一"))
      return true;
  }
  return false;
}

bool findRegionForcing(const CandidateGrid& g, Step& s) {
  for (int h = 0; h < kHouses; ++h) {
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      if (bitCount(pos) < 2) continue;
      std::vector<std::pair<int, int>> branches;
      for (int j = 0; j < 9; ++j)
        if (pos & (1u << j)) branches.push_back({kGeometry.houses[h][j], d});
      std::string dt = std::to_string(d);
      if (commonResult(g, s, branches, "The " + dt + " of " + houseEn(h) + " goes somewhere",
                       houseZh(h) + "的 " + dt + " 必在某处"))
        return true;
    }
  }
  return false;
}

}  // namespace logic
