// Drawing one page of a hint over the board and the card's touch rules.
#include "board/HintCard.h"

#include <algorithm>

#include "board/BoardConstants.h"
#include "board/SignRecord.h"
#include "engine/core/FilledRect.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Ref.h"
#include "engine/core/TextNode.h"
#include "engine/core/TextWrap.h"
#include "engine/core/TouchListener.h"

namespace {

// After the host's dialogs and the saved-games list (which sit above the board), before every
// listener of the board's own nodes.
constexpr int kTouchPriority = -64;

// The cell tints have a low alpha, so the digits under them stay readable; the opaque colours are
// for text and marks.
const eng::Rgb kTextColour{0, 33, 105};
const eng::Rgba kPatternCell{60, 130, 230, 70};
const eng::Rgba kFillCell{40, 190, 90, 110};
const eng::Rgba kWrongCell{255, 60, 60, 100};
const eng::Rgb kPatternMark{20, 90, 210};
const eng::Rgb kEliminatedMark{220, 30, 30};
const eng::Rgb kPlacedDigit{70, 170, 110};

const char* const kTextFont = "Arial";
constexpr float kPadding = 14;
constexpr float kTitleSize = 26;
constexpr float kFooterSize = 18;
constexpr float kRowGap = 6;
constexpr float kGap = 6;
const eng::Rgba kNudgeHouse{250, 200, 60, 90};

// Measures by building a throwaway label with the same font call that addLine uses, so a measured
// size matches what is drawn later.
eng::Extent labelSize(const std::string& text, float size) {
  const eng::Ref<eng::TextNode> probe(eng::TextNode::createWithSystemFont(text, kTextFont, size));
  return probe->contentSize();
}

// The height of a line of text at size, tall enough for Latin and Chinese alike.
float lineHeightAt(float size) { return labelSize("Ag国", size).height; }

// The result has at least one entry: an empty text gives one empty line, and "a\n" gives "a" and
// an empty line. fitText relies on this to have a page to show.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) return lines;
    from = end + 1;
  }
}

// The anchor picks the point of the label that lands on at: {0, 1} hangs it from its top left
// corner, {1, 0} stands it on its bottom right one.
eng::TextNode* addLine(eng::Node* parent, const std::string& text, float size, eng::Rgb colour, eng::Point2 anchor,
                       eng::Point2 at, int tag) {
  eng::TextNode* label = eng::TextNode::createWithSystemFont(text, kTextFont, size);
  label->setColor(colour);
  label->setAnchor(anchor);
  label->setPosition(at);
  parent->addChild(label, 1, tag);
  return label;
}

}  // namespace

HintCard* HintCard::create() { return eng::makeAutoreleased<HintCard>(); }

// The handlers capture this, so they are cleared before the card's own reference, taken in init,
// is given back. The order matters: after release the pointer must not be used.
HintCard::~HintCard() {
  if (m_pListener == nullptr) return;
  eng::InputRouter::shared().remove(m_pListener);
  // The router may still hold the listener for a touch in progress.
  m_pListener->clearHandlers();
  m_pListener->release();
}

// Creates the listener and keeps a reference to it, but does not register it; that waits for
// onEnterStage. A touch is sorted once, when it begins, and a press on the card applies the hint
// only when it is lifted.
bool HintCard::init() {
  if (!Node::init()) return false;
  m_pListener = eng::TouchListener::create();
  m_pListener->retain();
  m_pListener->swallow = true;
  m_pListener->onBegan = [this](const eng::Touch& touch) {
    // buttonWorldRect is optional. Without it the button gets an empty rect, which outcomeFor
    // ignores.
    const eng::Rect button = buttonWorldRect ? buttonWorldRect() : eng::Rect{};
    switch (outcomeFor(touch.location, cardWorldRect(), button)) {
      case TouchOutcome::Apply:
        m_bPressOnCard = true;
        return true;
      case TouchOutcome::LeaveToButton:
        return false;
      case TouchOutcome::Dismiss:
        // The touch is the card's: a button half seen beside the card must not act as well.
        if (onDismiss) onDismiss();
        // m_bPressOnCard stays false here, so the end of this same touch cannot apply the hint.
        return true;
    }
    return false;
  };
  m_pListener->onEnded = [this](const eng::Touch& touch) {
    // The press is used up wherever the finger lifts. Sliding off the card before lifting
    // therefore cancels the apply.
    const bool pressed = m_bPressOnCard;
    m_bPressOnCard = false;
    if (pressed && cardWorldRect().contains(touch.location) && onApply) onApply();
  };
  m_pListener->onCancelled = [this](const eng::Touch&) { m_bPressOnCard = false; };
  return true;
}

// The registered check keeps the listener from being added twice.
void HintCard::onEnterStage() {
  Node::onEnterStage();
  if (m_pListener != nullptr && !m_pListener->registered()) {
    eng::InputRouter::shared().addWithPriority(m_pListener, kTouchPriority);
  }
}

// Off the stage the card must not take touches. The pending press is dropped too, so a lift after
// coming back cannot apply a hint.
void HintCard::onLeaveStage() {
  if (m_pListener != nullptr) eng::InputRouter::shared().remove(m_pListener);
  m_bPressOnCard = false;
  Node::onLeaveStage();
}

// The card is tested before the button, so where the two overlap a touch applies the hint. A rect
// without area never matches: before a card is drawn, a touch either goes to the button or
// dismisses.
HintCard::TouchOutcome HintCard::outcomeFor(eng::Point2 world, const eng::Rect& cardWorld, const eng::Rect& buttonWorld) {
  const auto hasArea = [](const eng::Rect& r) { return r.size.width > 0 && r.size.height > 0; };
  if (hasArea(cardWorld) && cardWorld.contains(world)) return TouchOutcome::Apply;
  if (hasArea(buttonWorld) && buttonWorld.contains(world)) return TouchOutcome::LeaveToButton;
  return TouchOutcome::Dismiss;
}

eng::Rect HintCard::cardWorldRect() const {
  if (m_pCard == nullptr) return eng::Rect{};
  return m_pCard->worldTransform().applyRect(eng::Rect{{0, 0}, m_pCard->contentSize()});
}

// m_pCard points at one of the removed children, so it has to be reset with them; otherwise
// drawCard would call removeFromParent on a node the page no longer owns.
void HintCard::clearPage() {
  removeAllChildren();
  m_pCard = nullptr;
  m_bPressOnCard = false;
}

// Depth 0 puts the tints lowest. Placed digits are at 1, candidates at 2 and the card at 5, so the
// card covers whatever it reaches.
void HintCard::addCellMark(const eng::Rect& cell, eng::Rgba colour, int tag) {
  eng::FilledRect* mark = eng::FilledRect::create(colour, cell.size);
  mark->setPosition(cell.origin);
  addChild(mark, 0, tag);
}

// Digits run from 1 to 9 while markPosition counts from 0, hence the digit - 1 below.
void HintCard::addCandidate(const eng::Rect& cell, int digit, eng::Rgb colour, bool struck, int tag) {
  if (digit < 1 || digit > 9) return;
  // Where the cell's own pencil mark for this digit stands.
  eng::TextNode* mark = eng::TextNode::createWithFontFile(std::to_string(digit), board::kDigitFont, SignRecord::kMarkFontSize);
  mark->setColor(colour);
  mark->setPosition(cell.origin + SignRecord::markPosition(digit - 1));
  addChild(mark, 2, tag);
  if (struck) {
    const eng::Extent size = mark->contentSize();
    // The strike is a child of the mark, so its position is relative to it: 3 beyond each side of
    // the digit and 2 high, centred on half its height.
    eng::FilledRect* line = eng::FilledRect::create(eng::Rgba{colour.r, colour.g, colour.b, 255}, eng::Extent{size.width + 6, 2});
    line->setPosition(-3, size.height * 0.5f - 1);
    mark->addChild(line);
  }
}

// Finds the highest y the card may grow to without hiding a cell this page talks about. It starts
// at the top of the grid and drops to kGap below the lowest marked cell. y grows upwards on the
// screen, while the row index grows downwards.
float HintCard::roomTop(const HintPlan::Page& page, const eng::Rect (&cells)[9][9]) {
  float gridTop = 0;
  for (const auto& column : cells) {
    for (const eng::Rect& c : column) gridTop = std::max(gridTop, c.maxY());
  }
  float top = gridTop;
  auto mark = [&cells, &top](int x, int y) {
    if (x >= 0 && x < 9 && y >= 0 && y < 9) top = std::min(top, cells[x][y].minY() - kGap);
  };
  for (int house : page.houses) {
    // Houses 0 to 8 are rows, 9 to 17 columns and 18 to 26 boxes. House 22 is box 4: x runs from 3
    // to 5 and y from 3 to 5. A number outside 0 to 26 yields cells off the grid, which mark
    // ignores.
    for (int i = 0; i < 9; ++i) {
      if (house < 9) mark(i, house);
      else if (house < 18) mark(house - 9, i);
      else mark((house - 18) % 3 * 3 + i % 3, (house - 18) / 3 * 3 + i / 3);
    }
  }
  for (const myPoint& c : page.cells) mark(c.x, c.y);
  for (const auto* marks : {&page.pattern, &page.eliminations, &page.placements}) {
    for (const HintPlan::Mark& m : *marks) mark(m.x, m.y);
  }
  return top;
}

// Houses are tinted first and the single cells after them. Marks with coordinates off the grid are
// skipped, not drawn.
void HintCard::drawMarks(const HintPlan::Page& page, HintPlan::Kind kind, const eng::Rect (&cells)[9][9]) {
  auto cellOf = [&cells](int x, int y) -> const eng::Rect* {
    return x >= 0 && x < 9 && y >= 0 && y < 9 ? &cells[x][y] : nullptr;
  };
  // The cell to fill is marked as such, not also as part of the pattern.
  auto isPlacement = [&page](int x, int y, int digit) {
    // Digit 0 asks whether anything is placed in the cell; another digit asks for exactly that
    // placement.
    return std::any_of(page.placements.begin(), page.placements.end(), [=](const HintPlan::Mark& m) {
      return m.x == x && m.y == y && (digit == 0 || m.digit == digit);
    });
  };
  for (int house : page.houses) {
    if (house < 0 || house >= 27) continue;
    // The first and last cell of the house. House 13 is column 4, from 4,0 to 4,8; house 22 is a
    // box, from 3,3 to 5,5.
    const int x0 = house < 9 ? 0 : house < 18 ? house - 9 : (house - 18) % 3 * 3;
    const int y0 = house < 9 ? house : house < 18 ? 0 : (house - 18) / 3 * 3;
    const int x1 = house < 9 ? 8 : house < 18 ? x0 : x0 + 2;
    const int y1 = house < 9 ? y0 : house < 18 ? 8 : y0 + 2;
    // Row y1 is the lower one on the screen, so a holds the bottom left corner of the tint and b
    // the top right one.
    const eng::Rect& a = cells[x0][y1];
    const eng::Rect& b = cells[x1][y0];
    addCellMark(eng::Rect{a.origin, {b.maxX() - a.minX(), b.maxY() - a.minY()}}, kNudgeHouse, kTagNudgeHouse);
  }
  for (const myPoint& c : page.cells) {
    const eng::Rect* cell = cellOf(c.x, c.y);
    if (cell == nullptr || isPlacement(c.x, c.y, 0)) continue;
    addCellMark(*cell, kind == HintPlan::Kind::WrongDigit ? kWrongCell : kPatternCell,
                kind == HintPlan::Kind::WrongDigit ? kTagTargetCell : kTagPatternCell);
  }
  for (const HintPlan::Mark& m : page.placements) {
    const eng::Rect* cell = cellOf(m.x, m.y);
    if (cell == nullptr) continue;
    addCellMark(*cell, kFillCell, kTagTargetCell);
    eng::TextNode* digit = eng::TextNode::createWithFontFile(std::to_string(m.digit), board::kDigitFont, 50);
    digit->setColor(kPlacedDigit);
    digit->setPosition(cell->midX(), cell->midY());
    addChild(digit, 1, kTagPlacedDigit);
  }
  for (const HintPlan::Mark& m : page.pattern) {
    // Only the placed digit is left out, as it is already drawn large; other pattern candidates in
    // the same cell still show.
    if (isPlacement(m.x, m.y, m.digit)) continue;
    if (const eng::Rect* cell = cellOf(m.x, m.y)) addCandidate(*cell, m.digit, kPatternMark, false, kTagPatternMark);
  }
  for (const HintPlan::Mark& m : page.eliminations) {
    if (const eng::Rect* cell = cellOf(m.x, m.y)) addCandidate(*cell, m.digit, kEliminatedMark, true, kTagEliminated);
  }
}

// Flattens the paragraphs into lines that already fit the width. Each is drawn as its own label,
// so a page break may fall between any two of them.
std::vector<std::string> HintCard::linesAt(const std::vector<std::string>& paragraphs, float size, float width) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    for (std::string& line : splitLines(eng::wrapForLabel(paragraph, kTextFont, size, width))) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// index counts from 0. Of three pages the first gets moreFooter with "1/3" and the last gets
// footer with "3/3"; a single page carries no counter.
std::string HintCard::footerFor(int index, int count) const {
  const std::string& text = index + 1 < count ? m_layout.moreFooter : m_layout.footer;
  if (count < 2) return text;
  return text + "  " + std::to_string(index + 1) + "/" + std::to_string(count);
}

// The card's height without its body text: padding, title, gap and footer row. It reads the title
// lines and m_bFooterBesideTitle, so showPage must set those first. A paged card reserves the
// footer row even when the short footer would fit beside the title.
float HintCard::chromeHeight(bool paged) const {
  const float width = m_layout.area.size.width - 2 * kPadding;
  float footer = 0;
  if (paged || !m_bFooterBesideTitle) {
    // A counter of two digits each is the widest a footer gets.
    for (const std::string& text : {footerFor(0, paged ? 99 : 1), footerFor(98, paged ? 99 : 1)}) {
      footer = std::max(footer, labelSize(eng::wrapForLabel(text, kTextFont, kFooterSize, width), kFooterSize).height);
    }
    footer += kRowGap;
  }
  return 2 * kPadding + m_vecTitleLines.size() * m_titleLineHeight + kRowGap + footer;
}

// With an area from 100 to 300, a height of 150 gives a card from 150 to 300. A height of 250 does
// not fit, so the card stands on 100 and reaches 350, or top if that is lower.
eng::Rect HintCard::placeCard(float height, float top) const {
  const eng::Rect& area = m_layout.area;
  // Along the area's top; when taller than the area, up from the area's foot over the grid, never
  // past the highest it may reach.
  const bool grown = height > area.size.height;
  float cardTop = grown ? std::min(area.minY() + height, top) : area.maxY();
  float bottom = grown ? area.minY() : area.maxY() - height;
  // Grown over the grid, it covers the grid rows it reaches whole.
  for (int y = 0; grown && y < 9; ++y) {
    // Column 0 stands for the whole row, as only the vertical edges matter.
    const eng::Rect& row = m_layout.cells[0][y];
    if (row.minY() < cardTop && cardTop < row.maxY()) cardTop = std::min(row.maxY(), top);
  }
  // A button an edge would cut is covered whole: the card reaches past it.
  for (bool moved = true; moved;) {
    // Moving an edge to clear one button may make it cut another, so the buttons are gone through
    // again until nothing moves. Edges only move outwards, each time to the edge of a button, so
    // the loop ends.
    moved = false;
    for (const eng::Rect& b : m_layout.buttons) {
      if (b.maxX() <= area.minX() || b.minX() >= area.maxX()) continue;
      if (b.minY() < bottom && bottom < b.maxY()) {
        bottom = b.minY();
        moved = true;
      }
      if (b.minY() < cardTop && cardTop < b.maxY()) {
        cardTop = b.maxY();
        moved = true;
      }
    }
  }
  return eng::Rect{{area.minX(), bottom}, {area.size.width, cardTop - bottom}};
}

// Tries the text sizes from large to small and takes the first that fits the area. Only the
// smallest size may grow over the grid, up to top, and only when that fails too is the text split
// into pages. Shrinking thus comes before covering the grid, and covering before paging.
HintCard::Fit HintCard::fitText(const std::vector<std::string>& paragraphs, float top) const {
  const float width = m_layout.area.size.width - 2 * kPadding;
  const float mostHeight = std::max(m_layout.area.size.height, top - m_layout.area.minY());
  Fit fit;
  std::vector<std::string> lines;
  for (float size = kLargestText; size >= kSmallestText; size -= 2) {
    fit.size = size;
    fit.lineHeight = lineHeightAt(size);
    lines = linesAt(paragraphs, size, width);
    const float height = chromeHeight(false) + static_cast<float>(lines.size()) * fit.lineHeight;
    // True on the last pass of the loop, also when the range of sizes is not a multiple of the
    // step.
    const bool smallest = size - 2 < kSmallestText;
    if (height <= m_layout.area.size.height || (smallest && height <= mostHeight)) {
      fit.pages.push_back(lines);
      fit.card = placeCard(height, top);
      return fit;
    }
  }
  // Pages of as many lines as the card holds at its tallest.
  const float room = mostHeight - chromeHeight(true);
  const std::size_t perPage = std::max<std::size_t>(1, static_cast<std::size_t>(room / fit.lineHeight));
  for (std::size_t from = 0; from < lines.size(); from += perPage) {
    fit.pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(from),
                           lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), from + perPage)));
  }
  // Sized for a full page, so the card keeps its place and height while the player pages, even on
  // a shorter last page.
  fit.card = placeCard(chromeHeight(true) + static_cast<float>(perPage) * fit.lineHeight, top);
  return fit;
}

// The order matters: the layout, the title lines and the footer's place must be set before
// fitText, which measures with them, and drawCard needs the finished fit.
void HintCard::showPage(const HintPlan::Page& page, HintPlan::Kind kind, const Layout& layout) {
  clearPage();
  m_layout = layout;
  drawMarks(page, kind, layout.cells);
  const float width = layout.area.size.width - 2 * kPadding;
  m_vecTitleLines = splitLines(eng::wrapForLabel(page.title, kTextFont, kTitleSize, width));
  m_titleLineHeight = lineHeightAt(kTitleSize);
  // The footer shares the title's row when both fit there, and otherwise gets a row at the foot.
  m_bFooterBesideTitle = m_vecTitleLines.size() == 1 && labelSize(m_vecTitleLines[0], kTitleSize).width +
                                                              labelSize(layout.footer, kFooterSize).width + 20 <=
                                                          width;
  std::vector<std::string> paragraphs{page.text};
  paragraphs.insert(paragraphs.end(), page.links.begin(), page.links.end());
  m_fit = fitText(paragraphs, roomTop(page, layout.cells));
  m_nTextPage = 0;
  drawCard();
}

// Redraws only the card; the marks on the grid stay. On the last page it changes nothing and
// returns false.
bool HintCard::showNextTextPage() {
  if (m_nTextPage + 1 >= textPageCount()) return false;
  ++m_nTextPage;
  drawCard();
  return true;
}

// Draws the text page m_nTextPage from m_fit, replacing the previous card if there is one. All
// positions below are relative to the card's bottom left corner.
void HintCard::drawCard() {
  if (m_pCard != nullptr) m_pCard->removeFromParent();
  const eng::Rect& r = m_fit.card;
  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{kTextColour.r, kTextColour.g, kTextColour.b, 255}, r.size);
  card->setPosition(r.origin);
  addChild(card, 5, kTagCard);
  m_pCard = card;
  // The face is 6 smaller than the card and set in by 3, which leaves a border 3 wide in the text
  // colour.
  eng::FilledRect* face = eng::FilledRect::create(eng::Rgba{255, 255, 255, 250}, eng::Extent{r.size.width - 6, r.size.height - 6});
  face->setPosition(3, 3);
  card->addChild(face);

  const float top = r.size.height - kPadding;
  float y = top;
  for (const std::string& line : m_vecTitleLines) {
    addLine(card, line, kTitleSize, kTextColour, {0, 1}, {kPadding, y}, kTagTitle);
    y -= m_titleLineHeight;
  }
  y -= kRowGap;
  eng::Node* body = eng::Node::create();
  card->addChild(body, 1, kTagText);
  for (const std::string& line : m_fit.pages[static_cast<std::size_t>(m_nTextPage)]) {
    addLine(body, line, m_fit.size, kTextColour, {0, 1}, {kPadding, y}, kTagTextLine);
    y -= m_fit.lineHeight;
  }
  const int count = textPageCount();
  const std::string footer = footerFor(m_nTextPage, count);
  const eng::Rgb footerColour{90, 110, 150};
  // Whether the footer fits beside the title was measured without a counter, so a paged card puts
  // it at the foot.
  if (m_bFooterBesideTitle && count == 1) {
    addLine(card, footer, kFooterSize, footerColour, {1, 0.5f}, {r.size.width - kPadding, top - m_titleLineHeight * 0.5f},
            kTagFooter);
  } else {
    // Wrapped to the same width as in chromeHeight, so the footer fits the row reserved there.
    const std::string wrapped = eng::wrapForLabel(footer, kTextFont, kFooterSize, r.size.width - 2 * kPadding);
    addLine(card, wrapped, kFooterSize, footerColour, {1, 0}, {r.size.width - kPadding, kPadding}, kTagFooter);
  }
}
