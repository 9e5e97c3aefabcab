// Chains of alternating strong and weak links, one search for every kind: X-Chains (one digit),
// XY-Chains (pair cells), alternating inference chains over every candidate, and the grouped forms
// whose nodes may be two or three cells where a box meets a line ("one of r1c1 and r1c2 is 5").
// A plain chain is a grouped chain whose groups hold one cell; what the node filter lets in, and
// which links join them, is all that tells the kinds apart.
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace logic {

namespace {

// What a chain may use.
enum LinkKind : unsigned {
  kHouseLinks = 1,     // the only two places of a digit in a house (groups count as one place)
  kCellLinks = 2,      // the only two digits of a cell, and any two digits of one cell as a weak link
  kPairCellsOnly = 4,  // nodes only in cells with two candidates
  kGroups = 8,         // nodes of two or three cells where a box meets a line
};

struct Node {
  int digit;
  CellSet cells;
  CellSet seenByAll;  // cells outside the node that see every cell of it
  int cell;           // the cell of a one-cell node, -1 for a group
};

class ChainSearch {
 public:
  ChainSearch(const CandidateGrid& g, Step& s, unsigned kinds) : m_g(g), m_s(s), m_kinds(kinds) {
    buildNodes();
    buildStrongLinks();
  }

  // Searches chains from every node in board order and describes the first one that strikes or
  // places something.
  bool run() {
    int count = static_cast<int>(m_nodes.size());
    m_from.assign(count * 2, -2);
    m_stamp.assign(count * 2, 0);
    m_weak.clear();
    m_weakBegin.assign(count, -1);
    m_weakEnd.assign(count, -1);
    for (int start = 0; start < count; ++start) {
      if (m_strong[start].count == 0) continue;
      if (searchFrom(start)) return true;
    }
    return false;
  }

 private:
  bool has(unsigned kind) const { return (m_kinds & kind) != 0; }

  int addNode(int digit, CellSet cells) {
    Node n{digit, cells, ~CellSet{0}, cellCount(cells) == 1 ? lowestCell(cells) : -1};
    for (CellSet m = cells; m; m &= m - 1) n.seenByAll &= kGeometry.peerSet[lowestCell(m)];
    n.seenByAll &= ~cells;
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size()) - 1;
  }

  void buildNodes() {
    for (int c = 0; c < kCells; ++c) {
      m_cellNode[c].fill(-1);
      if (has(kPairCellsOnly) && bitCount(m_g.candidates(c)) != 2) continue;
      for (int d = 1; d <= 9; ++d)
        if (m_g.has(c, d)) m_cellNode[c][d - 1] = addNode(d, cellBit(c));
    }
    if (!has(kGroups)) return;
    for (int d = 1; d <= 9; ++d) {
      CellSet all = m_g.cellsWith(d);
      for (int box = 18; box < kHouses; ++box) {
        for (int line = 0; line < 18; ++line) {
          CellSet part = all & kGeometry.houseSet[box] & kGeometry.houseSet[line];
          if (cellCount(part) >= 2) m_groups[d - 1].push_back(addNode(d, part));
        }
      }
    }
  }

  void linkStrong(int a, int b) {
    Links& la = m_strong[a];
    for (int i = 0; i < la.count; ++i)
      if (la.to[i] == b) return;  // two cells can share a line and a box; one link is enough
    Links& lb = m_strong[b];
    la.to[la.count++] = b;
    lb.to[lb.count++] = a;
  }

  void buildStrongLinks() {
    m_strong.assign(m_nodes.size(), Links{});
    if (has(kCellLinks)) {
      for (int c = 0; c < kCells; ++c) {
        std::uint16_t m = m_g.candidates(c);
        if (bitCount(m) != 2) continue;
        linkStrong(m_cellNode[c][__builtin_ctz(m)], m_cellNode[c][__builtin_ctz(m & (m - 1))]);
      }
    }
    if (!has(kHouseLinks)) return;
    for (int h = 0; h < kHouses; ++h) {
      for (int d = 1; d <= 9; ++d) {
        CellSet all = m_g.cellsWith(d) & kGeometry.houseSet[h];
        if (cellCount(all) < 2) continue;
        // Two nodes of the house that split its cells for d between them are strongly linked.
        // At most nine cells and six groups (a box's three rows and three columns).
        std::array<int, 15> inHouse;
        std::size_t n = 0;
        for (CellSet m = all; m; m &= m - 1)
          if (m_cellNode[lowestCell(m)][d - 1] >= 0) inHouse[n++] = m_cellNode[lowestCell(m)][d - 1];
        for (int gi : m_groups[d - 1])
          if ((m_nodes[gi].cells & ~all) == 0) inHouse[n++] = gi;
        for (std::size_t i = 0; i < n; ++i) {
          for (std::size_t j = i + 1; j < n; ++j) {
            const Node& a = m_nodes[inHouse[i]];
            const Node& b = m_nodes[inHouse[j]];
            if ((a.cells & b.cells) || (a.cells | b.cells) != all) continue;
            linkStrong(inHouse[i], inHouse[j]);
          }
        }
      }
    }
  }

  // The nodes a true node rules out: the same digit in every node it sees whole, and, for a cell,
  // its other digits.
  template <typename Visit>
  void forEachWeak(int node, Visit&& visit) const {
    const Node& n = m_nodes[node];
    if (has(kCellLinks) && !has(kPairCellsOnly) && n.cell >= 0) {
      for (int d = 1; d <= 9; ++d)
        if (d != n.digit && m_cellNode[n.cell][d - 1] >= 0) visit(m_cellNode[n.cell][d - 1]);
    }
    for (CellSet m = n.seenByAll & m_g.cellsWith(n.digit); m; m &= m - 1) {
      int other = m_cellNode[lowestCell(m)][n.digit - 1];
      if (other >= 0) visit(other);
    }
    for (int gi : m_groups[n.digit - 1])
      if (gi != node && (m_nodes[gi].cells & ~n.seenByAll) == 0) visit(gi);
  }

  // Whether the claims of states a and b (a's earlier) cannot both hold.
  bool clash(int a, int b) const {
    int na = a / 2;
    int nb = b / 2;
    bool ta = a % 2 == 1;
    bool tb = b % 2 == 1;
    if (na == nb) return ta != tb;
    const Node& x = m_nodes[na];
    const Node& y = m_nodes[nb];
    if (!ta || !tb || x.cell < 0 || y.cell < 0) return false;
    return x.cell == y.cell || (x.digit == y.digit && sees(x.cell, y.cell));
  }

  // Breadth-first from "start is false": a strong link makes its far end true, a weak link makes its
  // far end false. States are node * 2 + (1 when the node is true); each remembers the state it was
  // reached from. A node reached as true closes a chain start ... end: one of them is true.
  bool searchFrom(int start) {
    ++m_round;
    m_queue.clear();
    m_queue.push_back(start * 2);
    reach(start * 2, -1);
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
      int state = m_queue[head];
      int node = state / 2;
      if (state % 2 == 1) {
          weakOf(node);
        for (int i = m_weakBegin[node]; i < m_weakEnd[node]; ++i) {
          int next = m_weak[i];
          if (m_stamp[next * 2] == m_round) continue;
          reach(next * 2, state);
          m_queue.push_back(next * 2);
        }
        continue;
      }
      for (int i = 0; i < m_strong[node].count; ++i) {
        int next = m_strong[node].to[i];
        if (m_stamp[next * 2 + 1] == m_round) continue;
        reach(next * 2 + 1, state);
        if (finish(start, next * 2 + 1)) return true;
        m_queue.push_back(next * 2 + 1);
      }
    }
    return false;
  }

  // Finds the weak links of a node, once per search, into m_weak[m_weakBegin[node], m_weakEnd[node]).
  void weakOf(int node) {
    if (m_weakBegin[node] >= 0) return;
    m_weakBegin[node] = static_cast<int>(m_weak.size());
    forEachWeak(node, [&](int other) { m_weak.push_back(other); });
    m_weakEnd[node] = static_cast<int>(m_weak.size());
  }

  // The chain from start to end: what it proves, described when it proves anything. A path may
  // contradict itself (a cell reached as two digits) on the way; then its start holds, told up to
  // the first claim that clashes, in place of what the end would give.
  bool finish(int start, int end) {
    if (!conclude(start, end / 2)) return false;
    std::vector<int> states;
    for (int st = end; st >= 0; st = m_from[st]) states.push_back(st);
    std::reverse(states.begin(), states.end());
    if (m_nodes[start].cell >= 0) {
      for (std::size_t j = 1; j < states.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
          if (!clash(states[i], states[j]) || (i == 0 && states[j] == start * 2 + 1)) continue;
          m_s.eliminations.clear();
          m_s.placements.assign(1, markAt(m_nodes[start].cell, m_nodes[start].digit));
          states.resize(j + 1);
          explain(states, static_cast<int>(i));
          return true;
        }
      }
    }
    explain(states, -1);
    return true;
  }

  void reach(int state, int from) {
    m_stamp[state] = m_round;
    m_from[state] = from;
  }

  // One of the nodes a and b is true: strike what conflicts with both, or place a when its
  // falsehood implied itself.
  bool conclude(int ia, int ib) {
    const Node& a = m_nodes[ia];
    const Node& b = m_nodes[ib];
    if (ia == ib) {
      if (a.cell < 0) return false;
      m_s.placements.push_back(markAt(a.cell, a.digit));
      return true;
    }
    if (a.digit == b.digit) return strikeAll(m_g, m_s, a.seenByAll & b.seenByAll & m_g.cellsWith(a.digit), a.digit);
    if (a.cell >= 0 && a.cell == b.cell) {
      for (int d = 1; d <= 9; ++d)
        if (d != a.digit && d != b.digit) strike(m_g, m_s, a.cell, d);
      return !m_s.eliminations.empty();
    }
    // A cell of one node that sees the whole other node cannot hold the other node's digit.
    if (a.cell >= 0 && (b.seenByAll & cellBit(a.cell))) strike(m_g, m_s, a.cell, b.digit);
    if (b.cell >= 0 && (a.seenByAll & cellBit(b.cell))) strike(m_g, m_s, b.cell, a.digit);
    return !m_s.eliminations.empty();
  }

  Claim claim(int node, bool holds) const {
    const Node& n = m_nodes[node];
    if (n.cell >= 0) return {claimEn(n.cell, n.digit, holds), claimZh(n.cell, n.digit, holds)};
    std::vector<int> cells = cellsOf(n.cells);
    std::string d = std::to_string(n.digit);
    if (holds) return {"one of " + cellListEn(cells) + " is " + d, cellListZh(cells) + " 中有一个是 " + d};
    return {"none of " + cellListEn(cells) + " is " + d, cellListZh(cells) + " 都不是 " + d};
  }

  // Writes the chain of states, from its start, and what it proves; clash is the index of the
  // earlier state the last one contradicts, or -1.
  void explain(const std::vector<int>& states, int clash) {
    std::vector<Claim> chain;
    for (int st : states) {
      int node = st / 2;
      addPattern(m_g, m_s, m_nodes[node].cells, digitBit(m_nodes[node].digit));
      chain.push_back(claim(node, st % 2 == 1));
    }
    Claim start = claim(states.front() / 2, true);
    if (clash >= 0) {
      explainChain(m_s, chain, start, chain.back(), &chain[clash]);
    } else {
      explainChain(m_s, chain, start, claim(states.back() / 2, true));
    }
  }

  const CandidateGrid& m_g;
  Step& m_s;
  unsigned m_kinds;
  std::vector<Node> m_nodes;
  std::array<int, 9> m_cellNode[kCells];
  std::vector<int> m_groups[9];
  // At most one strong link per house a node lies in, and one inside its cell.
  struct Links {
    int to[4];
    int count = 0;
  };
  std::vector<Links> m_strong;
  std::vector<int> m_weak;
  std::vector<int> m_weakBegin;
  std::vector<int> m_weakEnd;
  std::vector<int> m_queue;
  std::vector<int> m_from;
  std::vector<int> m_stamp;
  int m_round = 0;
};

}  // namespace

bool findXChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, kHouseLinks).run(); }
bool findXYChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, kCellLinks | kPairCellsOnly).run(); }
bool findAlternatingChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, kHouseLinks | kCellLinks).run(); }
bool findGroupedXChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, kHouseLinks | kGroups).run(); }
bool findGroupedAlternatingChain(const CandidateGrid& g, Step& s) {
  return ChainSearch(g, s, kHouseLinks | kCellLinks | kGroups).run();
}

}  // namespace logic
