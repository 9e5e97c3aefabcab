// The pencil marks of one cell: up to nine small candidate digits in a 3 x 3 layout.
#pragma once

#include "engine/core/Pane.h"

// A cell's pencil-mark node, a 66 x 66 area at the cell's lower-left corner. The mark for digit
// k + 1 is a label child with tag k; m_nSign[k] is 1 while it is shown. The node's own visibility
// is separate from its marks: writing a digit hides the node and keeps the marks.
class SignRecord : public eng::Pane {
 public:
  // A node with no marks, autoreleased; null when the layer cannot be initialised.
  [[nodiscard]] static SignRecord* create();
  // Sizes the node to the 66 x 66 mark area at (0, 0) of its cell; false when the layer fails.
  bool init() override;

  // Toggles the mark for digit k + 1 (k = 0..8); any other k is logged and ignored.
  void setSignNum(int k);
  // Removes every shown mark.
  void deleteAllSign();
  // Removes the mark for digit d (1..9), shown or not; any other d is logged and ignored.
  void deleteAppointNum(int d);

  // The text size of a mark.
  static constexpr float kMarkFontSize = 18;
  // Where the mark for digit k + 1 (k = 0..8) stands in the mark area: 1 2 3 on top, 7 8 9 at the
  // bottom, as on the number pad of a phone, 22 units apart.
  static eng::Point2 markPosition(int k);

  // m_nSign[k] is 1 while the mark for digit k + 1 is shown, else 0.
  int m_nSign[9]{};
};
