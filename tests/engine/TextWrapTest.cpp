// Line breaking by measured width: where Latin and Chinese texts break, what never starts or ends a
// line, and that no line is ever wider than asked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/TextWrap.h"

namespace {

// Every glyph is ten units wide.
float tenAGlyph(const std::string& s) {
  float n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 10 : 0;
  return n;
}

struct Case {
  const char* text;
  float width;
  const char* expected;
};

TEST(TextWrap, LinesBreakBetweenWordsOrCharactersAndNeverBeforeClosingPunctuation) {
  const Case cases[] = {
      {"In box 1, the 8 can only go in r1c1.", 120, "In box 1,\nthe 8 can\nonly go in\nr1c1."},
      {"在第1宫中，8 只能填在 r1c1。", 60, "在第1宫中，\n8 只能填在\nr1c1。"},
      {"一二三四五六，七", 60, "一二三四五\n六，七"},
      {"您有一个进行中的数独，开始新一个将会结束目前的数独。", 150, "您有一个进行中的数独，开始新一\n个将会结束目前的数独。"},
      // A Latin mark after Chinese closes the phrase as the Chinese one does.
      {"这个操作将结束正在进行中的游戏，是否确定?", 150, "这个操作将结束正在进行中的游\n戏，是否确定?"},
      {"是否确定存储？", 60, "是否确定存\n储？"},
      // Opening punctuation stays with what it opens.
      {"一二三四（五）", 50, "一二三四\n（五）"},
      // Candidates in braces are one word.
      {"r1c1 holds {2,8} only", 100, "r1c1 holds\n{2,8} only"},
      {"one\ntwo", 200, "one\ntwo"},
      {"one\n\ntwo", 200, "one\n\ntwo"},
      {"    Load the game will end the one in progress. Are you sure?", 280,
       "Load the game will end the\none in progress. Are you\nsure?"},
      {"Save this game?", 280, "Save this game?"},
      {"   ", 50, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::wrapText(c.text, c.width, tenAGlyph), c.expected) << c.text;
}

TEST(TextWrap, AWordWiderThanTheLineIsBrokenBetweenItsCharacters) {
  const Case cases[] = {
      {"r1c1 r2c2r3c3r4c4 r5c5", 60, "r1c1\nr2c2r3\nc3r4c4\nr5c5"},
      {"a verylongwordindeed b", 50, "a\nveryl\nongwo\nrdind\need b"},
      {"abcde", 20, "ab\ncd\ne"},
      // One glyph wider than the line still gets a line: nothing can be done for it.
      {"ab", 5, "a\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::wrapText(c.text, c.width, tenAGlyph), c.expected) << c.text;
}

TEST(TextWrap, NoLineIsWiderThanAskedWhateverTheWidths) {
  // Widths that do not add up: a line measures a little more than its pieces, as kerning and
  // rounding to whole pixels can make it, or less.
  auto measure = [](const std::string& s) {
    const float w = tenAGlyph(s);
    return w * (1 + w / 10000);
  };
  auto less = [](const std::string& s) { return tenAGlyph(s) * 1.07f + 3; };
  const char* const texts[] = {
      "If r1c6 is not 4, then r1c6 is 3, so r2c7 is not 3, so r2c7 is 9; so r5c7 is 1 or r6c1 is 4.",
      "如果 r1c6 不是 4，那么 r1c6 是 3，所以 r2c7 不是 3，所以 r2c7 是 9；所以 r5c7 是 1 或 r6c1 是 4。",
      "(r1c2=r3c4)-(r5c6=r7c8)-(r9c1=r2c3)-(r4c5=r6c7)",
  };
  for (const char* text : texts) {
    for (float width : {80.0f, 140.0f, 333.0f}) {
      for (const auto& m : {std::function<float(const std::string&)>(measure), std::function<float(const std::string&)>(less)}) {
        const std::string wrapped = eng::wrapText(text, width, m);
        std::size_t from = 0;
        for (;;) {
          const std::size_t end = wrapped.find('\n', from);
          const std::string line = wrapped.substr(from, end == std::string::npos ? std::string::npos : end - from);
          EXPECT_LE(m(line), width) << "\"" << line << "\" of " << text;
          if (end == std::string::npos) break;
          from = end + 1;
        }
      }
    }
  }
}

}  // namespace
