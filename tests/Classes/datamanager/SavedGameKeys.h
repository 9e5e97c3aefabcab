// The names of every stored field of a saved game, for tests that look at the store key by key.
#pragma once

#include <string>
#include <vector>

#include "datamanager/StoredKeys.h"

// The fifteen key names of saved game k: level, id, date, time of day, seconds, progress, nine lines.
inline std::vector<std::string> savedGameKeyNames(int k) {
  std::vector<std::string> names = {StoredKeys::savedGameDif(k).name,      StoredKeys::savedGameId(k).name,
                                    StoredKeys::savedGameDate(k).name,     StoredKeys::savedGameHour(k).name,
                                    StoredKeys::savedGameUsedTime(k).name, StoredKeys::savedGameProgress(k).name};
  for (int j = 0; j < 9; ++j) names.push_back(StoredKeys::savedGameRow(k, j).name);
  return names;
}
