// A cell coordinate of the board.
#pragma once

// Column x (0 = leftmost) and row y (0 = top) of a cell, as the board's grids index them.
struct myPoint {
  int x;
  int y;
  friend bool operator==(const myPoint&, const myPoint&) = default;
};
