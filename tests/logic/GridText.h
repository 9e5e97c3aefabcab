// Grids written as 81 characters for the logic tests: digits row by row, '.' for an empty cell.
#pragma once

#include "logic/SudokuGeometry.h"

#include <string>

namespace logic {

inline Grid gridOf(const std::string& text) {
  Grid g{};
  for (int i = 0; i < kCells; ++i) g[i] = static_cast<std::uint8_t>(text[i] == '.' ? 0 : text[i] - '0');
  return g;
}

}  // namespace logic
