// The language code the screens choose their texts by, as the host supplied it.
#include "host/tools.h"

namespace {

std::string& languageCode() {
  static std::string code = "zh";
  return code;
}

}  // namespace

std::string tools::getLanguage() { return languageCode(); }

void tools::setLanguage(const std::string& code) {
  if (!code.empty()) languageCode() = code;
}
