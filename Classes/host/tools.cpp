// The language code the screens choose their texts by.
#include "host/tools.h"

std::string tools::getLanguage() { return "zh"; }
