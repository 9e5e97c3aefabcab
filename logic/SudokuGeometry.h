// Cell, house and peer tables of the 9x9 board, shared by the solver, the rater and the generator.
#pragma once

#include <array>
#include <cstdint>

namespace logic {

// A grid in row-major order: cell = row * 9 + column; 0 marks an empty cell, 1..9 a digit.
using Grid = std::array<std::uint8_t, 81>;

// A set of cells as one bit per cell (bit i = cell i).
using CellSet = unsigned __int128;

// Cells on the board.
constexpr int kCells = 81;
// Houses on the board: 0..8 rows, 9..17 columns, 18..26 boxes (left to right, top to bottom).
constexpr int kHouses = 27;

// Row 0..8 of a cell.
constexpr int rowOf(int cell) { return cell / 9; }
// Column 0..8 of a cell.
constexpr int colOf(int cell) { return cell % 9; }
// Box 0..8 of a cell.
constexpr int boxOf(int cell) { return (cell / 27) * 3 + (cell % 9) / 3; }
// Whether two different cells share a row, column or box (a cell does not see itself).
constexpr bool sees(int a, int b) {
  return a != b && (rowOf(a) == rowOf(b) || colOf(a) == colOf(b) || boxOf(a) == boxOf(b));
}
// The set holding only cell.
constexpr CellSet cellBit(int cell) { return CellSet{1} << cell; }
// The pencil-mark bit of digit 1..9.
constexpr std::uint16_t digitBit(int digit) { return static_cast<std::uint16_t>(1u << (digit - 1)); }

// Precomputed houses and peers, built once at compile time.
struct Geometry {
  int houses[kHouses][9];    // cells of each house in reading order
  int cellHouses[kCells][3]; // row, column and box house of each cell
  int indexInHouse[kCells][3]; // the cell's position 0..8 within each of those houses
  int peers[kCells][20];     // the 20 cells that share a house with a cell
  CellSet peerSet[kCells];
  CellSet houseSet[kHouses];
};

// Fills the tables; evaluated by the compiler only.
constexpr Geometry makeGeometry() {
  Geometry g{};
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      g.houses[i][j] = i * 9 + j;
      g.houses[9 + i][j] = j * 9 + i;
      g.houses[18 + i][j] = (i / 3) * 27 + (i % 3) * 3 + (j / 3) * 9 + j % 3;
    }
  }
  for (int h = 0; h < kHouses; ++h) {
    g.houseSet[h] = 0;
    for (int j = 0; j < 9; ++j) g.houseSet[h] |= cellBit(g.houses[h][j]);
  }
  for (int c = 0; c < kCells; ++c) {
    g.cellHouses[c][0] = rowOf(c);
    g.cellHouses[c][1] = 9 + colOf(c);
    g.cellHouses[c][2] = 18 + boxOf(c);
    g.indexInHouse[c][0] = colOf(c);
    g.indexInHouse[c][1] = rowOf(c);
    g.indexInHouse[c][2] = (rowOf(c) % 3) * 3 + colOf(c) % 3;
    int n = 0;
    g.peerSet[c] = 0;
    for (int o = 0; o < kCells; ++o) {
      if (sees(c, o)) {
        g.peers[c][n++] = o;
        g.peerSet[c] |= cellBit(o);
      }
    }
  }
  return g;
}

// The one copy of the tables.
inline constexpr Geometry kGeometry = makeGeometry();

// Number of set bits in a candidate mask; cellCount does the same for a cell set. Counted by hand:
// the compiler's builtin becomes a library call on processors without a population count.
constexpr int bitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
constexpr int bitCount64(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full) * 0x0101010101010101ull) >> 56);
}
constexpr int cellCount(CellSet s) {
  return bitCount64(static_cast<std::uint64_t>(s)) + bitCount64(static_cast<std::uint64_t>(s >> 64));
}
// Index of the lowest set bit; the set must not be empty.
constexpr int lowestCell(CellSet s) {
  auto lo = static_cast<std::uint64_t>(s);
  return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(s >> 64));
}

}  // namespace logic
