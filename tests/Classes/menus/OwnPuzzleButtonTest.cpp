// The main menu's "Your puzzle" button: where it sits on every screen the design fits, and what it
// opens.
#include <gtest/gtest.h>

#include <string>

#include "Classes/menus/LiveMenuFixture.h"
#include "app/ScreenFit.h"
#include "board/BoardConstants.h"
#include "engine/core/Button.h"

namespace {

constexpr int kOwnPuzzleTag = 11;

struct Screen {
  int w, h;
};

class OwnPuzzleButton : public LiveMenuFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  OwnPuzzleButton() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
};

eng::Rect worldBox(const eng::Node* node) {
  return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST_P(OwnPuzzleButton, SitsBelowCrazyAndAboveTheBarOverlappingNothing) {
  eng::Node* own = button(kOwnPuzzleTag);
  ASSERT_NE(own, nullptr);
  // The area the menu is laid out in: the screen, or on a wide one the centred 640 x 960 column.
  const eng::Extent size = ScreenFit::screenArea();
  EXPECT_EQ(own->position(), (eng::Point2{size.width / 2, 0.17f * size.height}));
  const eng::Rect box = worldBox(own);
  // Every other button (both sound buttons, though one is hidden), and the menu's own pictures but
  // the background that lies under all of them (and the update layer, a pane over the whole screen).
  for (eng::Node* other : buttons()->children()) {
    if (other != own) {
      EXPECT_FALSE(overlap(box, worldBox(other))) << "button " << other->tag();
    }
  }
  const auto& layer = menu()->children();
  for (std::size_t i = 1; i < layer.size(); ++i) {
    if (layer[i] == buttons() || std::string(layer[i]->kind()) == "pane") continue;
    EXPECT_FALSE(overlap(box, worldBox(layer[i]))) << "menu child " << i << " (" << layer[i]->kind() << ")";
  }
}

TEST_P(OwnPuzzleButton, OpensAnEmptyBoardInEntryMode) {
  eng::Node* own = button(kOwnPuzzleTag);
  ASSERT_NE(own, nullptr);
  static_cast<eng::Button*>(own)->activate();
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->m_bEntryMode);
  EXPECT_FALSE(board->m_bGameInProgress) << "nothing to save while givens are entered";
  EXPECT_EQ(board->givensLine(), std::string(81, '.'));
  EXPECT_FALSE(buttons()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Screens, OwnPuzzleButton,
                         ::testing::Values(Screen{640, 960}, Screen{768, 1024}, Screen{1080, 1920}, Screen{1242, 2688},
                                           Screen{1920, 1080}, Screen{480, 720}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
