// Drawing one page of a hint over the board and the card's touch rules.
#include "board/HintCard.h"

#include <algorithm>
#include <map>

#include "board/BoardConstants.h"
#include "board/SignRecord.h"
#include "engine/core/FilledRect.h"
#include "engine/core/InputRouter.h"
#include "engine/core/TextNode.h"
#include "engine/core/TouchListener.h"

namespace {

// After the host's dialogs and the saved-games list (which sit above the board), before every
// listener of the board's own nodes.
constexpr int kTouchPriority = -64;

const eng::Rgb kTextColour{0, 33, 105};
const eng::Rgba kPatternCell{60, 130, 230, 70};
const eng::Rgba kFillCell{40, 190, 90, 110};
const eng::Rgba kWrongCell{255, 60, 60, 100};
const eng::Rgb kPatternMark{20, 90, 210};
const eng::Rgb kEliminatedMark{220, 30, 30};
const eng::Rgb kPlacedDigit{70, 170, 110};

constexpr float kPadding = 14;
constexpr float kTitleSize = 26;
constexpr float kFooterSize = 18;
constexpr float kLargestText = 26;
constexpr float kSmallestText = 16;

bool closesPhrase(const std::string& glyph) {
  static const char* const kClosing[] = {"，", "。", "？", "！", "、", "：", "；", "）", "」", "…"};
  for (const char* p : kClosing) {
    if (glyph == p) return true;
  }
  return false;
}

std::size_t glyphLength(const std::string& text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return at + len > text.size() ? text.size() - at : len;
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

HintCard* HintCard::create() { return eng::makeAutoreleased<HintCard>(); }

HintCard::~HintCard() {
  if (m_pListener == nullptr) return;
  eng::InputRouter::shared().remove(m_pListener);
  // The router may still hold the listener for a touch in progress.
  m_pListener->clearHandlers();
  m_pListener->release();
}

bool HintCard::init() {
  if (!Node::init()) return false;
  m_pListener = eng::TouchListener::create();
  m_pListener->retain();
  m_pListener->swallow = true;
  m_pListener->onBegan = [this](const eng::Touch& touch) {
    const eng::Rect button = buttonWorldRect ? buttonWorldRect() : eng::Rect{};
    switch (outcomeFor(touch.location, cardWorldRect(), button)) {
      case TouchOutcome::Apply:
        m_bPressOnCard = true;
        return true;
      case TouchOutcome::LeaveToButton:
        return false;
      case TouchOutcome::Dismiss:
        if (onDismiss) onDismiss();
        return false;
    }
    return false;
  };
  m_pListener->onEnded = [this](const eng::Touch& touch) {
    const bool pressed = m_bPressOnCard;
    m_bPressOnCard = false;
    if (pressed && cardWorldRect().contains(touch.location) && onApply) onApply();
  };
  m_pListener->onCancelled = [this](const eng::Touch&) { m_bPressOnCard = false; };
  return true;
}

void HintCard::onEnterStage() {
  Node::onEnterStage();
  if (m_pListener != nullptr && !m_pListener->registered()) {
    eng::InputRouter::shared().addWithPriority(m_pListener, kTouchPriority);
  }
}

void HintCard::onLeaveStage() {
  if (m_pListener != nullptr) eng::InputRouter::shared().remove(m_pListener);
  m_bPressOnCard = false;
  Node::onLeaveStage();
}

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

std::string HintCard::wrap(const std::string& utf8, float maxWidth,
                           const std::function<float(const std::string&)>& measure) {
  // Pieces that stay whole: a Latin word with the spaces after it, or one Chinese character with
  // the closing punctuation after it.
  std::vector<std::string> pieces;
  std::string piece;
  bool pieceIsWide = false;
  bool pieceEnded = false;
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
    pieceIsWide = false;
    pieceEnded = false;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = glyphLength(utf8, i);
    const std::string glyph = utf8.substr(i, len);
    i += len;
    if (glyph == "\n") {
      flush();
      pieces.push_back(glyph);
    } else if (glyph == " ") {
      piece += glyph;
      pieceEnded = true;
    } else if (closesPhrase(glyph)) {
      piece += glyph;
      pieceEnded = true;
    } else if (len == 1) {
      if (pieceEnded || pieceIsWide) flush();
      piece += glyph;
    } else {
      flush();
      piece = glyph;
      pieceIsWide = true;
    }
  }
  flush();

  std::map<std::string, float> widths;
  auto widthOf = [&](const std::string& text) {
    auto it = widths.find(text);
    if (it == widths.end()) it = widths.emplace(text, measure(text)).first;
    return it->second;
  };
  std::string out;
  std::string line;
  float lineWidth = 0;
  for (const std::string& p : pieces) {
    if (p == "\n") {
      out += trimmedRight(line) + "\n";
      line.clear();
      lineWidth = 0;
      continue;
    }
    const float w = widthOf(p);
    const float inkWidth = widthOf(trimmedRight(p));
    if (!line.empty() && lineWidth + inkWidth > maxWidth) {
      out += trimmedRight(line) + "\n";
      line.clear();
      lineWidth = 0;
    }
    line += p;
    lineWidth += w;
  }
  return out + trimmedRight(line);
}

void HintCard::clearPage() {
  removeAllChildren();
  m_pCard = nullptr;
  m_bPressOnCard = false;
}

void HintCard::addCellMark(const eng::Rect& cell, eng::Rgba colour, int tag) {
  eng::FilledRect* mark = eng::FilledRect::create(colour, cell.size);
  mark->setPosition(cell.origin);
  addChild(mark, 0, tag);
}

void HintCard::addCandidate(const eng::Rect& cell, int digit, eng::Rgb colour, bool struck, int tag) {
  if (digit < 1 || digit > 9) return;
  // Where the cell's own pencil mark for this digit stands.
  eng::TextNode* mark = eng::TextNode::createWithFontFile(std::to_string(digit), board::kDigitFont, SignRecord::kMarkFontSize);
  mark->setColor(colour);
  mark->setPosition(cell.origin + SignRecord::markPosition(digit - 1));
  addChild(mark, 2, tag);
  if (struck) {
    const eng::Extent size = mark->contentSize();
    eng::FilledRect* line = eng::FilledRect::create(eng::Rgba{colour.r, colour.g, colour.b, 255}, eng::Extent{size.width + 6, 2});
    line->setPosition(-3, size.height * 0.5f - 1);
    mark->addChild(line);
  }
}

void HintCard::showPage(const HintPlan::Page& page, HintPlan::Kind kind, const eng::Rect (&cells)[9][9],
                        const eng::Rect& area, const std::string& footer) {
  clearPage();
  auto cellOf = [&cells](int x, int y) -> const eng::Rect* {
    return x >= 0 && x < 9 && y >= 0 && y < 9 ? &cells[x][y] : nullptr;
  };
  // The cell to fill is marked as such, not also as part of the pattern.
  auto isPlacement = [&page](int x, int y, int digit) {
    for (const HintPlan::Mark& m : page.placements) {
      if (m.x == x && m.y == y && (digit == 0 || m.digit == digit)) return true;
    }
    return false;
  };
  for (const myPoint& c : page.cells) {
    const eng::Rect* cell = cellOf(c.x, c.y);
    if (cell == nullptr || isPlacement(c.x, c.y, 0)) continue;
    if (kind == HintPlan::Kind::WrongDigit) {
      addCellMark(*cell, kWrongCell, kTagTargetCell);
    } else {
      addCellMark(*cell, kPatternCell, kTagPatternCell);
    }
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
    if (isPlacement(m.x, m.y, m.digit)) continue;
    if (const eng::Rect* cell = cellOf(m.x, m.y)) addCandidate(*cell, m.digit, kPatternMark, false, kTagPatternMark);
  }
  for (const HintPlan::Mark& m : page.eliminations) {
    if (const eng::Rect* cell = cellOf(m.x, m.y)) addCandidate(*cell, m.digit, kEliminatedMark, true, kTagEliminated);
  }

  const float innerWidth = area.size.width - 2 * kPadding;
  eng::TextNode* title = eng::TextNode::createWithSystemFont(page.title, "Arial", kTitleSize);
  title->setColor(kTextColour);
  title->setAnchor(eng::Point2{0, 1});
  eng::TextNode* foot = eng::TextNode::createWithSystemFont(footer, "Arial", kFooterSize);
  foot->setColor(eng::Rgb{90, 110, 150});
  const float titleHeight = title->contentSize().height;
  // The footer shares the title's row when both fit there, and otherwise gets a row at the foot.
  const bool footerBesideTitle = title->contentSize().width + foot->contentSize().width + 20 <= innerWidth;
  const float footerRow = footerBesideTitle ? 0 : foot->contentSize().height + 6;

  eng::TextNode* probe = eng::TextNode::createWithSystemFont("", "Arial", kLargestText);
  auto measure = [probe](const std::string& piece) {
    probe->setText(piece);
    return probe->contentSize().width;
  };
  // Lines are separate labels, so every line starts at the card's left edge.
  std::vector<std::string> lines;
  float size = kLargestText;
  float lineHeight = 0;
  const float fixedHeight = 2 * kPadding + titleHeight + 6 + footerRow;
  // Widths scale with the size, so the pieces are measured once at the largest size.
  for (;; size -= 2) {
    const float scale = size / kLargestText;
    const std::string wrapped =
        wrap(page.text, innerWidth, [&measure, scale](const std::string& piece) { return measure(piece) * scale; });
    lines.clear();
    for (std::size_t from = 0;;) {
      const std::size_t end = wrapped.find('\n', from);
      lines.push_back(wrapped.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    probe->setFontSize(size);
    probe->setText("Ag国");
    lineHeight = probe->contentSize().height;
    if (fixedHeight + lines.size() * lineHeight <= area.size.height || size - 2 < kSmallestText) break;
  }
  const float height = fixedHeight + lines.size() * lineHeight;
  // A text too long even at the smallest size first takes the room under the area (a banner may
  // cover some of it), and only past the screen's foot pushes the card up over cells.
  const float top = std::max(area.maxY(), height);

  eng::FilledRect* card = eng::FilledRect::create(eng::Rgba{kTextColour.r, kTextColour.g, kTextColour.b, 255},
                                                  eng::Extent{area.size.width, height});
  card->setPosition(area.minX(), top - height);
  addChild(card, 5, kTagCard);
  m_pCard = card;
  eng::FilledRect* face = eng::FilledRect::create(eng::Rgba{255, 255, 255, 250}, eng::Extent{area.size.width - 6, height - 6});
  face->setPosition(3, 3);
  card->addChild(face);
  title->setPosition(kPadding, height - kPadding);
  card->addChild(title, 1, kTagTitle);
  eng::Node* body = eng::Node::create();
  card->addChild(body, 1, kTagText);
  float y = height - kPadding - titleHeight - 6;
  for (const std::string& line : lines) {
    eng::TextNode* label = eng::TextNode::createWithSystemFont(line, "Arial", size);
    label->setColor(kTextColour);
    label->setAnchor(eng::Point2{0, 1});
    label->setPosition(kPadding, y);
    body->addChild(label, 0, kTagTextLine);
    y -= lineHeight;
  }
  if (footerBesideTitle) {
    foot->setAnchor(eng::Point2{1, 0.5f});
    foot->setPosition(area.size.width - kPadding, height - kPadding - titleHeight * 0.5f);
  } else {
    foot->setAnchor(eng::Point2{1, 0});
    foot->setPosition(area.size.width - kPadding, kPadding);
  }
  card->addChild(foot, 1, kTagFooter);
}
