// The hint over the board: highlighted cells, marked candidates and the card with the explanation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/HintPlan.h"
#include "engine/core/Node.h"

namespace eng {
class FilledRect;
class TextNode;
class TouchListener;
}  // namespace eng

// One page of a hint, drawn over the board's cells (the card's parent is the board layer, so cell
// rectangles are given in the board's space). The card sits in the area the board gives it and never
// over a cell it highlights while its text fits that area.
//
// It takes touches only as far as it must: a touch that begins on the card is the card's (it applies
// the hint when it ends there); one on the hint button is left to that button (asking again applies
// too); any other touch dismisses the card and then goes on to whatever lies below, so the player
// never taps twice. Its listener is asked before the board's own controls and after the host's
// dialogs.
class HintCard : public eng::Node {
 public:
  // Tags of the card's nodes, outside every tag the board's other nodes use.
  static constexpr int kTagCard = 73;          // the card's background rectangle
  static constexpr int kTagTitle = 74;         // the technique's name
  static constexpr int kTagText = 75;          // the explanation: one label per line, tagged 82
  static constexpr int kTagFooter = 76;        // what a tap on the card does
  static constexpr int kTagTargetCell = 77;    // the cell to fill, or the wrong digit's cell
  static constexpr int kTagPatternCell = 78;   // a cell of the pattern
  static constexpr int kTagEliminated = 79;    // a candidate the step removes
  static constexpr int kTagPatternMark = 80;   // a candidate of the pattern
  static constexpr int kTagPlacedDigit = 81;   // the digit the step places, drawn in its cell
  static constexpr int kTagTextLine = 82;      // one line of the explanation

  // What a touch that begins at a world point does while the card is open.
  enum class TouchOutcome {
    Apply,           // on the card: the card takes the touch and applies the hint when it ends there
    LeaveToButton,   // on the hint button: the button's own press asks again
    Dismiss,         // anywhere else: the card closes and the touch goes on
  };

  // A new empty card, autoreleased; never null.
  [[nodiscard]] static HintCard* create();
  ~HintCard() override;
  bool init() override;

  // The dismissal rule: a touch on the card applies, one on the hint button is left to it, any other
  // dismisses. An empty button rectangle (no button) never matches.
  static TouchOutcome outcomeFor(eng::Point2 world, const eng::Rect& cardWorld, const eng::Rect& buttonWorld);

  // Shows one page: the pattern's cells and candidates, the eliminated candidates and the cell to
  // fill, drawn over cells ([x][y], the parent's space), and the card with title, text and footer
  // along the top of area (the parent's space). The text shrinks down to a smallest size to fit the
  // area; a text too long even then lets the card grow down past the area, and up over the cells
  // only when it would leave the screen.
  void showPage(const HintPlan::Page& page, HintPlan::Kind kind, const eng::Rect (&cells)[9][9], const eng::Rect& area,
                const std::string& footer);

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

  // utf8 with line breaks put between words (Latin) or between characters (Chinese, never before
  // closing punctuation) so that no line is wider than maxWidth, widths taken by measure(piece); a
  // single piece wider than maxWidth gets a line of its own.
  static std::string wrap(const std::string& utf8, float maxWidth, const std::function<float(const std::string&)>& measure);

 private:
  void clearPage();
  void addCellMark(const eng::Rect& cell, eng::Rgba colour, int tag);
  void addCandidate(const eng::Rect& cell, int digit, eng::Rgb colour, bool struck, int tag);

  eng::TouchListener* m_pListener{};
  eng::Node* m_pCard{};
  bool m_bPressOnCard{};
};
