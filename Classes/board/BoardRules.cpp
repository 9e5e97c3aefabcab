// The board's rules on the logic library's cell tables: the board's (x, y) is the library's cell
// y * 9 + x, so the houses and peers are worked out in one place for both.
#include "board/BoardRules.h"

#include "logic/SudokuGeometry.h"

namespace {

myPoint pointOf(int cell) { return myPoint{logic::colOf(cell), logic::rowOf(cell)}; }

int cellOf(int x, int y) { return y * 9 + x; }

bool isDigit(int v) { return v >= 1 && v <= 9; }

}  // namespace

int BoardRules::boxOf(int x, int y) { return logic::boxOf(cellOf(x, y)); }

std::array<myPoint, 9> BoardRules::cells(House kind, int index) {
  // The library's houses: rows 0..8, columns 9..17, boxes 18..26, each in reading order.
  std::array<myPoint, 9> out{};
  for (int k = 0; k < 9; ++k) {
    switch (kind) {
      case House::Column:
        out[k] = pointOf(logic::kGeometry.houses[9 + index][k]);
        break;
      case House::Row:
        out[k] = pointOf(logic::kGeometry.houses[index][k]);
        break;
      case House::Box:
        // Reading order transposed within the box: the board walks a box column by column.
        out[k] = pointOf(logic::kGeometry.houses[18 + index][3 * (k % 3) + k / 3]);
        break;
    }
  }
  return out;
}

std::array<myPoint, 20> BoardRules::peers(int x, int y) {
  std::array<myPoint, 20> out{};
  for (int i = 0; i < 20; ++i) out[i] = pointOf(logic::kGeometry.peers[cellOf(x, y)][i]);
  return out;
}

unsigned BoardRules::digitMask(const int values[9]) {
  unsigned mask = 0;
  for (int i = 0; i < 9; ++i) {
    if (isDigit(values[i])) mask |= 1u << values[i];
  }
  return mask;
}

bool BoardRules::holdsEachDigitOnce(const int values[9]) { return digitMask(values) == kAllDigits; }

bool BoardRules::isSolved(const int grid[9][9]) {
  for (House kind : {House::Column, House::Row, House::Box}) {
    for (int index = 0; index < 9; ++index) {
      int values[9];
      const std::array<myPoint, 9> house = cells(kind, index);
      for (int k = 0; k < 9; ++k) values[k] = grid[house[k].x][house[k].y];
      if (!holdsEachDigitOnce(values)) return false;
    }
  }
  return true;
}

int BoardRules::shownDigit(const int givens[9][9], const int writes[9][9], int x, int y) {
  if (givens[x][y] != 0) return isDigit(givens[x][y]) ? givens[x][y] : 0;
  return isDigit(writes[x][y]) ? writes[x][y] : 0;
}

bool BoardRules::clashes(const int givens[9][9], const int writes[9][9], int x, int y, int d) {
  for (const myPoint& p : peers(x, y)) {
    if (givens[p.x][p.y] == d || writes[p.x][p.y] == d) return true;
  }
  return false;
}

unsigned BoardRules::candidates(const int column[9], const int row[9], const int box[9]) {
  return kAllDigits & ~(digitMask(column) | digitMask(row) | digitMask(box));
}
