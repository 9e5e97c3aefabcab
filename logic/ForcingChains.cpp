// Forcing chains and nets: place a candidate, follow what it forces, and see where that leads: to a
// contradiction, or to the same result from every candidate of a cell or every place of a digit in
// a house. The plain ones follow singles; the nets add locked candidates, and nested nets add nets
// of their own inside each branch.
#include "logic/ForcingNet.h"
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace logic {

namespace {

// A sentence tells this many links of a net at most; a longer net is summed up and listed.
constexpr std::size_t kToldLinks = 6;
constexpr std::size_t kListedAbove = 8;
// A forcing of more branches than this is summed up too.
constexpr std::size_t kToldBranches = 4;
// Nets nested deeper than this are not tried: each level costs a net per candidate per step.
constexpr int kMaxDepth = 1;
constexpr NetRules kSingles{false, 0};
constexpr NetRules kLocked{true, 0};

// ", then r1c5 is 7, r2c6 is 4" for the first links of a path, with the rest counted.
std::string thenEn(const ForcingNet& n, const std::vector<int>& steps) {
  if (steps.empty()) return "";
  std::string out = ", then ";
  std::size_t told = steps.size() <= kToldLinks ? steps.size() : 2;
  for (std::size_t i = 0; i < told; ++i) out += (i ? ", " : "") + n.claimEn(steps[i]);
  if (told < steps.size()) out += " and " + std::to_string(steps.size() - told) + " more links (listed)";
  return out;
}
std::string thenZh(const ForcingNet& n, const std::vector<int>& steps) {
  if (steps.empty()) return "";
  std::string out = "，则 ";
  std::size_t told = steps.size() <= kToldLinks ? steps.size() : 2;
  for (std::size_t i = 0; i < told; ++i) out += (i ? "，" : "") + n.claimZh(steps[i]);
  if (told < steps.size()) out += " 等 " + std::to_string(steps.size()) + " 环（见列表）";
  return out;
}

// The links of one path into the step's list: the assumption, then each link with its reason.
void listPath(Step& s, const ForcingNet& n, const std::vector<int>& steps) {
  s.linksEn.push_back(n.lineEn(0));
  s.linksZh.push_back(n.lineZh(0));
  for (int k : steps) {
    s.linksEn.push_back(n.lineEn(k));
    s.linksZh.push_back(n.lineZh(k));
  }
}

// Nets from one board, one per candidate, made when first asked for: quick ones to look for a
// result, tracked ones to tell it.
class NetBank {
 public:
  NetBank(const CandidateGrid& g, NetRules rules) : m_g(g), m_rules(rules), m_base(g, rules) {}
  const ForcingNet& quick(int cell, int digit) { return made(m_quick, cell, digit, false); }
  const ForcingNet& told(int cell, int digit) { return made(m_told, cell, digit, true); }
  // Whether the nets are those of this board, made with these rules.
  bool serves(const CandidateGrid& g, NetRules rules) const {
    if (rules.locked != m_rules.locked || rules.depth != m_rules.depth) return false;
    for (int c = 0; c < kCells; ++c)
      if (g.candidates(c) != m_g.candidates(c) || g.value(c) != m_g.value(c)) return false;
    return true;
  }

 private:
  using Nets = std::unique_ptr<ForcingNet>[kCells * 9];
  const ForcingNet& made(Nets& nets, int cell, int digit, bool tracked) {
    std::unique_ptr<ForcingNet>& n = nets[cell * 9 + digit - 1];
    if (!n) {
      n = std::make_unique<ForcingNet>(m_base, m_rules, tracked);
      n->assume(cell, digit);
    }
    return *n;
  }

  CandidateGrid m_g;
  NetRules m_rules;
  ForcingNet m_base;
  Nets m_quick;
  Nets m_told;
};

// The bank of the board last asked about: the cell, region and contradiction finders of one kind
// run one after another on the same board and share their nets. One bank is kept, and its quick
// nets hold only the board they reached, so what stays between hints is small.
NetBank& bankFor(const CandidateGrid& g, NetRules rules) {
  thread_local std::unique_ptr<NetBank> bank;
  if (!bank || !bank->serves(g, rules)) {
    bank.reset();
    bank = std::make_unique<NetBank>(g, rules);
  }
  return *bank;
}

bool contradiction(const CandidateGrid& g, Step& s, NetBank& bank) {
  for (int c = 0; c < kCells; ++c) {
    for (int d = 1; d <= 9; ++d) {
      if (!g.has(c, d)) continue;
      if (!bank.quick(c, d).broken()) continue;
      const ForcingNet& n = bank.told(c, d);
      strike(g, s, c, d);
      addPattern(g, s, cellBit(c), digitBit(d));
      std::vector<int> steps = n.trace(n.contradictionCauses());
      if (steps.size() > kListedAbove) {
        listPath(s, n, steps);
        s.linksEn.push_back("so " + n.contradictionEn() + ": a contradiction");
        s.linksZh.push_back("于是 " + n.contradictionZh() + "：矛盾");
      }
      finishWithEliminations(
          s, "If " + claimEn(c, d, true) + thenEn(n, steps) + ", and " + n.contradictionEn() + ", a contradiction",
          "若 " + claimZh(c, d, true) + thenZh(n, steps) + "，而 " + n.contradictionZh() + "，矛盾");
      return true;
    }
  }
  return false;
}

using Branches = std::vector<std::pair<int, int>>;  // (cell, digit) assumed by each branch

// The branches' paths to a result they agree on, told after the intro: in full when short, else
// counted in the sentence and listed link by link. Returns the two sentences, result not repeated.
std::pair<std::string, std::string> tellBranches(const CandidateGrid& g, Step& s, NetBank& bank, const Branches& branches,
                                                 const Claim& intro, const Claim& result,
                                                 const std::function<std::vector<int>(const ForcingNet&)>& causesOf) {
  std::vector<const ForcingNet*> nets;
  std::vector<std::vector<int>> paths;
  std::size_t total = 0;
  for (const auto& b : branches) {
    nets.push_back(&bank.told(b.first, b.second));
    paths.push_back(nets.back()->trace(causesOf(*nets.back())));
    total += paths.back().size();
    addPattern(g, s, cellBit(b.first), digitBit(b.second));
  }
  std::string en = intro.en;
  std::string zh = intro.zh;
  if (total <= kListedAbove && nets.size() <= kToldBranches) {
    for (std::size_t i = 0; i < nets.size(); ++i) {
      en += (i ? "; if " : ": if ") + claimEn(branches[i].first, branches[i].second, true) + thenEn(*nets[i], paths[i]);
      zh += (i ? "；若 " : "：若 ") + claimZh(branches[i].first, branches[i].second, true) + thenZh(*nets[i], paths[i]);
      // A placement ends its own path; an elimination follows it.
      if (s.placements.empty()) {
        en += (paths[i].empty() ? ", then " : ", so ") + result.en;
        zh += (paths[i].empty() ? "，则 " : "，于是 ") + result.zh;
      }
    }
    return {en, zh};
  }
  std::string counts;
  for (std::size_t i = 0; i < paths.size(); ++i)
    counts += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + std::to_string(paths[i].size());
  en += ", and each of its " + std::to_string(nets.size()) + " branches shows that " + result.en + " (in " + counts +
        " links, listed)";
  zh += "，它的 " + std::to_string(nets.size()) + " 个分支都得出 " + result.zh + "（见列表）";
  for (std::size_t i = 0; i < nets.size(); ++i) {
    listPath(s, *nets[i], paths[i]);
    s.linksEn.push_back("so " + result.en);
    s.linksZh.push_back("于是 " + result.zh);
  }
  return {en, zh};
}

// The branches of a cell or region forcing, one assumption each; what all of them lead to is true.
bool commonResult(const CandidateGrid& g, Step& s, NetBank& bank, const Branches& branches, const Claim& intro) {
  std::vector<const ForcingNet*> nets;
  for (const auto& b : branches) {
    nets.push_back(&bank.quick(b.first, b.second));
    // A branch that breaks is for the contradiction forcing, tried before this one.
    if (nets.back()->broken()) return false;
  }
  for (int c = 0; c < kCells; ++c) {
    int v = g.value(c) ? 0 : nets[0]->value(c);
    if (v == 0 || !std::all_of(nets.begin(), nets.end(), [&](const ForcingNet* n) { return n->value(c) == v; }))
      continue;
    s.placements.push_back(markAt(c, v));
    Claim result{claimEn(c, v, true), claimZh(c, v, true)};
    auto [en, zh] = tellBranches(g, s, bank, branches, intro, result,
                                 [c](const ForcingNet& n) { return n.placementCauses(c); });
    s.textEn = en + "; either way " + result.en + ".";
    s.textZh = zh + "；无论哪种情况，" + result.zh + "。";
    return true;
  }
  for (int c = 0; c < kCells; ++c) {
    for (int d = 1; d <= 9; ++d) {
      if (!g.has(c, d) || !std::all_of(nets.begin(), nets.end(), [&](const ForcingNet* n) { return n->struck(c, d); }))
        continue;
      strike(g, s, c, d);
      Claim result{claimEn(c, d, false), claimZh(c, d, false)};
      auto [en, zh] = tellBranches(g, s, bank, branches, intro, result,
                                   [c, d](const ForcingNet& n) { return n.removalCauses(c, d); });
      finishWithEliminations(s, en + "; either way " + result.en, zh + "；无论哪种情况，" + result.zh);
      return true;
    }
  }
  return false;
}

bool cellForcing(const CandidateGrid& g, Step& s, NetBank& bank) {
  for (int c = 0; c < kCells; ++c) {
    if (g.value(c) || bitCount(g.candidates(c)) < 2) continue;
    Branches branches;
    for (int d = 1; d <= 9; ++d)
      if (g.has(c, d)) branches.push_back({c, d});
    if (commonResult(g, s, bank, branches, {cellName(c) + " holds one of its candidates", cellName(c) + " 必是其候选数之一"}))
      return true;
  }
  return false;
}

bool regionForcing(const CandidateGrid& g, Step& s, NetBank& bank) {
  for (int h = 0; h < kHouses; ++h) {
    for (int d = 1; d <= 9; ++d) {
      std::uint16_t pos = g.positionsIn(h, d);
      if (bitCount(pos) < 2) continue;
      Branches branches;
      for (int j = 0; j < 9; ++j)
        if (pos & (1u << j)) branches.push_back({kGeometry.houses[h][j], d});
      std::string dt = std::to_string(d);
      if (commonResult(g, s, bank, branches, {"The " + dt + " of " + houseEn(h) + " goes somewhere", houseZh(h) + "的 " + dt + " 必在某处"}))
        return true;
    }
  }
  return false;
}

}  // namespace

bool findContradictionForcing(const CandidateGrid& g, Step& s) { return contradiction(g, s, bankFor(g, kSingles)); }
bool findCellForcing(const CandidateGrid& g, Step& s) { return cellForcing(g, s, bankFor(g, kSingles)); }
bool findRegionForcing(const CandidateGrid& g, Step& s) { return regionForcing(g, s, bankFor(g, kSingles)); }
bool findContradictionNet(const CandidateGrid& g, Step& s) { return contradiction(g, s, bankFor(g, kLocked)); }
bool findCellForcingNet(const CandidateGrid& g, Step& s) { return cellForcing(g, s, bankFor(g, kLocked)); }
bool findRegionForcingNet(const CandidateGrid& g, Step& s) { return regionForcing(g, s, bankFor(g, kLocked)); }

bool findNestedForcingNet(const CandidateGrid& g, Step& s) {
  for (int depth = 1; depth <= kMaxDepth; ++depth) {
    NetBank& bank = bankFor(g, NetRules{true, depth});
    if (contradiction(g, s, bank) || cellForcing(g, s, bank) || regionForcing(g, s, bank)) return true;
  }
  return false;
}

}  // namespace logic
