// How the game's screens fit a screen of any shape: tall screens use the design area as it always
// was; on a screen wider than tall the board has a landscape arrangement of its own, and every other
// screen keeps its 640 x 960 layout, shown whole and centred at one uniform scale.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {
class ImageNode;
class Node;
}  // namespace eng

class ScreenFit {
 public:
  // The portrait layout every screen but the board is made for.
  static constexpr float kColumnWidth = 640;
  static constexpr float kColumnHeight = 960;
  // A landscape design area is this high, so the 628-unit grid fills 87 % of it at every width (the
  // board draws its block of controls smaller where the width leaves less room beside the grid).
  static constexpr float kLandscapeHeight = 720;
  // The full-screen backdrop image the screens lay under themselves.
  static constexpr const char* kBackdrop = "forshutdown/background.png";

  // True when an area of this size takes the landscape arrangement (wider than tall).
  static bool landscape(eng::Extent area) { return area.width > area.height; }
  // True when the engine's design area is wider than tall.
  static bool landscape();
  // The landscape design size for a frame of w x h pixels (w > h > 0): the frame's own aspect,
  // kLandscapeHeight high.
  static eng::Extent landscapeDesign(float w, float h);

  // The size a screen other than the board lays itself out in: the window in portrait, the
  // 640 x 960 column in landscape.
  static eng::Extent screenArea();
  // The scale the screens other than the board are shown at: H / 960 in landscape, 1 otherwise.
  static float columnScale();
  // Places root (a pane anchored at its bottom-left corner, laid out in an area of its content
  // size) so that all of it shows, centred in the window, at one uniform scale; re-fits the
  // backdrops among its children to cover the window. In portrait, for a screen built for the
  // window, this leaves it where it is at scale 1.
  static void fit(eng::Node* root);
  // Spreads a 640-wide backdrop (a child of a screen laid out in areaWidth) across the screen: in
  // portrait stretched along x as the screens always were; in landscape at one uniform scale that
  // covers the window around the centred screen.
  static void spanWidth(eng::ImageNode* image, float areaWidth);
  // The scale at which image, a child of a screen shown at rootScale and centred on the design
  // area, covers the whole view: the window with the host's band and any bars beside the area.
  static float coverScale(const eng::Node* image, float rootScale);
  // The whole view in design coordinates (the design area itself without a view).
  static eng::Rect viewArea();
  // Like fit, but root stays at the window's origin at one uniform scale and becomes as large as
  // the window in its own units; its children (laid out in an area of layout size) move by the
  // centring instead, so a screen slid in from beside the window comes to rest centred. offset is
  // where the children were moved to by the last call (zero on the first) and becomes where they
  // are now; the backdrops among them cover the view.
  static void fitInPlace(eng::Node* root, eng::Extent layout, eng::Point2& offset);
  // True when node is one of the screens' full-screen backdrop images.
  static bool isBackdrop(const eng::Node* node);
};
