// Pencil-mark bookkeeping: placing digits, striking marks and the queries the techniques share.
#include "logic/CandidateGrid.h"

namespace logic {

// Keeps pencil marks in three tables, by cell, by digit and by position in each house, starting
// with every mark set. strikeMarks() and setCandidates() update all three together, and load(),
// place() and eliminate() change marks through them, so queries can read whichever table suits
// them.
CandidateGrid::CandidateGrid() {
  for (int c = 0; c < kCells; ++c) {
    m_cand[c] = 0x1ff;
    m_value[c] = 0;
  }
  CellSet all = 0;
  for (int c = 0; c < kCells; ++c) all |= cellBit(c);
  for (CellSet& s : m_cells) s = all;
  for (auto& house : m_pos)
    for (std::uint16_t& p : house) p = 0x1ff;
}

void CandidateGrid::strikeMarks(int cell, std::uint16_t mask) {
  // Only marks still present are struck: 0x1ff on a cell holding {2,5} becomes 0x012, and the loop
  // visits d = 1 and 4.
  mask &= m_cand[cell];
  m_cand[cell] &= static_cast<std::uint16_t>(~mask);
  for (; mask; mask &= static_cast<std::uint16_t>(mask - 1)) {
    int d = __builtin_ctz(mask);
    m_cells[d] &= ~cellBit(cell);
    for (int k = 0; k < 3; ++k)
      m_pos[kGeometry.cellHouses[cell][k]][d] &= static_cast<std::uint16_t>(~(1u << kGeometry.indexInHouse[cell][k]));
  }
}

void CandidateGrid::setCandidates(int cell, std::uint16_t mask) {
  strikeMarks(cell, static_cast<std::uint16_t>(~mask));
  // The strike has left only old marks that mask keeps. From {1,2} to {2,3}, it leaves 0x002, so
  // added is 0x004.
  std::uint16_t added = mask & static_cast<std::uint16_t>(~m_cand[cell]);
  m_cand[cell] = mask;
  for (; added; added &= static_cast<std::uint16_t>(added - 1)) {
    int d = __builtin_ctz(added);
    m_cells[d] |= cellBit(cell);
    for (int k = 0; k < 3; ++k)
      m_pos[kGeometry.cellHouses[cell][k]][d] |= static_cast<std::uint16_t>(1u << kGeometry.indexInHouse[cell][k]);
  }
}

bool CandidateGrid::load(const Grid& givens) {
  *this = CandidateGrid();
  bool ok = true;
  for (int c = 0; c < kCells; ++c) {
    int d = givens[c];
    if (d == 0) continue;
    // Of two equal givens in one house, the later fails, because placing the first struck its
    // mark.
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
  // A filled cell keeps no marks, not even its own digit, so the digit tables list empty cells
  // only.
  strikeMarks(cell, 0x1ff);
  for (int p : kGeometry.peers[cell])
    if (has(p, digit)) strikeMarks(p, digitBit(digit));
  return true;
}

bool CandidateGrid::eliminate(int cell, int digit) {
  if (!has(cell, digit)) return false;
  strikeMarks(cell, digitBit(digit));
  return true;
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
    // A clear bit is a digit neither placed nor possible here: 0x1ef means 5 has no place left.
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
