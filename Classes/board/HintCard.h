// The hint over the board: highlighted cells, marked candidates and the card with the explanation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/HintPlan.h"
#include "engine/core/Node.h"

namespace eng {
class TouchListener;
}  // namespace eng

// One page of a hint, drawn over the board's cells (the card's parent is the board layer, so cell
// rectangles are given in the board's space).
//
// The card fits its text: lines broken by measured width, the text shrunk down to a smallest readable
// size to fit the room under the grid; past that the card grows up over the grid rows that hold
// nothing the page marks, and past that the text is split into pages of the card. No glyph ever lies
// outside the card, and the card covers each of the board's buttons whole or leaves it whole.
//
// It takes touches only as far as it must: a touch that begins on the card is the card's (it goes on
// when it ends there); one on the hint button is left to that button (asking again goes on too); any
// other touch only closes the card. Its listener is asked before the board's own controls and after
// the host's dialogs.
class HintCard : public eng::Node {
 public:
  // Tags of the card's nodes, outside every tag the board's other nodes use.
  static constexpr int kTagCard = 73;          // the card's background rectangle
  static constexpr int kTagTitle = 74;         // one line of the technique's name
  static constexpr int kTagText = 75;          // the explanation: one label per line, tagged 82
  static constexpr int kTagFooter = 76;        // what a tap on the card does
  static constexpr int kTagTargetCell = 77;    // the cell to fill, or the wrong digit's cell
  static constexpr int kTagPatternCell = 78;   // a cell of the pattern
  static constexpr int kTagEliminated = 79;    // a candidate the step removes
  static constexpr int kTagPatternMark = 80;   // a candidate of the pattern
  static constexpr int kTagPlacedDigit = 81;   // the digit the step places, drawn in its cell
  static constexpr int kTagTextLine = 82;      // one line of the explanation
  static constexpr int kTagNudgeHouse = 83;    // a house a nudge lights

  // The smallest and largest size of the explanation's text.
  static constexpr float kSmallestText = 20;
  static constexpr float kLargestText = 26;

  // What a touch that begins at a world point does while the card is open.
  enum class TouchOutcome {
    Apply,           // on the card: the card takes the touch and goes on when it ends there
    LeaveToButton,   // on the hint button: the button's own press asks again
    Dismiss,         // anywhere else: the card takes the touch and closes, and nothing else acts
  };

  // Where a page goes, in the parent's space.
  struct Layout {
    eng::Rect cells[9][9]{};         // the board's cells, [x][y]
    eng::Rect area;                  // the room under the grid the card takes first, along its top
    std::vector<eng::Rect> buttons;  // the board's buttons the card may lie over
    std::string footer;              // what going on does, said at the card's foot
    std::string moreFooter;          // what going on does on a text page before the last
  };

  // A new empty card, autoreleased; never null.
  [[nodiscard]] static HintCard* create();
  ~HintCard() override;
  bool init() override;

  // The dismissal rule: a touch on the card applies, one on the hint button is left to it, any other
  // dismisses. An empty button rectangle (no button) never matches.
  static TouchOutcome outcomeFor(eng::Point2 world, const eng::Rect& cardWorld, const eng::Rect& buttonWorld);

  // Shows one page: the houses of a nudge, the pattern's cells and candidates, the eliminated
  // candidates and the cell to fill over layout.cells, and the card with title, text (the
  // explanation, then each link on a line of its own) and footer, on its first text page.
  void showPage(const HintPlan::Page& page, HintPlan::Kind kind, const Layout& layout);
  // Shows the card's next text page and returns true; false (nothing changes) on the last one.
  bool showNextTextPage();
  // How many text pages the shown page needs; 0 before the first page.
  int textPageCount() const { return static_cast<int>(m_fit.pages.size()); }

  // The card's rectangle in world coordinates; empty before the first page.
  eng::Rect cardWorldRect() const;

  // Called when a touch on the card ends on it, when a touch elsewhere dismisses the card, and asked
  // for the hint button's world rectangle (empty when there is none). Unset handlers do nothing.
  std::function<void()> onApply;
  std::function<void()> onDismiss;
  std::function<eng::Rect()> buttonWorldRect;

  void onEnterStage() override;
  void onLeaveStage() override;
  const char* kind() const override { return "hint"; }

 private:
  // The text of a page once it fits: its size, the lines of each text page and the card's rectangle.
  struct Fit {
    float size = kLargestText;
    float lineHeight = 0;
    std::vector<std::vector<std::string>> pages;
    eng::Rect card;
  };

  void clearPage();
  void drawMarks(const HintPlan::Page& page, HintPlan::Kind kind, const eng::Rect (&cells)[9][9]);
  void addCellMark(const eng::Rect& cell, eng::Rgba colour, int tag);
  void addCandidate(const eng::Rect& cell, int digit, eng::Rgb colour, bool struck, int tag);
  // The highest the card may reach: just under the lowest cell the page marks, else the grid's top.
  static float roomTop(const HintPlan::Page& page, const eng::Rect (&cells)[9][9]);
  // The explanation's lines at size, each no wider than width.
  static std::vector<std::string> linesAt(const std::vector<std::string>& paragraphs, float size, float width);
  Fit fitText(const std::vector<std::string>& paragraphs, float top) const;
  // The card's rectangle for a height: along the area's top, down over whole buttons; or up from the
  // area's foot, over whole grid rows, when taller than the area.
  eng::Rect placeCard(float height, float top) const;
  // The footer of text page index (from 0) of count.
  std::string footerFor(int index, int count) const;
  // The fixed part of the card's height: padding, title and footer rows.
  float chromeHeight(bool paged) const;
  void drawCard();

  eng::TouchListener* m_pListener{};
  eng::Node* m_pCard{};
  bool m_bPressOnCard{};
  Layout m_layout;
  std::vector<std::string> m_vecTitleLines;
  float m_titleLineHeight{};
  bool m_bFooterBesideTitle{};
  Fit m_fit;
  int m_nTextPage{};
};
