// Breaking a text into lines that fit a width, the one rule every card and dialog of the game uses.
#pragma once

#include <functional>
#include <string>

namespace eng {

// utf8 with line breaks put so that no line is wider than maxWidth as measure(line) gives widths:
// between words of Latin text, between characters of Chinese text, never before closing punctuation
// (Chinese or Latin) nor after opening Chinese punctuation. The text's own breaks are kept; spaces
// at the start and end of a line are dropped; a word wider than maxWidth alone is broken between its
// characters (a single character wider than maxWidth still gets a line of its own).
std::string wrapText(const std::string& utf8, float maxWidth, const std::function<float(const std::string&)>& measure);

// wrapText with widths measured as a label of this system font family and size draws the text.
std::string wrapForLabel(const std::string& utf8, const std::string& family, float size, float maxWidth);

}  // namespace eng
