// Pencil marks of one cell: toggling, clearing and removing single marks.
#include "board/SignRecord.h"

#include <cstdio>

#include "board/BoardConstants.h"
#include "engine/core/Log.h"
#include "engine/core/TextNode.h"

namespace {
constexpr float kMarkStep = 22;
constexpr float kMarkInset = 11;
}  // namespace

SignRecord* SignRecord::create() { return eng::makeAutoreleased<SignRecord>(); }

eng::Point2 SignRecord::markPosition(int k) {
  // Column k % 3 counts from the left and row (8 - k) / 3 from the bottom, so k = 0 gives (11, 55)
  // and k = 5 gives (55, 33).
  return eng::Point2{(k % 3) * kMarkStep + kMarkInset, ((8 - k) / 3) * kMarkStep + kMarkInset};
}

bool SignRecord::init() {
  if (!Pane::init()) return false;
  // A pane takes the whole screen; the marks only cover the cell's lower-left 66 x 66.
  setContentSize(eng::Extent{66, 66});
  setPosition(0, 0);
  return true;
}

void SignRecord::setSignNum(int k) {
  if (k < 0 || k > 8) {
    eng::log("SignRecord::setSignNum: no mark %d", k);
    return;
  }
  // The flag and the label change together: the flag alone decides whether this call adds a label
  // or removes one.
  if (m_nSign[k] == 1) {
    m_nSign[k] = 0;
    removeChildByTag(k, true);
    return;
  }
  m_nSign[k] = 1;
  char text[4];
  std::snprintf(text, sizeof text, "%d", k + 1);
  eng::TextNode* mark = eng::TextNode::createWithFontFile(text, board::kDigitFont, kMarkFontSize);
  mark->setColor(board::kMarkColour);
  mark->setPosition(markPosition(k));
  // The tag k is how the three removals find this label again.
  addChild(mark, 0, k);
}

void SignRecord::deleteAllSign() {
  for (int k = 0; k < 9; ++k) {
    if (m_nSign[k] == 1) {
      removeChildByTag(k, true);
      m_nSign[k] = 0;
    }
  }
}

// Takes the digit itself, where setSignNum takes an index: digit 9 clears m_nSign[8] and the label
// tagged 8.
void SignRecord::deleteAppointNum(int d) {
  if (d < 1 || d > 9) {
    eng::log("SignRecord::deleteAppointNum: no mark for %d", d);
    return;
  }
  m_nSign[d - 1] = 0;
  removeChildByTag(d - 1, true);
}
