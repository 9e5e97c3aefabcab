// Pencil-mark bookkeeping: placing digits, striking marks and the queries the techniques share.
#include "logic/CandidateGrid.h"

namespace logic {

CandidateGrid::CandidateGrid() {
  for (int c = 0; c < kCells; ++c) {
    m_cand[c] = 0x1ff;
    m_value[c] = 0;
  }
  CellSet all = 0;
  for (int c = 0; c < kCells; ++c) all |= cellBit(c);
  for (CellSet& s : m_cells) s = all;
}

void CandidateGrid::setCandidates(int cell, std::uint16_t mask) {
  m_cand[cell] = mask;
  for (int d = 1; d <= 9; ++d) {
    if (mask & digitBit(d)) {
      m_cells[d - 1] |= cellBit(cell);
    } else {
      m_cells[d - 1] &= ~cellBit(cell);
    }
  }
}

bool CandidateGrid::load(const Grid& givens) {
  *this = CandidateGrid();
  bool ok = true;
  for (int c = 0; c < kCells; ++c) {
    int d = givens[c];
    if (d == 0) continue;
    if (d > 9 || !place(c, d)) {
      // Leave the clash visible: the cell stays empty without marks, so broken() reports it.
      setCandidates(c, 0);
      ok = false;
    }
  }
  return ok;
}

bool CandidateGrid::place(int cell, int digit) {
  if (m_value[cell] != 0 || !has(cell, digit)) return false;
  m_value[cell] = static_cast<std::uint8_t>(digit);
  setCandidates(cell, 0);
  const std::uint16_t keep = static_cast<std::uint16_t>(~digitBit(digit));
  for (int p : kGeometry.peers[cell]) m_cand[p] &= keep;
  m_cells[digit - 1] &= ~kGeometry.peerSet[cell];
  return true;
}

bool CandidateGrid::eliminate(int cell, int digit) {
  if (!has(cell, digit)) return false;
  m_cand[cell] &= static_cast<std::uint16_t>(~digitBit(digit));
  m_cells[digit - 1] &= ~cellBit(cell);
  return true;
}

std::uint16_t CandidateGrid::positionsIn(int house, int digit) const {
  // A row's cells are nine consecutive bits of the digit's cell set.
  if (house < 9) return static_cast<std::uint16_t>(static_cast<std::uint64_t>(m_cells[digit - 1] >> (9 * house)) & 0x1ff);
  std::uint16_t pos = 0;
  const std::uint16_t bit = digitBit(digit);
  for (int j = 0; j < 9; ++j)
    if (m_cand[kGeometry.houses[house][j]] & bit) pos |= static_cast<std::uint16_t>(1u << j);
  return pos;
}

int CandidateGrid::emptyCount() const {
  int n = 0;
  for (int c = 0; c < kCells; ++c) n += m_value[c] == 0;
  return n;
}

bool CandidateGrid::broken() const {
  for (int c = 0; c < kCells; ++c)
    if (m_value[c] == 0 && m_cand[c] == 0) return true;
  for (int h = 0; h < kHouses; ++h) {
    std::uint16_t seen = 0;
    for (int c : kGeometry.houses[h]) seen |= m_value[c] ? digitBit(m_value[c]) : m_cand[c];
    if (seen != 0x1ff) return true;
  }
  return false;
}

Grid CandidateGrid::values() const {
  Grid g{};
  for (int c = 0; c < kCells; ++c) g[c] = m_value[c];
  return g;
}

}  // namespace logic
