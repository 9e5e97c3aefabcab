// Reads each level's puzzles from the installed database into memory, once per process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datamanager/TGameDataInfo.h"

// The process-wide puzzle reader. A level's table is read on its first use and kept; the board takes
// puzzles from m_vecGameData[level] by id, which is the row's position.
class CDateManager {
 public:
  // The single instance, created (all lists empty) on first use and never destroyed.
  static CDateManager* ShareDataManager();
  // Makes sure the level's rows are in memory; always returns 1.
  int ReadMapNumsPoint(int level);
  // Reads one level's table: 1 when it was already read or the query ran, 0 when the database
  // cannot be opened. A level is attempted at most once per process.
  int ReadMapInfo(int level);
  // SQLite's row callback: appends one row to the level being read; always returns 0.
  static int ReadMapInfoCallBack(void* context, int columnCount, char** values, char** names);
  // True when the level's row at this id was read and is a well-formed puzzle with a valid solution;
  // false for a broken row (kept at its position so later ids keep meaning their positions) and for
  // an id out of range.
  bool IsPlayable(int level, int id) const;
  // Copies a row into info and tells whether it holds what the board needs: 19 columns, no NULL,
  // texts that fit their buffers, nine numbers 0..9 per line and a solution that is a valid grid
  // agreeing with the givens. info is partly filled when it does not.
  [[nodiscard]] static bool rowIsPlayable(int columnCount, char** values, TGameDataInfo& info);

  // The rows of each level in table order; index = level, and a row's index is its puzzle id.
  std::vector<TGameDataInfo> m_vecGameData[5];
  // 1 once the level's table has been read or attempted.
  std::int32_t m_nLoaded[5];
  // The level whose rows the row callback is appending while a read runs.
  static std::int32_t m_nNowDif;

 private:
  CDateManager();

  // Per level, one flag per row of m_vecGameData: false for a row that must never be dealt.
  std::vector<bool> m_vecPlayable[5];
};

// The full path of the working database: the writable folder followed by "mvsd_data.db".
std::string GetDataName();
