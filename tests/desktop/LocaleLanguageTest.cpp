// The desktop's language follows the --language flag, else the locale variables in the C
// library's order, else Chinese as the game ships.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LocaleLanguage.h"

namespace {

// Gives LocaleLanguage::choose a flag and a made-up environment, and checks the language code it
// returns. Each row of kCases becomes a test of its own, and a lookup function reads the row's map
// in place of the real environment, so the machine's locale has no influence.
struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string flag;
  std::string language;
};

// Without this, googletest would print the parameter as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

// Names become test names, so they must be unique and free of spaces. LC_ALL set to C decides for
// zh although LANG is English, while an empty LC_ALL is passed over.
const LocaleCase kCases[] = {
    {"NothingSet", {}, "", "zh"},
    {"ChineseLang", {{"LANG", "zh_CN.UTF-8"}}, "", "zh"},
    {"TaiwanLang", {{"LANG", "zh_TW"}}, "", "zh"},
    {"EnglishLang", {{"LANG", "en_US.UTF-8"}}, "", "en"},
    {"GermanLangGetsEnglish", {{"LANG", "de_DE.UTF-8"}}, "", "en"},
    {"PlainC", {{"LANG", "C"}}, "", "zh"},
    {"CUtf8", {{"LANG", "C.UTF-8"}}, "", "zh"},
    {"Posix", {{"LANG", "POSIX"}}, "", "zh"},
    {"MessagesBeforeLang", {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "", "en"},
    {"AllBeforeMessages", {{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "en_US"}}, "", "zh"},
    {"AllSetToCWinsOverLang", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, "", "zh"},
    {"EmptyVariableIsNotSet", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US.UTF-8"}}, "", "en"},
    {"FlagOverridesEnglishLocale", {{"LANG", "en_US.UTF-8"}}, "zh", "zh"},
    {"FlagOverridesChineseLocale", {{"LC_ALL", "zh_CN.UTF-8"}}, "en", "en"},
};

class LocaleLanguageChoice : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguageChoice, PicksTheLanguageTheDesktopSpeaks) {
  const LocaleCase& c = GetParam();
  // Answers as getenv does: null for a missing variable, an empty string for one set to nothing.
  auto lookup = [&c](const char* name) -> const char* {
    auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(LocaleLanguage::choose(c.flag, lookup), c.language);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleLanguageChoice, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
