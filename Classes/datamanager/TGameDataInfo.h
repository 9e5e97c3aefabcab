// One puzzle row of the database as held in memory.
#pragma once

#include <cstdint>

// A puzzle of one level: its id (the row's position in its table) and its nine puzzle and nine
// solution lines as zero-terminated texts of nine comma-separated numbers.
struct TGameDataInfo {
  std::int32_t nDif;
  std::int32_t nId;
  char szGameRow[9][32];
  char szAnswerRow[9][32];
};
