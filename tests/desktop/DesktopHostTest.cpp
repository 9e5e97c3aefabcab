// The desktop host answers the game's host calls with overlays that behave like the phone's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "ModalOverlay.h"
#include "QuestionDialog.h"
#include "RatingPrompt.h"
#include "engine/core/Button.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/HostMethods.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "host/MVTools.h"
#include "host/tools.h"
#include "support/EngineFixture.h"

namespace {

// These tests drive a real DesktopHost through the host-method table and then check both sides of
// the exchange: the overlays put on the stage, and the counts of answers sent back through the two
// callbacks. Each overlay is found by its tag, which equals its z constant. An answer arrives
// either as a tap on a button or through accept() and decline(), and the tests expect the same
// outcome from both routes. A step() usually runs between a call and its check, so the stage has
// moved on a frame.
class DesktopHostTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The engine fixture is set up first, so the host is created and installed with the engine
    // already in place. Both callbacks capture this, which is valid because the fixture owns the
    // host and outlives it.
    EngineFixture::SetUp();
    host_ = std::make_unique<DesktopHost>(DesktopHost::Answers{[this] { onAccepted(); }, [this] { ++rated_; }});
    host_->install();
  }
  void TearDown() override {
    // The reverse of SetUp: the host goes while the engine and its stage still exist.
    host_.reset();
    EngineFixture::TearDown();
  }

  // Calls a host method the way the game's bridge does: looked up by class path, name and signature.
  void call(const char* name) {
    // "()V" is the JNI signature of a method that takes nothing and returns nothing. Name and
    // signature must both match, so a method registered with other parameters is not found and the
    // assertion reports its name.
    auto method = eng::HostMethods::find(MVTools::kHostClassPath, name, "()V");
    ASSERT_NE(method, nullptr) << name;
    method->call();
  }
  void ask(const std::string& question) {
    auto method = eng::HostMethods::find(MVTools::kHostClassPath, "Messagedd", "(Ljava/lang/String;)V");
    ASSERT_NE(method, nullptr);
    method->call(question);
  }
  // Runs inside the host's handling of an accepted question. When askOnAccept_ is set, the next
  // question is therefore asked before that handling has finished.
  void onAccepted() {
    ++accepted_;
    if (!askOnAccept_.empty()) ask(askOnAccept_);
  }
  eng::Node* overlay(int z) const { return stage()->childByTag(z); }
  // Every label text under node, depth first.
  static void collectTexts(eng::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<eng::TextNode*>(node)) out.push_back(label->text());
    for (eng::Node* child : node->children()) collectTexts(child, out);
  }
  // Null both when nothing has the dialog's tag and when the node there is of another type, so a
  // null result means that no question is up.
  QuestionDialog* dialog() const { return dynamic_cast<QuestionDialog*>(overlay(DesktopHost::kDialogZ)); }
  // Counts the stage's direct children, because childByTag returns a single node and would hide a
  // duplicate overlay. Each comparison adds 0 or 1.
  int overlaysWithTag(int z) const {
    int n = 0;
    for (eng::Node* c : stage()->children()) n += c->tag() == z;
    return n;
  }
  // Taps the centre of the child through the fixture's touch input instead of calling its handler.
  // A failed ASSERT here leaves only this helper, so the calling test carries on with its own
  // checks.
  void tapChild(eng::Node* parent, int tag) {
    ASSERT_NE(parent, nullptr);
    eng::Node* target = parent->childByTag(tag);
    ASSERT_NE(target, nullptr) << "tag " << tag;
    tap(centreOf(target));
  }

  std::unique_ptr<DesktopHost> host_;
  int accepted_ = 0;
  int rated_ = 0;
  // Empty means that accepting asks nothing further.
  std::string askOnAccept_;
};

TEST_F(DesktopHostTest, QuestionShowsOnTopWithItsTextAndTwoButtons) {
  ask("是否确定重新开始");
  step(0.1f);
  QuestionDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->zOrder(), DesktopHost::kDialogZ);
  EXPECT_EQ(d->question(), "是否确定重新开始");
  auto* text = dynamic_cast<eng::TextNode*>(d->childByTag(QuestionDialog::kQuestionTag));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "是否确定重新开始");
  // A width above 100 units shows that the label really laid out its glyphs, beyond merely storing
  // the string.
  EXPECT_GT(text->contentSize().width, 100);
  EXPECT_NE(d->childByTag(QuestionDialog::kAcceptTag), nullptr);
  EXPECT_NE(d->childByTag(QuestionDialog::kCancelTag), nullptr);
  EXPECT_EQ(accepted_, 0);
}

TEST_F(DesktopHostTest, OnlyAcceptingTheQuestionReportsBackToTheGame) {
  struct Case {
    const char* how;
    int accepted;
  };
  // Each way of answering runs against a new question with the count back at 0, so an answer left
  // over from the previous case would show.
  const Case cases[] = {{"tap 确定", 1}, {"tap 取消", 0}, {"script accept", 1}, {"script decline", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    accepted_ = 0;
    ask("是否确定存储？");
    step(0.1f);
    std::string how = c.how;
    if (how == "tap 确定") tapChild(dialog(), QuestionDialog::kAcceptTag);
    if (how == "tap 取消") tapChild(dialog(), QuestionDialog::kCancelTag);
    if (how == "script accept") {
      EXPECT_TRUE(host_->accept());
    }
    if (how == "script decline") {
      EXPECT_TRUE(host_->decline());
    }
    step(0.1f);
    EXPECT_EQ(accepted_, c.accepted);
    EXPECT_EQ(dialog(), nullptr);
    // With the question gone, accept() returns false and the count stays as it was: one question
    // reports at most once.
    EXPECT_FALSE(host_->accept()) << "nothing left to answer";
    EXPECT_EQ(accepted_, c.accepted);
  }
}

TEST_F(DesktopHostTest, QuestionTakesEveryTouchMeantForTheGameUnderIt) {
  int pressed = 0;
  eng::Button* gameButton =
      eng::Button::create(eng::FilledRect::create(eng::Rgba{0, 255, 0, 255}, {200, 200}), nullptr,
                          [&pressed](eng::Button*) { ++pressed; });
  gameButton->setPosition(320, 480);
  stage()->addChild(eng::ButtonGroup::create({gameButton}), 5);
  step(0.1f);
  tap(320, 480);
  ASSERT_EQ(pressed, 1) << "the game's button works before the question";

  ask("这个操作将结束正在进行中的游戏，是否确定?");
  step(0.1f);
  // The first point lies on the game's button, the other two well away from it. Each gets a tap
  // and a short drag, so six gestures in all must leave pressed at 1.
  for (eng::Point2 p : {eng::Point2{320, 480}, eng::Point2{320, 900}, eng::Point2{10, 10}}) {
    tap(p);
    drag(p, {p.x + 5, p.y + 5});
  }
  EXPECT_EQ(pressed, 1);
  EXPECT_NE(dialog(), nullptr) << "taps beside the buttons leave the question up";
  EXPECT_EQ(accepted_, 0);

  ASSERT_TRUE(host_->decline());
  step(0.1f);
  tap(320, 480);
  // 2 is the tap before the question plus this one; nothing made while the question was up is
  // delivered late.
  EXPECT_EQ(pressed, 2) << "the game gets its touches back once the question is answered";
}

TEST_F(DesktopHostTest, PressThatSlidesOffAButtonDoesNotAnswer) {
  ask("是否重新开始这个游戏");
  step(0.1f);
  eng::Point2 ok = centreOf(dialog()->childByTag(QuestionDialog::kAcceptTag));
  // The press starts on the accept button and ends 300 units above it, so the release falls
  // outside the button and must not count as a click.
  drag(ok, {ok.x, ok.y + 300});
  EXPECT_EQ(accepted_, 0);
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(DesktopHostTest, SecondQuestionReplacesTheFirst) {
  ask("是否确定重新开始");
  ask("是否确定存储？");
  step(0.1f);
  // Both questions were asked without a step between them, and still only one dialog may remain.
  EXPECT_EQ(overlaysWithTag(DesktopHost::kDialogZ), 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->question(), "是否确定存储？");
  tapChild(dialog(), QuestionDialog::kAcceptTag);
  EXPECT_EQ(accepted_, 1);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DesktopHostTest, QuestionAskedWhileAnsweringStaysUp) {
  // Accepting "try a harder level?" at the highest level asks the next question straight away.
  askOnAccept_ = "恭喜您已通关最高难度！";
  ask("当前难度您已全部通关，是否挑战更高难度的题目?");
  step(0.1f);
  // The callback asks the second question while the first is still being answered. Closing the
  // first must not take the new dialog, which has the same tag, with it.
  tapChild(dialog(), QuestionDialog::kAcceptTag);
  step(0.1f);
  // Still 1: the tap that accepted the first question must not accept the second as well.
  EXPECT_EQ(accepted_, 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->question(), "恭喜您已通关最高难度！");
}

TEST_F(DesktopHostTest, RatingPromptReportsARatingOnlyForRate) {
  struct Case {
    const char* how;
    int rated;
  };
  const Case cases[] = {{"tap rate", 1}, {"tap later", 0}, {"script accept", 1}, {"script decline", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    rated_ = 0;
    call("rateWithTip");
    step(0.1f);
    eng::Node* prompt = overlay(DesktopHost::kRatingZ);
    ASSERT_NE(prompt, nullptr);
    std::string how = c.how;
    if (how == "tap rate") tapChild(prompt, RatingPrompt::kRateTag);
    if (how == "tap later") tapChild(prompt, RatingPrompt::kLaterTag);
    if (how == "script accept") {
      EXPECT_TRUE(host_->accept());
    }
    if (how == "script decline") {
      EXPECT_TRUE(host_->decline());
    }
    step(0.1f);
    EXPECT_EQ(rated_, c.rated);
    EXPECT_EQ(overlay(DesktopHost::kRatingZ), nullptr);
  }
}

TEST_F(DesktopHostTest, TopmostOverlayIsAnsweredFirst) {
  call("rateWithTip");
  ask("是否确定重新开始");
  step(0.1f);
  // One accept() answers one overlay. The question takes it, and the prompt stays up with rated_
  // at 0.
  EXPECT_TRUE(host_->accept());
  EXPECT_EQ(accepted_, 1);
  EXPECT_EQ(rated_, 0);
  ASSERT_NE(overlay(DesktopHost::kRatingZ), nullptr);
  // The prompt below takes touches again now that it is on top.
  tapChild(overlay(DesktopHost::kRatingZ), RatingPrompt::kRateTag);
  EXPECT_EQ(rated_, 1);
}

TEST_F(DesktopHostTest, InterstitialCoversTheScreenUntilATap) {
  call("ShowInterstitial");
  step(0.1f);
  eng::Node* card = overlay(DesktopHost::kInterstitialZ);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->contentSize(), eng::Engine::get().windowSize());
  tap(100, 100);
  step(0.1f);
  EXPECT_EQ(overlay(DesktopHost::kInterstitialZ), nullptr);
}

TEST_F(DesktopHostTest, BannerSpansTheHundredUnitsBelowTheDesignAreaWhileShown) {
  // Showing the banner twice must leave one banner, which a single hide then removes.
  call("showBannerAd");
  call("showBannerAd");
  step(0.1f);
  EXPECT_EQ(overlaysWithTag(DesktopHost::kBannerZ), 1);
  eng::Node* banner = overlay(DesktopHost::kBannerZ);
  ASSERT_NE(banner, nullptr);
  // The banner's own rectangle is mapped to stage coordinates. The y range from -100 to 0 puts it
  // wholly below the design area, whose bottom edge is 0, so it covers none of the game.
  eng::Rect world = banner->worldTransform().applyRect({{0, 0}, banner->contentSize()});
  EXPECT_EQ(world, (eng::Rect{{0, -100}, {eng::Engine::get().windowSize().width, 100}}));
  EXPECT_EQ(host_->topModal(), nullptr) << "the banner is not modal";
  call("hideBannerAd");
  step(0.1f);
  EXPECT_EQ(overlay(DesktopHost::kBannerZ), nullptr);
}

TEST_F(DesktopHostTest, StoreNoticeIsLoggedAndFadesAwayAfterTwoSeconds) {
  call("openApplicationMarket");
  EXPECT_TRUE(logged("host: openApplicationMarket (no store on the desktop)"));
  // At 1.9 seconds the notice must still be there; at 1.9 + 0.6 = 2.5 it must be gone, which
  // leaves half a second for the fade.
  step(1.9f);
  EXPECT_NE(overlay(DesktopHost::kNoticeZ), nullptr);
  step(0.6f);
  EXPECT_EQ(overlay(DesktopHost::kNoticeZ), nullptr);
}

TEST_F(DesktopHostTest, ExitGameAsksThePlayerAndOnlyYesQuits) {
  call("exitGame");
  step(0.1f);
  auto* question = dynamic_cast<QuestionDialog*>(overlay(DesktopHost::kDialogZ));
  ASSERT_NE(question, nullptr) << "the host quit without asking";
  EXPECT_EQ(question->question(), "退出游戏？进行中的游戏会保留。");
  EXPECT_FALSE(eng::Engine::get().quitRequested());
  // No is tried before Yes, because the quit flag can only be checked as unset while nothing has
  // requested a quit.
  ASSERT_TRUE(host_->decline());
  step(0.1f);
  EXPECT_EQ(overlay(DesktopHost::kDialogZ), nullptr);
  EXPECT_FALSE(eng::Engine::get().quitRequested()) << "No quit the game";

  tools::setLanguage("en");
  // The language outlives a single test, so a destructor puts it back; it runs even when a failed
  // ASSERT returns early.
  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  call("exitGame");
  step(0.1f);
  question = dynamic_cast<QuestionDialog*>(overlay(DesktopHost::kDialogZ));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->question(), "Quit the game? Your game in progress is kept.");
  ASSERT_TRUE(host_->accept());
  step(0.1f);
  EXPECT_TRUE(eng::Engine::get().quitRequested());
}

TEST_F(DesktopHostTest, LongQuestionsBreakIntoLinesThatFitTheCardInBothLanguages) {
  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  struct Case {
    const char* language;
    const char* question;
  };
  // The third question starts with spaces that must not survive as indentation. The fourth has a
  // word wider than the card, so breaking at spaces alone would not make it fit.
  const Case cases[] = {
      {"zh", "您有一个进行中的数独，开始新一个将会结束目前的数独。"},
      {"zh", "这个操作将结束正在进行中的游戏，是否确定?"},
      {"en", "    Load the game will end the one in progress. Are you sure?"},
      {"en", "A verylongwordthatneverendsandcannotfitonanyonelineofthecard at all?"},
  };
  for (const Case& c : cases) {
    tools::setLanguage(c.language);
    ask(c.question);
    step(0.1f);
    ASSERT_NE(dialog(), nullptr) << c.question;
    auto* text = dynamic_cast<eng::TextNode*>(dialog()->childByTag(QuestionDialog::kQuestionTag));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find('\n'), std::string::npos) << "one line: " << text->text();
    // Each line as the label draws it.
    std::size_t from = 0;
    // Walks the text line by line. For "ab\ncd" the first pass finds end = 2 and takes "ab", then
    // from becomes 3; the second finds no break, takes "cd" and stops.
    for (;;) {
      const std::size_t end = text->text().find('\n', from);
      const std::string line = text->text().substr(from, end == std::string::npos ? std::string::npos : end - from);
      // A throwaway label at the dialog's text size measures the line, so the limit is checked
      // against drawn width and not a character count.
      eng::TextNode* probe = eng::TextNode::createWithSystemFont(line, "", QuestionDialog::kTextSize);
      EXPECT_LE(probe->contentSize().width, QuestionDialog::kTextWidth) << line;
      EXPECT_NE(line.front(), ' ') << "indentation kept: " << line;
      if (end == std::string::npos) break;
      from = end + 1;
    }
    dialog()->answer(false);
  }
}

TEST_F(DesktopHostTest, OverlaysSpeakTheGamesLanguage) {
  tools::setLanguage("en");
  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  ask("Save this game?");
  call("rateWithTip");
  step(0.1f);
  std::vector<std::string> texts;
  // Both overlays are up at once and their texts are pooled, so the checks below hold for the two
  // together.
  for (int z : {DesktopHost::kDialogZ, DesktopHost::kRatingZ}) {
    eng::Node* node = overlay(z);
    ASSERT_NE(node, nullptr);
    collectTexts(node, texts);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Yes"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Enjoying this Sudoku?\nPlease rate it!"), texts.end());
  for (const std::string& t : texts) {
    // Common Chinese characters, U+4E00 to U+9FFF, start with a byte from E4 to E9 in UTF-8; 是,
    // for example, is E6 98 AF. ASCII and continuation bytes lie below that range. The loop
    // variable is unsigned because a signed char would hold E6 as -26 and never match.
    for (unsigned char c : t) EXPECT_FALSE(c >= 0xE4 && c <= 0xE9) << "Chinese in \"" << t << "\"";
  }
}

TEST_F(DesktopHostTest, RatingPromptAndKeyCardSpeakTheGamesLanguage) {
  struct Case {
    const char* language;
    const char* later;
    const char* rate;
    const char* keyCardStart;
  };
  const Case cases[] = {{"zh", "以后再说", "去评分", "按键"}, {"en", "Later", "Rate", "Keys"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    tools::setLanguage(c.language);
    // Declared inside the loop, so the language returns to Chinese after each case, before the
    // next one sets its own.
    struct BackToChinese {
      ~BackToChinese() { tools::setLanguage("zh"); }
    } restore;
    call("rateWithTip");
    ASSERT_TRUE(host_->showKeyCard());
    step(0.1f);
    auto* prompt = dynamic_cast<RatingPrompt*>(overlay(DesktopHost::kRatingZ));
    ASSERT_NE(prompt, nullptr);
    std::vector<std::string> later, rate;
    // The caption sits somewhere under the tagged button node, so the search goes through the
    // button's whole subtree.
    collectTexts(prompt->childByTag(RatingPrompt::kLaterTag), later);
    collectTexts(prompt->childByTag(RatingPrompt::kRateTag), rate);
    EXPECT_NE(std::find(later.begin(), later.end(), c.later), later.end());
    EXPECT_NE(std::find(rate.begin(), rate.end(), c.rate), rate.end());
    std::vector<std::string> card;
    ASSERT_NE(overlay(DesktopHost::kKeyCardZ), nullptr);
    collectTexts(overlay(DesktopHost::kKeyCardZ), card);
    ASSERT_EQ(card.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(card[0].rfind(c.keyCardStart, 0), 0u) << card[0];
    EXPECT_NE(card[0].find("Ctrl+Q"), std::string::npos) << card[0];
    // Escape answers the topmost overlay: the card closes first, then the prompt.
    ASSERT_TRUE(host_->decline());
    step(0.1f);
    EXPECT_EQ(overlay(DesktopHost::kKeyCardZ), nullptr);
    EXPECT_NE(overlay(DesktopHost::kRatingZ), nullptr);
    // Closes the prompt too, so the next language starts with neither overlay on the stage.
    ASSERT_TRUE(host_->decline());
    step(0.1f);
  }
}

}  // namespace
