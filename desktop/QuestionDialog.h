// The host's question dialog: the game's question with 确定 and 取消.
#pragma once

#include <functional>
#include <string>

#include "ModalOverlay.h"

// A modal card showing a question in the system font (which covers Chinese), with an accept button
// "确定" (tag kAcceptTag) and a cancel button "取消" (tag kCancelTag); "Yes" and "No" when the
// game's language is not Chinese.
class QuestionDialog : public ModalOverlay {
 public:
  static constexpr int kAcceptTag = 1;
  static constexpr int kCancelTag = 2;
  static constexpr int kQuestionTag = 3;

  // A dialog that runs accepted or declined once, after it has left the stage; never null.
  [[nodiscard]] static QuestionDialog* create(const std::string& question, std::function<void()> accepted,
                                std::function<void()> declined);
  bool init(const std::string& question, std::function<void()> accepted, std::function<void()> declined);
  const std::string& question() const { return question_; }
  bool answer(bool accept) override;
  const char* kind() const override { return "dialog"; }
  void describe(eng::DumpWriter& out) const override;

  // The widest a line of the question may be, in design units: the card less a margin each side.
  static constexpr float kTextWidth = 480;
  static constexpr float kTextSize = 30;

 protected:
  void build(eng::Extent screen) override;

 private:
  std::string question_;
  std::function<void()> accepted_;
  std::function<void()> declined_;
};
