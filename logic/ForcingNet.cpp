// A forcing net: placements and strikes forced by one assumption, each with what it rests on.
#include "logic/ForcingNet.h"

#include "logic/StepText.h"

#include <algorithm>

namespace logic {

// Takes the board as it stands and builds the per-house view beside the per-cell one: m_pos holds
// each digit's places in each house, m_placedIn the digits already there. A -1 in m_removedBy
// means this net has not struck that candidate. Nothing is queued here, since singles enter the
// queue only through remove().
ForcingNet::ForcingNet(const CandidateGrid& g, NetRules rules) : m_rules(rules) {
  for (int c = 0; c < kCells; ++c) {
    m_cand[c] = g.candidates(c);
    m_value[c] = static_cast<std::uint8_t>(g.value(c));
  }
  m_startCand = m_cand;
  for (int h = 0; h < kHouses; ++h) {
    m_placedIn[h] = 0;
    for (int c : kGeometry.houses[h])
      if (g.value(c)) m_placedIn[h] |= digitBit(g.value(c));
    for (int d = 1; d <= 9; ++d) m_pos[h][d - 1] = g.positionsIn(h, d);
  }
  m_removedBy.assign(kCells * 9, -1);
}

// The outer net's current candidates, not its starting ones, become this net's start. Events,
// causes and queue begin empty, so the outer net must have run its singles dry first: any still
// waiting there would not be followed here.
ForcingNet::ForcingNet(const ForcingNet& outer, NetRules rules, bool tracked)
    : m_rules(rules), m_tracked(tracked), m_startCand(outer.m_cand), m_cand(outer.m_cand), m_value(outer.m_value),
      m_placedIn(outer.m_placedIn) {
  std::copy(&outer.m_pos[0][0], &outer.m_pos[0][0] + kHouses * 9, &m_pos[0][0]);
  // Untracked nets leave this table empty, so causeOf() may be asked only of a tracked net.
  if (m_tracked) m_removedBy.assign(kCells * 9, -1);
}

// Works once per net, and does nothing when the digit is no longer a candidate. The assumption
// becomes event 0, which trace() counts on.
void ForcingNet::assume(int cell, int digit) {
  if (m_assumed || !(m_cand[cell] & digitBit(digit))) return;
  m_assumed = true;
  place(cell, digit, Reason::Assumed, -1, {});
  propagate();
  // What is left to look at is the board the net reached; a net that is never told keeps no more.
  std::vector<Pending>().swap(m_pending);
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  if (!m_tracked) std::vector<Event>().swap(m_events);
}

// A cause is one number: an event index when this net struck the candidate, else a negative code
// for one missing from the start. Cell 10, digit 3 gives i = 92 and code -93; -1 - code brings
// back 92, so cell 92 / 9 = 10 and digit 92 % 9 + 1 = 3.
int ForcingNet::causeOf(int cell, int digit) const {
  int i = cell * 9 + digit - 1;
  return m_removedBy[i] >= 0 ? m_removedBy[i] : -1 - i;
}

int ForcingNet::addEvent(Event e, const std::vector<int>& causes) {
  // The causes of all events share one vector, and each event keeps its half-open range in it.
  // Untracked events get an empty range but still a valid index.
  e.causeBegin = static_cast<int>(m_causes.size());
  if (m_tracked) m_causes.insert(m_causes.end(), causes.begin(), causes.end());
  e.causeEnd = static_cast<int>(m_causes.size());
  m_events.push_back(e);
  return static_cast<int>(m_events.size()) - 1;
}

void ForcingNet::place(int cell, int digit, Reason why, int house, const std::vector<int>& causes) {
  int index = addEvent(Event{true, cell, digit, why, house, -1, 0, 0}, causes);
  // Value and houses are marked before any candidate goes. Otherwise remove() would take the
  // filled cell's last candidate, or the digit's last place in its houses, for a contradiction.
  m_value[cell] = static_cast<std::uint8_t>(digit);
  for (int h : kGeometry.cellHouses[cell]) m_placedIn[h] |= digitBit(digit);
  for (std::uint16_t own = m_cand[cell]; own; own &= static_cast<std::uint16_t>(own - 1))
    remove(cell, __builtin_ctz(own) + 1, index);
  for (int p : kGeometry.peers[cell])
    if (m_cand[p] & digitBit(digit)) remove(p, digit, index);
}

void ForcingNet::remove(int cell, int digit, int by) {
  std::uint16_t bit = digitBit(digit);
  // A candidate leaves only once, so m_removedBy keeps the event that really struck it.
  if (!(m_cand[cell] & bit)) return;
  m_cand[cell] &= static_cast<std::uint16_t>(~bit);
  if (m_tracked) m_removedBy[cell * 9 + digit - 1] = by;
  if (m_value[cell] == 0) {
    // Only the first break is kept, and the cell is looked at before its houses.
    if (m_cand[cell] == 0 && !broken()) m_brokenCell = cell;
    if (bitCount(m_cand[cell]) == 1) m_pending.push_back({cell, -1, 0});
  }
  for (int k = 0; k < 3; ++k) {
    const int h = kGeometry.cellHouses[cell][k];
    std::uint16_t& pos = m_pos[h][digit - 1];
    pos &= static_cast<std::uint16_t>(~(1u << kGeometry.indexInHouse[cell][k]));
    // The positions are updated even here, but a house that already has the digit can neither
    // break on it nor need a single.
    if (m_placedIn[h] & bit) continue;
    if (pos == 0 && !broken()) {
      m_brokenHouse = h;
      m_brokenDigit = digit;
    }
    if (bitCount(pos) == 1) m_pending.push_back({-1, h, digit});
  }
}

void ForcingNet::runSingles() {
  std::vector<int> causes;
  for (; m_next < m_pending.size() && !broken(); ++m_next) {
    // Copied, not referenced: place() may append to m_pending and move its storage.
    Pending p = m_pending[m_next];
    causes.clear();
    if (p.house < 0) {
      // Entries can be out of date: a cell queued both as a naked and as a hidden single is filled
      // by whichever comes first, and the other is dropped here.
      if (m_value[p.cell] != 0 || bitCount(m_cand[p.cell]) != 1) continue;
      int v = __builtin_ctz(m_cand[p.cell]) + 1;
      // A naked single rests on the loss of the other eight digits, a hidden one on the loss of
      // the digit in the other eight cells.
      for (int d = 1; d <= 9 && m_tracked; ++d)
        if (d != v) causes.push_back(causeOf(p.cell, d));
      place(p.cell, v, Reason::Naked, -1, causes);
    } else {
      std::uint16_t pos = m_pos[p.house][p.digit - 1];
      if ((m_placedIn[p.house] & digitBit(p.digit)) || bitCount(pos) != 1) continue;
      int at = kGeometry.houses[p.house][__builtin_ctz(pos)];
      for (int c : kGeometry.houses[p.house])
        if (c != at && m_tracked) causes.push_back(causeOf(c, p.digit));
      place(at, p.digit, Reason::Hidden, p.house, causes);
    }
  }
}

bool ForcingNet::lockedPass() {
  bool any = false;
  for (int b = 0; b < 9 && !broken(); ++b) {
    for (int d = 1; d <= 9 && !broken(); ++d) {
      if (m_placedIn[18 + b] & digitBit(d)) continue;
      for (int k = 0; k < 6 && !broken(); ++k) any |= lockAt(b, d, k);
    }
  }
  return any;
}

bool ForcingNet::lockAt(int b, int d, int k) {
  // The three cells where box b meets one of its rows (k < 3) or columns, as positions within the
  // box and within the line.
  const int box = 18 + b;
  // For b = 5, k = 1 this is house 4 (a row), meeting the box at its positions 3 to 5 and the line
  // at 6 to 8. For k = 4 it is house 16 (a column), at box positions 1, 4, 7 and line positions 3
  // to 5.
  const int line = k < 3 ? (b / 3) * 3 + k : 9 + (b % 3) * 3 + k - 3;
  const std::uint16_t inBox = static_cast<std::uint16_t>(k < 3 ? 7u << (3 * k) : 0x49u << (k - 3));
  const std::uint16_t inLine = static_cast<std::uint16_t>(7u << (3 * (k < 3 ? b % 3 : b / 3)));
  bool any = false;
  // Pointing: the box's d all where it meets the line; claiming: the line's d all in the box.
  for (int kind = 0; kind < 2 && !broken(); ++kind) {
    const int from = kind == 0 ? box : line;
    const int to = kind == 0 ? line : box;
    const std::uint16_t fromMeet = kind == 0 ? inBox : inLine;
    const std::uint16_t have = m_pos[from][d - 1];
    std::uint16_t victims = static_cast<std::uint16_t>(m_pos[to][d - 1] & ~(kind == 0 ? inLine : inBox));
    // Skips when the digit has no place left in the source house, has one outside the meeting
    // cells, or there is nothing to strike.
    if (!have || (have & ~fromMeet) || !victims) continue;
    std::vector<int> causes;
    if (m_tracked) {
      for (int j = 0; j < 9; ++j)
        if (!(fromMeet & (1u << j))) causes.push_back(causeOf(kGeometry.houses[from][j], d));
    }
    // The victims mask stays true through this loop because remove() only queues singles; they run
    // once the loop is done, before the claiming case reads m_pos afresh.
    for (; victims && !broken(); victims &= static_cast<std::uint16_t>(victims - 1)) {
      int v = kGeometry.houses[to][__builtin_ctz(victims)];
      remove(v, d, addEvent(Event{false, v, d, Reason::Locked, to, from, 0, 0}, causes));
    }
    any = true;
    runSingles();
  }
  return any;
}

bool ForcingNet::nestedPass() {
  bool any = false;
  // One level less each time is what ends the recursion.
  NetRules inner{m_rules.locked, m_rules.depth - 1};
  for (int c = 0; c < kCells && !broken(); ++c) {
    if (m_value[c]) continue;
    for (int d = 1; d <= 9 && !broken(); ++d) {
      // Read afresh for each digit: a single run after a strike may have filled this cell, which
      // leaves it no candidates.
      if (!(m_cand[c] & digitBit(d))) continue;
      ForcingNet quick(*this, inner, false);
      quick.assume(c, d);
      if (!quick.broken()) continue;
      std::vector<int> causes;
      int why = -1;
      // Must come before the remove() below, because the second net has to start from the same
      // board to break in the same way.
      if (m_tracked) why = explainRefutation(c, d, inner, causes);
      remove(c, d, addEvent(Event{false, c, d, Reason::Nested, -1, why, 0, 0}, causes));
      runSingles();
      any = true;
    }
  }
  return any;
}

int ForcingNet::explainRefutation(int cell, int digit, NetRules inner, std::vector<int>& causes) {
  // Follow the broken net again, this time keeping what each step rests on.
  ForcingNet n(*this, inner, true);
  n.assume(cell, digit);
  // Its contradiction rests on candidates this net had struck: those strikes are what the
  // elimination rests on here.
  auto addCode = [&](int code) {
    // A negative code in the inner net means missing from its start, which is this net's present
    // board, so it is looked up again here. Non-negative codes are the inner net's own steps and
    // mean nothing in this net's numbering.
    if (code < 0) causes.push_back(causeOf((-1 - code) / 9, (-1 - code) % 9 + 1));
  };
  for (int s : n.trace(n.contradictionCauses()))
    for (int k = n.m_events[s].causeBegin; k < n.m_events[s].causeEnd; ++k) addCode(n.m_causes[k]);
  for (int code : n.contradictionCauses()) addCode(code);
  // Several inner steps may rest on the same strike.
  std::sort(causes.begin(), causes.end());
  causes.erase(std::unique(causes.begin(), causes.end()), causes.end());
  m_nestedWhy.emplace_back(n.contradictionEn(), n.contradictionZh());
  return static_cast<int>(m_nestedWhy.size()) - 1;
}

// Cheapest rules first: any strike by a dearer one sends the loop back to singles. It ends because
// each repeat has removed at least one candidate and none ever returns.
void ForcingNet::propagate() {
  while (true) {
    runSingles();
    if (broken()) return;
    if (m_rules.locked && lockedPass()) continue;
    if (broken()) return;
    if (m_rules.depth > 0 && nestedPass()) continue;
    return;
  }
}

// Gives the placing event itself, so that trace() includes it; empty if the net did not fill the
// cell.
std::vector<int> ForcingNet::placementCauses(int cell) const {
  for (std::size_t i = 0; i < m_events.size(); ++i)
    if (m_events[i].place && m_events[i].cell == cell) return {static_cast<int>(i)};
  return {};
}

std::vector<int> ForcingNet::removalCauses(int cell, int digit) const { return {causeOf(cell, digit)}; }

std::vector<int> ForcingNet::contradictionCauses() const {
  std::vector<int> out;
  if (m_brokenCell >= 0) {
    for (int d = 1; d <= 9; ++d) out.push_back(causeOf(m_brokenCell, d));
  } else if (m_brokenHouse >= 0) {
    for (int c : kGeometry.houses[m_brokenHouse]) out.push_back(causeOf(c, m_brokenDigit));
  }
  return out;
}

// Meant for a broken net, as the house is named without a check.
std::string ForcingNet::contradictionEn() const {
  if (m_brokenCell >= 0) return cellName(m_brokenCell) + " has no candidate left";
  return houseEn(m_brokenHouse) + " has no place left for the " + std::to_string(m_brokenDigit);
}

std::string ForcingNet::contradictionZh() const {
  if (m_brokenCell >= 0) return cellName(m_brokenCell) + " 没有候选数了";
  return houseZh(m_brokenHouse) + "已无处可放 " + std::to_string(m_brokenDigit);
}

// Walks back from the causes to every event they rest on. Negative codes are dropped, being facts
// of the starting board. The result is in event order, so each link comes after those it needs.
std::vector<int> ForcingNet::trace(const std::vector<int>& causes) const {
  std::vector<bool> needed(m_events.size(), false);
  std::vector<int> stack;
  for (int c : causes)
    if (c >= 0) stack.push_back(c);
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    if (needed[i]) continue;
    needed[i] = true;
    for (int k = m_events[i].causeBegin; k < m_events[i].causeEnd; ++k)
      if (m_causes[k] >= 0) stack.push_back(m_causes[k]);
  }
  std::vector<int> out;
  // Starts at 1 because event 0 is the assumption, which callers tell separately.
  for (std::size_t i = 1; i < m_events.size(); ++i)
    if (needed[i]) out.push_back(static_cast<int>(i));
  return out;
}

std::string ForcingNet::claimEn(int step) const {
  const Event& e = m_events[step];
  // The qualifier is needed: the member of the same name hides the free function.
  return logic::claimEn(e.cell, e.digit, e.place);
}

std::string ForcingNet::claimZh(int step) const {
  const Event& e = m_events[step];
  return logic::claimZh(e.cell, e.digit, e.place);
}

std::string ForcingNet::lineEn(int step) const {
  const Event& e = m_events[step];
  std::string d = std::to_string(e.digit);
  switch (e.reason) {
    case Reason::Assumed: return "assume " + claimEn(step);
    case Reason::Naked: return claimEn(step) + " (its only candidate left)";
    case Reason::Hidden: return claimEn(step) + " (the only place left for " + d + " in " + houseEn(e.house) + ")";
    // For a locked strike, other is the house whose digits are confined and house the one that
    // loses candidates; for a nested one, other indexes m_nestedWhy.
    case Reason::Locked:
      return claimEn(step) + " (the " + d + "s of " + houseEn(e.other) + " lie in " + houseEn(e.house) + ")";
    case Reason::Nested: return claimEn(step) + " (if it were, " + m_nestedWhy[e.other].first + ")";
  }
  return claimEn(step);
}

std::string ForcingNet::lineZh(int step) const {
  const Event& e = m_events[step];
  std::string d = std::to_string(e.digit);
  switch (e.reason) {
    case Reason::Assumed: return "假设 " + claimZh(step);
    case Reason::Naked: return claimZh(step) + "（仅剩的候选数）";
    case Reason::Hidden: return claimZh(step) + "（" + houseZh(e.house) + "中 " + d + " 仅剩的位置）";
    case Reason::Locked: return claimZh(step) + "（" + houseZh(e.other) + "的 " + d + " 都在" + houseZh(e.house) + "）";
    case Reason::Nested: return claimZh(step) + "（否则 " + m_nestedWhy[e.other].second + "）";
  }
  return claimZh(step);
}

}  // namespace logic
