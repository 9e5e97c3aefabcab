// The language code from the --language flag or the locale variables.
#include "LocaleLanguage.h"

#include <cstdlib>

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The C locale under any of its names: it says nothing about the player's language.
bool isPlainLocale(const std::string& locale) {
  return locale == "C" || locale == "POSIX" || startsWith(locale, "C.") || startsWith(locale, "C@");
}

}  // namespace

std::string LocaleLanguage::choose(const std::string& flag, const Lookup& lookup) {
  if (flag == "zh" || flag == "en") return flag;
  const Lookup read = lookup ? lookup : [](const char* name) -> const char* { return std::getenv(name); };
  // The order in which the C library itself picks the language of messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = read(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string locale = value;
    if (isPlainLocale(locale) || startsWith(locale, "zh")) return "zh";
    return "en";
  }
  return "zh";
}
