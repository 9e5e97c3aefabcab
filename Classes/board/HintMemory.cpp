// Keeping, forgetting and storing the eliminations the hints of a game have shown.
#include "board/HintMemory.h"

#include <algorithm>

#include "datamanager/Split.h"

namespace {

bool onBoard(const HintPlan::Mark& m) { return m.x >= 0 && m.x < 9 && m.y >= 0 && m.y < 9 && m.digit >= 1 && m.digit <= 9; }

bool sameMark(const HintPlan::Mark& a, const HintPlan::Mark& b) { return a.x == b.x && a.y == b.y && a.digit == b.digit; }

}  // namespace

// Each mark is checked against the entries already kept, including those added earlier in this
// call, so a repeat within one list is dropped too. Keeping the first length matters to
// forgetFrom: a mark shown at 3 and again at 5 survives forgetFrom(4).
void HintMemory::learn(const std::vector<HintPlan::Mark>& marks, int historyLength) {
  for (const HintPlan::Mark& m : marks) {
    if (!onBoard(m)) continue;
    const bool kept = std::any_of(m_vecEntries.begin(), m_vecEntries.end(),
                                  [&m](const Entry& e) { return sameMark(e.mark, m); });
    if (!kept) m_vecEntries.push_back(Entry{m, historyLength});
  }
}

void HintMemory::forgetFrom(int historyLength) {
  m_vecEntries.erase(std::remove_if(m_vecEntries.begin(), m_vecEntries.end(),
                                    [historyLength](const Entry& e) { return e.historyLength >= historyLength; }),
                     m_vecEntries.end());
}

std::vector<HintPlan::Mark> HintMemory::marks() const {
  std::vector<HintPlan::Mark> out;
  out.reserve(m_vecEntries.size());
  for (const Entry& e : m_vecEntries) out.push_back(e.mark);
  return out;
}

std::string HintMemory::toText() const {
  std::string text;
  for (const Entry& e : m_vecEntries) {
    if (!text.empty()) text += ",";
    text += std::to_string((e.mark.y + 1) * 100 + (e.mark.x + 1) * 10 + e.mark.digit);
  }
  return text;
}

void HintMemory::loadText(const std::string& text, const int givens[9][9], const int answers[9][9]) {
  clear();
  if (text.empty()) return;
  std::vector<HintPlan::Mark> marks;
  for (int n : split(text, ",")) {
    // Undoes toText's packing: 125 gives x = 12 % 10 - 1 = 1, y = 1 - 1 = 0 and digit 5.
    const HintPlan::Mark m{n / 10 % 10 - 1, n / 100 - 1, n % 10};
    // A number in range can still hold a zero: 205 gives x = -1. onBoard has to reject it before
    // the next line indexes the grids.
    if (n < 111 || n > 999 || !onBoard(m)) continue;
    if (givens[m.x][m.y] != 0 || answers[m.x][m.y] == m.digit) continue;
    marks.push_back(m);
  }
  // Length 0 keeps these marks through any forgetFrom with a positive length.
  learn(marks, 0);
}
