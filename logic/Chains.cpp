// Chains of alternating strong and weak links: X-Chain (one digit), XY-Chain (pair cells) and the
// general alternating inference chain over every candidate.
#include "logic/StepText.h"
#include "logic/Techniques.h"

#include <cstdint>
#include <vector>

namespace logic {

namespace {

enum class ChainKind { SingleDigit, PairCells, Any };

constexpr int kNodes = kCells * 9;
constexpr int kMaxStrong = 4;  // one inside the cell, one per house

int nodeOf(int cell, int digit) { return cell * 9 + digit - 1; }
int cellOfNode(int n) { return n / 9; }
int digitOfNode(int n) { return n % 9 + 1; }

// One search over the board as it stands: strong links are fixed per board, weak links are
// walked on the fly from the pencil marks.
class ChainSearch {
 public:
  ChainSearch(const CandidateGrid& g, Step& s, ChainKind kind) : m_g(g), m_s(s), m_kind(kind) { buildStrongLinks(); }

  // Searches chains from every start candidate in board order and describes the first one that
  // strikes or places something.
  bool run() {
    for (int start = 0; start < kNodes; ++start) {
      if (m_strongCount[start] == 0) continue;
      if (searchFrom(start)) return true;
    }
    return false;
  }

 private:
  bool isNode(int cell, int digit) const {
    if (!m_g.has(cell, digit)) return false;
    return m_kind != ChainKind::PairCells || bitCount(m_g.candidates(cell)) == 2;
  }

  void addStrong(int a, int b) {
    if (m_strongCount[a] < kMaxStrong) m_strong[a][m_strongCount[a]++] = static_cast<std::int16_t>(b);
  }

  void buildStrongLinks() {
    for (int n = 0; n < kNodes; ++n) m_strongCount[n] = 0;
    if (m_kind != ChainKind::SingleDigit) {
      for (int c = 0; c < kCells; ++c) {
        std::uint16_t m = m_g.candidates(c);
        if (bitCount(m) != 2) continue;
        int d1 = __builtin_ctz(m) + 1;
        int d2 = __builtin_ctz(m & (m - 1)) + 1;
        addStrong(nodeOf(c, d1), nodeOf(c, d2));
        addStrong(nodeOf(c, d2), nodeOf(c, d1));
      }
    }
    if (m_kind != ChainKind::PairCells) {
      for (int h = 0; h < kHouses; ++h) {
        for (int d = 1; d <= 9; ++d) {
          std::uint16_t pos = m_g.positionsIn(h, d);
          if (bitCount(pos) != 2) continue;
          int a = kGeometry.houses[h][__builtin_ctz(pos)];
          int b = kGeometry.houses[h][__builtin_ctz(pos & (pos - 1))];
          // Two cells can share a line and a box; one link between them is enough.
          bool known = false;
          for (int i = 0; i < m_strongCount[nodeOf(a, d)]; ++i)
            known |= m_strong[nodeOf(a, d)][i] == nodeOf(b, d);
          if (known) continue;
          addStrong(nodeOf(a, d), nodeOf(b, d));
          addStrong(nodeOf(b, d), nodeOf(a, d));
        }
      }
    }
  }

  // Breadth-first from "start is false": a strong link makes its far end true, a weak link makes its
  // far end false. Every candidate reached as true closes a chain start = ... = end. States are
  // node * 2 + (1 when the node is true); each remembers the state it was reached from.
  bool searchFrom(int start) {
    ++m_stamp;
    int head = 0;
    int tail = 0;
    m_queue[tail++] = start * 2;
    m_seenFalse[start] = m_stamp;
    m_from[start * 2] = -1;
    while (head < tail) {
      int state = m_queue[head++];
      int node = state / 2;
      if (state % 2 == 0) {
        for (int i = 0; i < m_strongCount[node]; ++i) {
          int next = m_strong[node][i];
          if (m_seenTrue[next] == m_stamp) continue;
          m_seenTrue[next] = m_stamp;
          m_from[next * 2 + 1] = state;
          if (conclude(start, next)) return true;
          m_queue[tail++] = next * 2 + 1;
        }
      } else {
        int cell = cellOfNode(node);
        int digit = digitOfNode(node);
        if (m_kind == ChainKind::Any) {
          for (int d = 1; d <= 9; ++d) {
            if (d == digit || !m_g.has(cell, d)) continue;
            reachFalse(nodeOf(cell, d), state, tail);
          }
        }
        for (int p : kGeometry.peers[cell]) {
          if (isNode(p, digit)) reachFalse(nodeOf(p, digit), state, tail);
        }
      }
    }
    return false;
  }

  void reachFalse(int next, int from, int& tail) {
    if (m_seenFalse[next] == m_stamp) return;
    m_seenFalse[next] = m_stamp;
    m_from[next * 2] = from;
    m_queue[tail++] = next * 2;
  }

  // One of a and b is true: strike every candidate that conflicts with both, or place a when its
  // falsehood implied itself.
  bool conclude(int a, int b) {
    int ca = cellOfNode(a);
    int da = digitOfNode(a);
    int cb = cellOfNode(b);
    int db = digitOfNode(b);
    if (a == b) {
      m_s.placements.push_back(markAt(ca, da));
    } else if (ca == cb) {
      for (int d = 1; d <= 9; ++d)
        if (d != da && d != db) strike(m_g, m_s, ca, d);
    } else if (da == db) {
      strikeAll(m_g, m_s, kGeometry.peerSet[ca] & kGeometry.peerSet[cb] & m_g.cellsWith(da), da);
    } else if (sees(ca, cb)) {
      strike(m_g, m_s, ca, db);
      strike(m_g, m_s, cb, da);
    }
    if (m_s.placements.empty() && m_s.eliminations.empty()) return false;
    explain(b * 2 + 1);
    return true;
  }

  // Writes the chain that ends in state `end`, from its start, and what it proves.
  void explain(int end) {
    std::vector<int> states;
    for (int st = end; st >= 0; st = m_from[st]) states.push_back(st);
    std::vector<Claim> chain;
    for (size_t i = states.size(); i-- > 0;) {
      int node = states[i] / 2;
      bool holds = states[i] % 2 == 1;
      addPattern(m_g, m_s, cellBit(cellOfNode(node)), digitBit(digitOfNode(node)));
      chain.push_back(claim(node, holds));
    }
    explainChain(m_s, chain, claim(states.back() / 2, true), claim(end / 2, true));
  }

  static Claim claim(int node, bool holds) {
    return {claimEn(cellOfNode(node), digitOfNode(node), holds), claimZh(cellOfNode(node), digitOfNode(node), holds)};
  }

  const CandidateGrid& m_g;
  Step& m_s;
  ChainKind m_kind;
  std::int16_t m_strong[kNodes][kMaxStrong];
  std::uint8_t m_strongCount[kNodes];
  int m_seenTrue[kNodes] = {};
  int m_seenFalse[kNodes] = {};
  int m_stamp = 0;
  int m_queue[kNodes * 2];
  int m_from[kNodes * 2];
};

}  // namespace

bool findXChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, ChainKind::SingleDigit).run(); }
bool findXYChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, ChainKind::PairCells).run(); }
bool findAlternatingChain(const CandidateGrid& g, Step& s) { return ChainSearch(g, s, ChainKind::Any).run(); }

}  // namespace logic
