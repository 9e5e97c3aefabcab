// One assumption followed through everything it forces: singles, and on request locked candidates
// and nested nets; each placement and elimination remembers what it rests on, so it can be told.
#pragma once

#include "logic/CandidateGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace logic {

// What a net follows beside naked and hidden singles.
struct NetRules {
  bool locked = false;  // pointing and claiming
  int depth = 0;        // >0: a candidate whose own net (one level shallower) breaks is struck
};

class ForcingNet {
 public:
  // The board as the net starts from it; nothing is assumed yet.
  ForcingNet(const CandidateGrid& g, NetRules rules);
  // The state another net has reached (the board itself when it assumed nothing yet) as the start
  // of a net of its own with these rules; an untracked net only tells where it leads, quicker, and
  // cannot be told.
  ForcingNet(const ForcingNet& outer, NetRules rules, bool tracked);

  // Places digit in cell (a candidate of it) and follows what it forces until nothing more follows
  // or the board breaks; only once per net.
  void assume(int cell, int digit);

  // Whether the net emptied a cell or left a house without a place for a digit.
  bool broken() const { return m_brokenCell >= 0 || m_brokenHouse >= 0; }
  // The digit the net placed in cell, 0 when none.
  int value(int cell) const { return m_value[cell]; }
  // Whether the net struck digit from cell, which held it at the start (or filled it with another).
  bool struck(int cell, int digit) const {
    return (m_startCand[cell] & digitBit(digit)) && !(m_cand[cell] & digitBit(digit)) && m_value[cell] != digit;
  }
  // What a placement, an elimination and the contradiction rest on, as causes for trace().
  std::vector<int> placementCauses(int cell) const;
  std::vector<int> removalCauses(int cell, int digit) const;
  std::vector<int> contradictionCauses() const;

  // "r1c3 has no candidate left" / "r1c3 没有候选数了", or the house that lost a digit's last place.
  std::string contradictionEn() const;
  std::string contradictionZh() const;

  // The net's steps the causes rest on, in the order they were taken, the assumption left out.
  std::vector<int> trace(const std::vector<int>& causes) const;
  // A step as a claim (step 0 is the assumption) ("r2c3 is 4", "r5c1 is not 4") or as a line with its reason
  // ("r2c3 is 4 (the only place left for 4 in row 2)"); for the steps trace() returns.
  std::string claimEn(int step) const;
  std::string claimZh(int step) const;
  std::string lineEn(int step) const;
  std::string lineZh(int step) const;

 private:
  enum class Reason : std::uint8_t { Assumed, Naked, Hidden, Locked, Nested };
  struct Event {
    bool place;
    int cell;
    int digit;
    Reason reason;
    int house;       // hidden single: its house; locked: the house the digit is confined to in the other
    int other;       // locked: the house the digit was confined in; nested: index into m_nestedWhy
    int causeBegin;  // range of m_causes
    int causeEnd;
  };
  struct Pending {
    int cell;
    int house;  // -1 for a naked single of cell
    int digit;
  };

  // A cause code: an event index, or -1 - candidate index for a candidate missing at the start.
  int causeOf(int cell, int digit) const;
  void pushCauses(std::vector<int>& out, const std::vector<int>& causes) const;
  int addEvent(Event e, const std::vector<int>& causes);
  void place(int cell, int digit, Reason why, int house, const std::vector<int>& causes);
  void remove(int cell, int digit, int by);
  void propagate();
  void runSingles();
  bool lockedPass();
  // Pointing and claiming of digit d where box b meets its k-th line (rows 0..2, columns 3..5).
  bool lockAt(int b, int d, int k);
  bool nestedPass();
  // Tells why assuming digit in cell breaks a net with the inner rules: fills causes with what
  // this net's elimination of it rests on and returns the index of its sentence in m_nestedWhy.
  int explainRefutation(int cell, int digit, NetRules inner, std::vector<int>& causes);

  NetRules m_rules;
  bool m_tracked = true;
  bool m_assumed = false;
  std::array<std::uint16_t, kCells> m_startCand;
  std::array<std::uint16_t, kCells> m_cand;
  std::array<std::uint8_t, kCells> m_value;
  std::array<std::uint16_t, kHouses> m_placedIn;
  std::uint16_t m_pos[kHouses][9];
  // The event that struck each candidate, -1 while it stands; kept by tracked nets only.
  std::vector<int> m_removedBy;
  std::vector<Event> m_events;
  std::vector<int> m_causes;
  std::vector<Pending> m_pending;
  std::vector<std::pair<std::string, std::string>> m_nestedWhy;  // what a nested assumption broke
  std::size_t m_next = 0;
  int m_brokenCell = -1;
  int m_brokenHouse = -1;
  int m_brokenDigit = 0;
};

}  // namespace logic
