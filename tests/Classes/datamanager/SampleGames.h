// Saved games with every field made from their number, for tests that lose and rescue them.
#pragma once

#include <string>

#include "datamanager/RecordLists.h"

// Game i: a level, an id, a date, a time of day, seconds, progress and nine lines all of its own.
inline TSavedGame sampleGame(int i) {
  TSavedGame g;
  g.nDif = i % 5;
  g.nId = 100 + i;
  g.date = "2025/" + std::to_string(i % 12 + 1) + "/" + std::to_string(i % 28 + 1);
  g.hour = std::to_string(i % 24) + ":" + std::to_string(i % 60);
  g.nUsedTime = 61 * i + 7;
  g.nProgress = (3 * i) % 101;
  for (int j = 0; j < 9; ++j) g.rows[j] = "-1,0," + std::to_string(i % 10) + ",0,0,-1,0,0," + std::to_string(j);
  return g;
}

// True when every stored field of the two games is the same.
inline bool sameGame(const TSavedGame& a, const TSavedGame& b) {
  bool same = a.nDif == b.nDif && a.nId == b.nId && a.date == b.date && a.hour == b.hour &&
              a.nUsedTime == b.nUsedTime && a.nProgress == b.nProgress;
  for (int j = 0; j < 9; ++j) same = same && a.rows[j] == b.rows[j];
  return same;
}
