// The text splitter for puzzle lines, saved lines and id lists.
#include "datamanager/Split.h"

#include <cstdlib>

std::vector<int> split(std::string text, std::string separator) {
  std::vector<int> out;
  // An empty separator would never advance; the whole text is then one field.
  if (separator.empty()) {
    out.push_back(std::atoi(text.c_str()));
    return out;
  }
  // The appended separator closes the last field, so a trailing separator yields a final 0 and an
  // empty text yields the single number 0.
  text += separator;
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    const std::size_t p = text.find(separator, i);
    if (p == std::string::npos) break;
    out.push_back(std::atoi(text.substr(i, p - i).c_str()));
    i = p + separator.size();
  }
  return out;
}
