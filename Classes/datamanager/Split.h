// Splits stored texts (puzzle lines, saved lines, id lists) into numbers.
#pragma once

#include <string>
#include <vector>

// Splits text at every separator and converts each field as atoi does; an empty field gives 0 and
// the result is never empty (an empty text gives the single number 0).
std::vector<int> split(std::string text, std::string separator);
