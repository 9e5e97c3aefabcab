// Grouped chains: X-Chains and alternating inference chains whose nodes may be a group of two or
// three cells where a box meets a line ("the 5 of box 1 is in r1c1 or r1c2").
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <array>
#include <vector>

namespace logic {

namespace {

// Looks for a chain of implications that starts from a node being false and reaches a node being
// true, so that one of the two must hold. The constructor lists the nodes first and then the
// links, which refer to nodes by index. run tries the nodes as starts; searchFrom follows strong
// links out of false nodes and weak links out of true ones, and asks conclude at each true state
// it newly reaches. The first conclusion that yields a placement or an elimination goes into the
// caller's Step, and explain walks back through m_from to tell the chain.
struct Node {
  int digit;
  CellSet cells;
  CellSet seenByAll;  // cells outside the node that see every cell of it
  int cell;           // the cell of a one-cell node, -1 for a group
};

class GroupedChainSearch {
 public:
  GroupedChainSearch(const CandidateGrid& g, Step& s, bool anyDigit) : m_g(g), m_s(s), m_any(anyDigit) {
    buildNodes();
    buildLinks();
  }

  bool run() {
    for (int start = 0; start < static_cast<int>(m_nodes.size()); ++start) {
      // Without a strong link, assuming the node false leads nowhere.
      if (m_strong[start].empty()) continue;
      if (searchFrom(start)) return true;
    }
    return false;
  }

 private:
  int addNode(int digit, CellSet cells) {
    // seenByAll starts as all cells, and the loop below narrows it to the peers the node's cells
    // have in common.
    Node n{digit, cells, ~CellSet{0}, cellCount(cells) == 1 ? lowestCell(cells) : -1};
    for (CellSet m = cells; m; m &= m - 1) n.seenByAll &= kGeometry.peerSet[lowestCell(m)];
    n.seenByAll &= ~cells;
    m_nodes.push_back(n);
    return static_cast<int>(m_nodes.size()) - 1;
  }

  void buildNodes() {
    for (int c = 0; c < kCells; ++c) {
      m_cellNode[c].fill(-1);
      for (int d = 1; d <= 9; ++d)
        if (m_g.has(c, d)) m_cellNode[c][d - 1] = addNode(d, cellBit(c));
    }
    for (int d = 1; d <= 9; ++d) {
      CellSet all = m_g.cellsWith(d);
      for (int box = 18; box < 27; ++box) {
        // Houses 0..17 are the lines and 18..26 the boxes. A box and a line share three cells, so
        // a part kept here has two or three; single cells have their nodes already.
        for (int line = 0; line < 18; ++line) {
          CellSet part = all & kGeometry.houseSet[box] & kGeometry.houseSet[line];
          if (cellCount(part) >= 2) addNode(d, part);
        }
      }
    }
  }

  void buildLinks() {
    int count = static_cast<int>(m_nodes.size());
    m_strong.assign(count, {});
    m_weak.assign(count, {});
    for (int h = 0; h < kHouses; ++h) {
      for (int d = 1; d <= 9; ++d) {
        CellSet all = m_g.cellsWith(d) & kGeometry.houseSet[h];
        if (cellCount(all) < 2) continue;
        // Two nodes of the house that split its cells for d between them are strongly linked.
        std::vector<int> inHouse;
        for (int i = 0; i < count; ++i)
          if (m_nodes[i].digit == d && (m_nodes[i].cells & ~all) == 0) inHouse.push_back(i);
        for (size_t i = 0; i < inHouse.size(); ++i) {
          for (size_t j = i + 1; j < inHouse.size(); ++j) {
            const Node& a = m_nodes[inHouse[i]];
            const Node& b = m_nodes[inHouse[j]];
            // If d fits only r1c1, r1c2 and r1c7 in row 1, the group r1c1, r1c2 and the cell r1c7
            // pass. The cells r1c1 and r1c7 alone do not, as r1c2 could hold d instead.
            if ((a.cells & b.cells) || (a.cells | b.cells) != all) continue;
            linkStrong(inHouse[i], inHouse[j]);
          }
        }
      }
    }
    if (m_any) {
      for (int c = 0; c < kCells; ++c) {
        std::uint16_t m = m_g.candidates(c);
        if (bitCount(m) != 2) continue;
        // The lowest set bit and the one after it; bit 0 is digit 1, which matches the d - 1 index
        // of m_cellNode.
        linkStrong(m_cellNode[c][__builtin_ctz(m)], m_cellNode[c][__builtin_ctz(m & (m - 1))]);
      }
    }
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < count; ++j) {
        if (i == j) continue;
        const Node& a = m_nodes[i];
        const Node& b = m_nodes[j];
        if (a.digit == b.digit) {
          // Weak when every cell of b sees the whole of a, so the two cannot both be true.
          if ((b.cells & ~a.seenByAll) == 0) m_weak[i].push_back(j);
        } else if (m_any && a.cell >= 0 && a.cell == b.cell) {
          m_weak[i].push_back(j);
        }
      }
    }
  }

  void linkStrong(int a, int b) {
    // Two cells that share both a line and a box can come up once for each house, so a repeated
    // pair is dropped.
    for (int k : m_strong[a])
      if (k == b) return;
    m_strong[a].push_back(b);
    m_strong[b].push_back(a);
  }

  // Breadth-first from "start is false", as the plain chains do, over states node * 2 + truth.
  bool searchFrom(int start) {
    int count = static_cast<int>(m_nodes.size());
    // -2 marks a state not reached yet and -1 the start; any other value is the state it was
    // reached from. Node 3, for example, has the states 6 (false) and 7 (true).
    m_from.assign(count * 2, -2);
    std::vector<int> queue{start * 2};
    m_from[start * 2] = -1;
    for (size_t head = 0; head < queue.size(); ++head) {
      int state = queue[head];
      int node = state / 2;
      bool isTrue = state % 2 == 1;
      for (int next : isTrue ? m_weak[node] : m_strong[node]) {
        int nextState = next * 2 + (isTrue ? 0 : 1);
        if (m_from[nextState] != -2) continue;
        m_from[nextState] = state;
        if (!isTrue && conclude(start, next)) {
          explain(nextState);
          return true;
        }
        queue.push_back(nextState);
      }
    }
    return false;
  }

  // One of the nodes a and b is true.
  bool conclude(int ia, int ib) {
    const Node& a = m_nodes[ia];
    const Node& b = m_nodes[ib];
    // The node being false has led to it being true, so it is true. For a group that does not tell
    // which cell holds the digit, and the search goes on.
    if (ia == ib) {
      if (a.cell < 0) return false;
      m_s.placements.push_back(markAt(a.cell, a.digit));
      return true;
    }
    // Whichever of the two is true, a cell that sees all of both cannot hold the digit.
    if (a.digit == b.digit) return strikeAll(m_g, m_s, a.seenByAll & b.seenByAll & m_g.cellsWith(a.digit), a.digit);
    if (a.cell >= 0 && a.cell == b.cell) {
      // The cell holds one of these two digits, so its other candidates go.
      for (int d = 1; d <= 9; ++d)
        if (d != a.digit && d != b.digit) strike(m_g, m_s, a.cell, d);
      return !m_s.eliminations.empty();
    }
    // A cell of one node that sees the whole other node cannot hold the other node's digit.
    if (a.cell >= 0 && (b.seenByAll & cellBit(a.cell))) strike(m_g, m_s, a.cell, b.digit);
    // The same the other way round: with a's digit in b's cell, both nodes would be false.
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

  void explain(int end) {
    std::vector<int> states;
    // Collected from the end back to the start, whose -1 stops the loop; the loop below turns the
    // order round.
    for (int st = end; st >= 0; st = m_from[st]) states.push_back(st);
    std::vector<Claim> chain;
    for (size_t i = states.size(); i-- > 0;) {
      int node = states[i] / 2;
      addPattern(m_g, m_s, m_nodes[node].cells, digitBit(m_nodes[node].digit));
      chain.push_back(claim(node, states[i] % 2 == 1));
    }
    // states.back() is the start, assumed false in the chain; here both ends are claimed as true,
    // the either-or that the chain has shown.
    explainChain(m_s, chain, claim(states.back() / 2, true), claim(end / 2, true));
  }

  const CandidateGrid& m_g;
  Step& m_s;
  bool m_any;
  std::vector<Node> m_nodes;
  std::array<int, 9> m_cellNode[kCells];
  std::vector<std::vector<int>> m_strong;
  std::vector<std::vector<int>> m_weak;
  std::vector<int> m_from;
};

}  // namespace

// With anyDigit false no link joins two digits, so a chain keeps to the digit it starts with.
bool findGroupedXChain(const CandidateGrid& g, Step& s) { return GroupedChainSearch(g, s, false).run(); }
bool findGroupedAlternatingChain(const CandidateGrid& g, Step& s) { return GroupedChainSearch(g, s, true).run(); }

}  // namespace logic
