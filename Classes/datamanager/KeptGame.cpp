// The game-in-progress slot: its stored texts and their checks.
#include "datamanager/KeptGame.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "datamanager/RecordLists.h"
#include "datamanager/Split.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

// Bits 0 to 8 all set, the largest mark set a cell can have; marks for digits 1 and 3 are 1 + 4 =
// 5.
constexpr int kAllMarks = 511;

// Joins the steps with semicolons, old digit before new: writing 7 into empty cell (4, 0) gives
// "4,0,0,7,1". readSteps depends on this order.
std::string stepsText(const std::vector<tUserStep>& steps) {
  std::string text;
  // Five ints of at most 11 characters, four commas, a semicolon and the terminator need 61 bytes.
  char step[64];
  for (const tUserStep& s : steps) {
    std::snprintf(step, sizeof step, "%s%d,%d,%d,%d,%d", text.empty() ? "" : ";", s.x, s.y, s.oldNum, s.newNum,
                  s.isWrite ? 1 : 0);
    text += step;
  }
  return text;
}

bool inCell(int v) { return v >= 0 && v <= 8; }
bool isValue(int v) { return v >= 0 && v <= 9; }

// The steps of the text, or false when any part is not a whole, sensible step.
bool readSteps(const std::string& text, std::vector<tUserStep>& out) {
  out.clear();
  if (text.empty()) return true;
  std::stringstream in(text);
  for (std::string field; std::getline(in, field, ';');) {
    int x = 0, y = 0, oldNum = 0, newNum = 0, write = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "4,0,0,7,1x" converts six items and is refused, as is a
    // step with only four numbers.
    if (std::sscanf(field.c_str(), "%d,%d,%d,%d,%d%c", &x, &y, &oldNum, &newNum, &write, &rest) != 5) return false;
    if (!inCell(x) || !inCell(y) || !isValue(oldNum) || !isValue(newNum) || (write != 0 && write != 1)) return false;
    // tUserStep declares newNum before oldNum, the reverse of the text, so the two swap places
    // here.
    out.push_back(tUserStep{x, y, newNum, oldNum, write == 1});
  }
  return true;
}

}  // namespace

bool KeptGame::isKept() { return StoredKeys::keptGame().read(); }

void KeptGame::keep(const TKeptGame& game) {
  eng::SettingsStore::Batch batch;
  StoredKeys::keptGameDif().write(game.nDif);
  StoredKeys::keptGameId().write(game.nId);
  StoredKeys::keptGameGivens().write(game.givens);
  StoredKeys::keptGameUsedTime().write(game.nUsedTime);
  std::string marks;
  for (int x = 0; x < 9; ++x) {
    std::string row;
    for (int y = 0; y < 9; ++y) {
      row += (y ? "," : "") + std::to_string(game.values[x][y]);
      // Marks form one list of 81 numbers with cell (x, y) at x * 9 + y, so (2, 3) is number 21;
      // read uses the same formula.
      marks += (marks.empty() ? "" : ",") + std::to_string(game.marks[x][y]);
    }
    StoredKeys::keptGameRow(x).write(row);
  }
  StoredKeys::keptGameMarks().write(marks);
  StoredKeys::keptGameSteps().write(stepsText(game.steps));
  StoredKeys::keptGameStepIndex().write(game.stepIndex);
  StoredKeys::keptGameHintKnown().write(game.hintKnown);
  // The flag goes last, so even outside a batch a half-written game is never offered.
  StoredKeys::keptGame().write(true);
}

bool KeptGame::read(TKeptGame& out) {
  // With an empty slot, out keeps whatever the caller had in it.
  if (!isKept()) return false;
  out = TKeptGame{};
  out.nDif = StoredKeys::keptGameDif().read();
  out.nId = StoredKeys::keptGameId().read();
  out.givens = StoredKeys::keptGameGivens().read();
  const int usedTime = StoredKeys::keptGameUsedTime().read();
  out.nUsedTime = std::clamp(usedTime, 0, kMaxUsedTime);
  if (out.nUsedTime != usedTime) eng::log("kept game: a used time of %d s read as %d s", usedTime, out.nUsedTime);
  const std::vector<int> marks = split(StoredKeys::keptGameMarks().read(), ",");
  for (int x = 0; x < 9; ++x) {
    const std::vector<int> row = split(StoredKeys::keptGameRow(x).read(), ",");
    for (int y = 0; y < 9; ++y) {
      // A field missing from a short row becomes 0 before the range check, so it reads as an empty
      // cell without a log line, while a stored 12 is logged.
      const int v = y < static_cast<int>(row.size()) ? row[y] : 0;
      out.values[x][y] = v >= -1 && v <= 9 ? v : 0;
      if (out.values[x][y] != v) eng::log("kept game: %d at %d,%d is no cell value, read as empty", v, x, y);
      const std::size_t k = static_cast<std::size_t>(x * 9 + y);
      const int m = k < marks.size() ? marks[k] : 0;
      out.marks[x][y] = m >= 0 && m <= kAllMarks ? m : 0;
    }
  }
  out.hintKnown = StoredKeys::keptGameHintKnown().read();
  const int index = StoredKeys::keptGameStepIndex().read();
  // readSteps has to run first, because it fills the list whose size bounds the cursor. A cursor
  // equal to the size is valid: every step is applied and none is left to redo.
  if (!readSteps(StoredKeys::keptGameSteps().read(), out.steps) || index < 0 ||
      index > static_cast<int>(out.steps.size())) {
    eng::log("kept game: the undo history cannot be read; the game comes back without it");
    // readSteps may have added good steps before it met a bad one, so the list is emptied and the
    // cursor set to match.
    out.steps.clear();
    out.stepIndex = 0;
  } else {
    out.stepIndex = index;
  }
  return true;
}

void KeptGame::forget() {
  if (!isKept()) return;
  eng::SettingsStore::Batch batch;
  // The flag goes first, the reverse of keep: once it is erased the slot counts as empty, and the
  // next keep overwrites every other field.
  StoredKeys::keptGame().erase();
  StoredKeys::keptGameDif().erase();
  StoredKeys::keptGameId().erase();
  StoredKeys::keptGameGivens().erase();
  StoredKeys::keptGameUsedTime().erase();
  for (int x = 0; x < 9; ++x) StoredKeys::keptGameRow(x).erase();
  StoredKeys::keptGameMarks().erase();
  StoredKeys::keptGameSteps().erase();
  StoredKeys::keptGameStepIndex().erase();
  StoredKeys::keptGameHintKnown().erase();
}
