// The board's controls, the settings panel, the clock, Home and the switches of input.
#include "BoardFixture.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/ButtonGroup.h"

namespace {

using namespace boardtest;

// Drives the board's controls and checks what each one leaves behind: board fields, node
// visibility, stored keys, live volume and played sounds. Most cases press a button by tag through
// the fixture, while a few call the board directly to reach one exact state. The panel's buttons
// are used only after Settings has opened it, since its menu is switched off once it closes.
// BannerRoomTest runs the same fixture at several window heights. m_bTouchDisable links many of
// the cases: panel, Home and touchDisable all set it, and each case checks what clears it again.
class HudTest : public BoardFixture {
 protected:
  // Looks only at direct children of parent, which must not be null. The result is null when the
  // tag is missing or belongs to another kind of node.
  eng::ButtonGroup* menu(eng::Node* parent, int tag) const {
    return dynamic_cast<eng::ButtonGroup*>(parent->childByTag(tag));
  }
  // The menu hangs two levels down, panel to card to menu, so the card has to be found first.
  eng::ButtonGroup* panelMenu() const { return menu(board_->m_pSetUpPanel->childByTag(kTagPanelCard), kTagPanelMenu); }
  eng::ButtonGroup* topMenu() const { return menu(board_->m_pTopBar, kTagTopBarMenu); }
  // A missing button comes back as a text, so the comparison fails with a readable message instead
  // of a crash on null.
  std::string normalFrame(int tag) const {
    auto* b = dynamic_cast<eng::Button*>(findNode(board_, "button", tag));
    if (b == nullptr) return "<no button>";
    return dynamic_cast<eng::ImageNode*>(b->normalImage())->imageName();
  }
};

TEST_F(HudTest, EveryControlIsBuiltWithItsTagFramesAndMenu) {
  struct Case {
    int tag;
    const char* frame;
    int menuTag;  // the menu holding it
  };
  // The tags are written as plain numbers, not as the kTag constants, so a changed constant shows
  // up here. Digit d has button tag 11 + d: 12 for 1, 20 for 9.
  const Case cases[] = {
      {30, "btn_pen_normal.png", 51},  {31, "btn_sign_delete.png", 51}, {32, "btn_sign_all.png", 51},
      {33, "btn_eraser_normal.png", 51}, {12, "btn_num_1_normal.png", 52}, {20, "btn_num_9_normal.png", 52},
      {34, "btn_back.png", 58},         {35, "btn_advance.png", 58},       {36, "btn_Home.png", 53},
      {37, "btn_setUp.png", 53},        {44, "btn_sound_on.png", 54},      {45, "btn_sound_off.png", 54},
      {46, "btn_end_short.png", 54},    {47, "btn_end_short.png", 54},     {48, "btn_end_long.png", 54},
      {49, "btn_end_long.png", 54},     {50, "btn_end_long.png", 54},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalFrame(c.tag), c.frame) << "tag " << c.tag;
    eng::Node* item = findNode(board_, "button", c.tag);
    // Stops before item->parent() is read; the check above has already named the missing tag.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent()->tag(), c.menuTag) << "tag " << c.tag;
  }
  // Indicators belong to the board itself and not to a menu, so menuTag stays 0 and is not read.
  // Digit d has indicator tag 20 + d.
  const Case indicators[] = {{5, "btn_pen_select.png", 0}, {6, "btn_eraser_select.png", 0},
                             {21, "btn_num_1_select.png", 0}, {29, "btn_num_9_select.png", 0}};
  for (const Case& c : indicators) {
    auto* sprite = dynamic_cast<eng::ImageNode*>(board_->childByTag(c.tag));
    ASSERT_NE(sprite, nullptr) << "tag " << c.tag;
    EXPECT_EQ(sprite->imageName(), c.frame);
    // No tool is active on a new board, so no indicator may show yet.
    EXPECT_FALSE(sprite->visible());
    EXPECT_EQ(sprite->zOrder(), 5);
  }
}

TEST_F(HudTest, ThePadRowsLieOneAndAHalfStepsApartUnderTheSeparator) {
  // The height of the undo button is the unit for all the row distances below.
  const float padStep = findNode(board_, "button", kTagUndo)->contentSize().height;
  eng::Node* separator = nullptr;
  for (eng::Node* child : board_->children()) {
    auto* sprite = dynamic_cast<eng::ImageNode*>(child);
    // The separator is recognised by its image, because the test has no tag for it.
    if (sprite != nullptr && sprite->imageName() == "bg_separate_line.png") separator = sprite;
  }
  ASSERT_NE(separator, nullptr);
  const float separatorY = separator->position().y;
  for (int d = 1; d <= 9; ++d) {
    eng::Node* digit = findNode(board_, "button", digitButtonTag(d));
    // Digits 1 to 5 form the upper row and 6 to 9 the lower. The centres are 1.65 - 0.65 = 1
    // button height apart, so 56 units for a button 56 high.
    const float below = d <= 5 ? 0.65f : 1.65f;
    EXPECT_NEAR(digit->position().y, separatorY - below * padStep, 0.01f) << "digit " << d;
    EXPECT_FLOAT_EQ(digit->position().x, board_->m_ptNumBtn[d - 1].x) << "digit " << d;
    // The indicator must cover its button exactly, or the latched digit would look out of place.
    EXPECT_EQ(board_->childByTag(d + 20)->position(), digit->position()) << "digit " << d;
  }
  EXPECT_FLOAT_EQ(findNode(board_, "button", kTagUndo)->position().y, findNode(board_, "button", digitButtonTag(9))->position().y);
}

// A window of this many design units high, and whether the board then has room for a banner.
struct BannerShape {
  int height;
  // Centre of the redo button in design units; in these shapes it is the height less 884, as in
  // 960 - 884 = 76.
  float redoY;
  bool banner;
};

// GoogleTest calls this to print the parameter; without it a failure would show raw bytes.
void PrintTo(const BannerShape& s, std::ostream* out) { *out << "640x" << s.height; }

class BannerRoomTest : public BoardFixture, public ::testing::WithParamInterface<BannerShape> {
 protected:
  // The constructor runs before SetUp, so the height is in place by the time the fixture sets up
  // the board.
  BannerRoomTest() { pixelHeight_ = GetParam().height; }
};

// The redo button (56 high) stands at the foot of the pad; a banner takes the 100 units under it.
TEST_P(BannerRoomTest, TheBoardAsksForABannerOnlyWith100UnitsFreeUnderThePad) {
  EXPECT_FLOAT_EQ(findNode(board_, "button", kTagRedo)->position().y, GetParam().redoY);
  // The button reaches 28 below its centre. At height 1011 that leaves 127 - 28 = 99 units, one
  // too few; at 1012 it leaves 128 - 28 = 100, just enough.
  EXPECT_EQ(board_->m_bShowBanner, GetParam().banner);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, BannerRoomTest,
                         ::testing::Values(BannerShape{960, 76, false}, BannerShape{1011, 127, false},
                                           BannerShape{1012, 128, true}, BannerShape{1136, 252, true}),
                         [](const ::testing::TestParamInfo<BannerShape>& info) {
                           // Test names may hold only letters, digits and underscores, and must
                           // differ, hence Height1012 and the like.
                           return "Height" + std::to_string(info.param.height);
                         });

TEST_F(HudTest, TheClockShowsMinutesAndSecondsThenHours) {
  struct Case {
    int seconds;
    const char* text;
  };
  // The pairs sit on both sides of each change of format: 3599 is the last time without hours,
  // 3600 the first with them. 360000 is 100 hours, which must widen the field and not wrap.
  const Case cases[] = {{1, "00:01"}, {59, "00:59"}, {60, "01:00"}, {3599, "59:59"}, {3600, "01:00:00"},
                        {3661, "01:01:01"}, {360000, "100:00:00"}};
  for (const Case& c : cases) {
    // Starts one second short, because the call below adds a whole second whatever time it is
    // passed.
    board_->m_nUsedTime = c.seconds - 1;
    board_->upDateTimeAndShow(0.5f);
    EXPECT_EQ(board_->m_nUsedTime, c.seconds);
    EXPECT_EQ(board_->m_pTimeLabel->text(), c.text) << c.seconds;
  }
}

TEST_F(HudTest, TheOpenPanelStopsTheClockAndContinueResumesIt) {
  step(3.0f);
  ASSERT_EQ(board_->m_nUsedTime, 3);
  press(kTagSettings);
  EXPECT_TRUE(board_->m_pSetUpPanel->visible());
  EXPECT_TRUE(board_->m_bTouchDisable);
  EXPECT_TRUE(panelMenu()->enabled());
  EXPECT_FALSE(topMenu()->visible());
  // A full minute passes with the panel open and none of it may count.
  step(60.0f);
  EXPECT_EQ(board_->m_nUsedTime, 3);
  press(kTagContinue);
  EXPECT_FALSE(board_->m_pSetUpPanel->visible());
  EXPECT_FALSE(board_->m_bTouchDisable);
  EXPECT_FALSE(panelMenu()->enabled());
  EXPECT_TRUE(topMenu()->visible());
  step(2.0f);
  // 3 + 2 = 5: the clock goes on from where it stopped and does not catch up on the 60 seconds.
  EXPECT_EQ(board_->m_nUsedTime, 5);
  EXPECT_EQ(board_->m_pTimeLabel->text(), "00:05");
}

TEST_F(HudTest, TouchesOnTheBoardAreSwallowedWhileThePanelIsOpen) {
  press(kTagSettings);
  touchCell(4, 4);
  // -1 means that no cell is selected.
  EXPECT_EQ(board_->m_nSelectX, -1);
  press(kTagContinue);
  touchCell(4, 4);
  EXPECT_EQ(board_->m_nSelectX, 4);
}

TEST_F(HudTest, SoundOffThenOnStoresZeroThenSixTenths) {
  press(kTagSettings);
  ASSERT_TRUE(board_->m_pItemSoundOn->visible());
  // The visible button shows the present state, so pressing "on" turns the sound off. The stored
  // and the live volume must change together.
  press(kTagSoundOn);
  EXPECT_FLOAT_EQ(StoredKeys::effectVolume().read(), 0.0f);
  EXPECT_FLOAT_EQ(eng::SoundBoard::shared().volume(), 0.0f);
  EXPECT_FALSE(board_->m_pItemSoundOn->visible());
  EXPECT_TRUE(board_->m_pItemSoundOff->visible());
  // The panel has to stay open, since the opposite button is pressed next.
  EXPECT_TRUE(board_->m_pSetUpPanel->visible());
  press(kTagSoundOff);
  EXPECT_FLOAT_EQ(StoredKeys::effectVolume().read(), 0.6f);
  EXPECT_FLOAT_EQ(eng::SoundBoard::shared().volume(), 0.6f);
  EXPECT_TRUE(board_->m_pItemSoundOn->visible());
  EXPECT_FALSE(board_->m_pItemSoundOff->visible());
}

TEST_F(HudTest, ThePromptBringsTheSoundButtonsInLineWithTheVolume) {
  struct Case {
    float volume;
    bool onShown;
  };
  // 0.49 and 0.5 stand on either side of the point where the sound counts as on.
  const Case cases[] = {{0.0f, false}, {0.49f, false}, {0.5f, true}, {1.0f, true}};
  for (const Case& c : cases) {
    // Sets the volume behind the buttons' back, so only the prompt can bring them into line.
    eng::SoundBoard::shared().setVolume(c.volume);
    board_->showPromptDialog(3);
    EXPECT_EQ(board_->m_pItemSoundOn->visible(), c.onShown) << c.volume;
    EXPECT_EQ(board_->m_pItemSoundOff->visible(), !c.onShown) << c.volume;
  }
  EXPECT_EQ(board_->m_nPromptDif, 3);
  EXPECT_EQ(StoredKeys::dialogId().read(), 8);
}

TEST_F(HudTest, PanelButtonsAskTheirQuestionsUnderTheirDialogIds) {
  press(kTagSettings);
  press(kTagSave);
  EXPECT_EQ(StoredKeys::dialogId().read(), 6);
  // Saving keeps the panel open; Restart, pressed next, closes it and lets touches through again.
  EXPECT_TRUE(board_->m_pSetUpPanel->visible());
  press(kTagRestart);
  EXPECT_EQ(StoredKeys::dialogId().read(), 5);
  EXPECT_FALSE(board_->m_pSetUpPanel->visible());
  EXPECT_FALSE(board_->m_bTouchDisable);
  // Settings, Save and Restart each click once.
  EXPECT_EQ(played("sound/click.mp3"), 3);
}

TEST_F(HudTest, CheckColoursOnlyWrongPlayerDigitsRed) {
  // With 1 latched: a wrong 1 at (2,0) (its answer is 4) and the right 1 at (5,3). Neither repeats
  // a digit of its lines, so only the check can tell them apart.
  pressDigit(1);
  touchCell(2, 0);
  touchCell(5, 3);
  ASSERT_EQ(board_->m_nWriteNum[2][0], 1);
  ASSERT_EQ(board_->m_nWriteNum[5][3], 1);
  // Both digits must look alike before the check, or the colours after it would prove nothing.
  ASSERT_EQ(label(2, 0)->color(), kPlayerColour);
  ASSERT_EQ(label(5, 3)->color(), kPlayerColour);
  press(kTagSettings);
  press(kTagCheck);
  EXPECT_EQ(label(2, 0)->color(), kWrongColour);
  EXPECT_EQ(label(5, 3)->color(), kPlayerColour);
  EXPECT_EQ(label(4, 4)->color(), kPlayerColour);  // an empty cell
  // A given's label is the first child of its cell frame.
  auto* given = dynamic_cast<eng::TextNode*>(board_->m_pFrame[0][0]->children()[0].get());
  EXPECT_EQ(given->color(), kGivenColour);
  EXPECT_FALSE(board_->m_pSetUpPanel->visible());
  EXPECT_FALSE(board_->m_bTouchDisable);
  EXPECT_FALSE(board_->paused());
}

TEST_F(HudTest, HomeSlidesTheBoardAwayBehindTheMenuAndStopsTheClock) {
  const float W = windowWidth();
  press(kTagHome);
  EXPECT_TRUE(board_->m_bTouchDisable);
  EXPECT_FALSE(board_->isScheduled("upDateTimeAndShow"));
  // A look in mid-slide: the board is between its place and the right edge, and still in front at
  // z 5.
  step(0.25f);
  EXPECT_GT(board_->position().x, 0);
  EXPECT_LT(board_->position().x, W);
  EXPECT_EQ(board_->zOrder(), 5);
  // 0.6 seconds in all: the slide is over, and only then does the board drop to z 0.
  step(0.35f);
  EXPECT_FLOAT_EQ(board_->position().x, W);
  EXPECT_EQ(board_->zOrder(), 0);
  // Home leaves the menus alone; only touches on the board are off until it comes back.
  EXPECT_TRUE(menu(board_, kTagToolMenu)->enabled());
  EXPECT_TRUE(menu(board_, kTagNumberMenu)->enabled());
  EXPECT_TRUE(topMenu()->enabled());
  // This call gives the board its touches back.
  board_->showBanner();
  EXPECT_FALSE(board_->m_bTouchDisable);
}

TEST_F(HudTest, TouchDisableTakesTrueToEnableTheControls) {
  // The argument runs opposite to the flag: false sets m_bTouchDisable and switches off all four
  // menus, which Home leaves on.
  board_->touchDisable(false);
  EXPECT_TRUE(board_->m_bTouchDisable);
  EXPECT_FALSE(menu(board_, kTagToolMenu)->enabled());
  EXPECT_FALSE(menu(board_, kTagNumberMenu)->enabled());
  EXPECT_FALSE(menu(board_, kTagHistoryMenu)->enabled());
  EXPECT_FALSE(topMenu()->enabled());
  board_->touchDisable(true);
  EXPECT_FALSE(board_->m_bTouchDisable);
  EXPECT_TRUE(menu(board_, kTagToolMenu)->enabled());
  EXPECT_TRUE(menu(board_, kTagNumberMenu)->enabled());
  EXPECT_TRUE(menu(board_, kTagHistoryMenu)->enabled());
  EXPECT_TRUE(topMenu()->enabled());
}

TEST_F(HudTest, UndoAndRedoTakeNoTapWhileTheSettingsPanelOrTheResultPanelIsUp) {
  // Tapping a point, unlike pressing by tag, lets whatever lies in front take the touch. The point
  // is kept because the button does not move.
  const eng::Point2 undo = centreOf(findNode(board_, "button", kTagUndo));
  touchCell(2, 0);
  pressDigit(4);
  press(kTagSettings);
  tap(undo);
  // The written 4 is a step that undo could take back, so its staying proves that the tap was not
  // answered.
  EXPECT_EQ(label(2, 0)->text(), "4") << "behind the settings panel";
  press(kTagContinue);

  // The last blank written right: the game is won and booked.
  fillSolutionExcept({{3, 0}});
  touchCell(3, 0);
  pressDigit(6);
  // Makes sure the game really ended; otherwise the tap below would test an open board.
  ASSERT_NE(board_->childByTag(kTagResultMenu), nullptr);
  tap(undo);
  EXPECT_EQ(label(3, 0)->text(), "6") << "behind the result panel";
  EXPECT_EQ(board_->m_nWriteNum[3][0], 6);
}

TEST_F(HudTest, ThePadAnswersARealTapOnItsButton) {
  tap(centreOf(findNode(board_, "button", digitButtonTag(7))));
  EXPECT_EQ(board_->m_nToolMode, 1);
  // m_nSelectNum counts from 0, so digit 7 is held as 6.
  EXPECT_EQ(board_->m_nSelectNum, 6);
  EXPECT_EQ(played("sound/clickno.mp3"), 1);
}

}  // namespace
