// Reads each level's table of the installed puzzle database into memory, once per process.
#include "datamanager/CDateManager.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/BoardRules.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

constexpr int kLevels = 5;
constexpr int kColumns = 19;
constexpr std::size_t kTextBuffer = sizeof(TGameDataInfo::szGameRow[0]);

// The first nine numbers of a grid line, each read as atoi reads its field (leading white space, a
// sign, digits), or false when the text holds fewer than nine fields or a number outside 0..9. This
// sees what the board's split(text, ",") will see, in one pass and without allocating, since every
// row of every level passes through here.
bool gridLine(const char* p, std::size_t length, int out[9]) {
  // Shipped lines are nine digits and eight commas; they are read without the general parse.
  if (length == 17) {
    bool plain = true;
    for (int i = 0; i < 9 && plain; ++i) {
      const int digit = p[2 * i] - '0';
      plain = digit >= 0 && digit <= 9 && (i == 8 || p[2 * i + 1] == ',');
      out[i] = digit;
    }
    if (plain) return true;
  }
  for (int i = 0; i < 9; ++i) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (value <= 9) value = value * 10 + (*p - '0');
    }
    if (negative && value != 0) return false;
    if (value > 9) return false;
    out[i] = value;
    while (*p != '\0' && *p != ',') ++p;
    if (i < 8) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return true;
}

}  // namespace

std::int32_t CDateManager::m_nNowDif = 0;

CDateManager::CDateManager() : m_nLoaded{} {}

CDateManager* CDateManager::ShareDataManager() {
  static CDateManager* instance = new CDateManager();
  return instance;
}

int CDateManager::ReadMapNumsPoint(int level) {
  ReadMapInfo(level);
  return 1;
}

int CDateManager::ReadMapInfo(int level) {
  m_nNowDif = 0;
  if (level < 0 || level >= kLevels) {
    eng::log("DataBaseDebug: no level %d", level);
    return 0;
  }
  if (m_nLoaded[level] == 1) return 1;
  m_nNowDif = level;
  m_nLoaded[level] = 1;
  m_vecGameData[level].clear();
  m_vecPlayable[level].clear();

  const std::string path = GetDataName();
  eng::log("数据库文件row：%s", path.c_str());
  // The plain open call would create an empty file where the database is missing; checking first
  // leaves the writable folder as it was and reports the real cause.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    eng::log("DataBaseDebug: no database at %s", path.c_str());
    return 0;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    eng::log("DataBaseDebug: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return 0;
  }
  char query[64];
  std::snprintf(query, sizeof query, "SELECT * FROM stage_%d", level);
  char* error = nullptr;
  if (sqlite3_exec(db, query, ReadMapInfoCallBack, nullptr, &error) != SQLITE_OK) {
    eng::log("DataBaseDebug:%s", error ? error : "unknown error");
  }
  sqlite3_free(error);
  sqlite3_close(db);
  if (m_vecGameData[level].empty()) eng::log("DataBaseDebug: level %d has no puzzles", level);
  return 1;
}

bool CDateManager::rowIsPlayable(int columnCount, char** values, TGameDataInfo& info) {
  if (columnCount < kColumns || values == nullptr || values[0] == nullptr) return false;
  std::size_t lengths[18];
  for (int i = 0; i < 9; ++i) {
    const char* puzzle = values[1 + i];
    const char* answer = values[10 + i];
    if (puzzle == nullptr || answer == nullptr) return false;
    const std::size_t puzzleLength = std::strlen(puzzle);
    const std::size_t answerLength = std::strlen(answer);
    if (puzzleLength >= kTextBuffer || answerLength >= kTextBuffer) return false;
    std::memcpy(info.szGameRow[i], puzzle, puzzleLength + 1);
    std::memcpy(info.szAnswerRow[i], answer, answerLength + 1);
    lengths[i] = puzzleLength;
    lengths[9 + i] = answerLength;
  }
  info.nId = std::atoi(values[0]);

  int givens[9][9];
  int answer[9][9];
  for (int k = 0; k < 9; ++k) {
    if (!gridLine(info.szGameRow[k], lengths[k], givens[k]) || !gridLine(info.szAnswerRow[k], lengths[9 + k], answer[k])) {
      return false;
    }
  }
  if (!BoardRules::isSolved(answer)) return false;
  // A given that contradicts the solution would make the puzzle unwinnable against its own answer.
  for (int k = 0; k < 9; ++k) {
    for (int i = 0; i < 9; ++i) {
      if (givens[k][i] != 0 && givens[k][i] != answer[k][i]) return false;
    }
  }
  return true;
}

int CDateManager::ReadMapInfoCallBack(void*, int columnCount, char** values, char**) {
  CDateManager* manager = ShareDataManager();
  const int level = m_nNowDif;
  std::vector<TGameDataInfo>& rows = manager->m_vecGameData[level];
  const int position = static_cast<int>(rows.size());

  TGameDataInfo& info = rows.emplace_back();
  const bool playable = rowIsPlayable(columnCount, values, info);
  if (!playable) {
    // The row keeps its place with empty texts, so the ids after it still name their own rows.
    info = TGameDataInfo{};
    info.nId = position;
    eng::log("DataBaseDebug: level %d row %d is broken and will not be dealt", level, position);
  }
  info.nDif = level;
  manager->m_vecPlayable[level].push_back(playable);
  return 0;
}

bool CDateManager::IsPlayable(int level, int id) const {
  if (level < 0 || level >= kLevels) return false;
  if (id < 0 || static_cast<std::size_t>(id) >= m_vecPlayable[level].size()) return false;
  return m_vecPlayable[level][id];
}

std::string GetDataName() { return eng::Files::shared().writableFolder() + "mvsd_data.db"; }
