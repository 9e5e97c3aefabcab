// Reading puzzle text: decoding, comment and stroke lines, blocks, and the refusals with their place.
#include "logic/PuzzleText.h"

#include <cstdint>

namespace logic {

namespace {

// One line of the text after decoding: its number from 1 and its characters as code points.
struct TextLine {
  int number = 0;
  // Full-width digits are already turned into plain ones here.
  std::u32string chars;
};

// Decodes UTF-8 into code points; false at the first malformed sequence.
bool decodeUtf8(const std::string& text, std::u32string& out) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so this refuses a sequence cut off by
    // the end of the text.
    if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto f = static_cast<unsigned char>(text[i + k]);
      if ((f & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
      c = (c << 6) | (f & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// The reverse of decodeUtf8 for one character, used to quote a refused cell in its message.
std::string encodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Full-width digits read as the plain ones.
char32_t narrowed(char32_t c) { return c >= U'\uFF10' && c <= U'\uFF19' ? U'0' + (c - U'\uFF10') : c; }

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }
bool isStroke(char32_t c) { return c == U'|' || c == U'-' || c == U'+' || c == U'='; }
// A zero counts as a blank, so only 1..9 are read as digits.
bool isBlank(char32_t c) { return c == U'0' || c == U'.' || c == U'_' || c == U'x' || c == U'X' || c == U'*'; }

// The cells of a line: every character but spaces and strokes.
std::u32string cellsOf(const std::u32string& line) {
  std::u32string out;
  for (char32_t c : line) {
    if (!isSpace(c) && !isStroke(c)) out.push_back(c);
  }
  return out;
}

std::string cellName(int row, int col) { return "r" + std::to_string(row + 1) + "c" + std::to_string(col + 1); }

// Puts the 81 cells into the grid, refusing the first that is neither a digit nor a blank.
PuzzleRead fill(const std::u32string& cells) {
  PuzzleRead r;
  // Needs no more than 81 cells; both calls pass exactly that many. Cell i lies in row i / 9 and
  // column i % 9, so a bad character at i = 40 is reported as r5c5.
  for (size_t i = 0; i < cells.size(); ++i) {
    const char32_t c = cells[i];
    if (c >= U'1' && c <= U'9') {
      r.grid[i] = static_cast<std::uint8_t>(c - U'0');
      r.cells += static_cast<char>(c);
    } else if (isBlank(c)) {
      r.cells += '.';
    } else {
      r.error = cellName(static_cast<int>(i) / 9, static_cast<int>(i) % 9) + ": '" + encodeUtf8(c) + "' is not a digit";
      // The digits stored before the bad character are wiped, while r.cells keeps the cells read
      // up to it.
      r.grid = Grid{};
      return r;
    }
  }
  return r;
}

// Gives one ASCII character per cell, with '?' for anything that is neither digit nor blank, so
// each cell keeps its position.
std::string plainCells(const std::u32string& cells) {
  std::string s;
  for (char32_t c : cells) s += (c >= U'1' && c <= U'9') ? static_cast<char>(c) : isBlank(c) ? '.' : '?';
  return s;
}

PuzzleRead refused(const std::u32string& cells, std::string why) {
  PuzzleRead r;
  r.cells = plainCells(cells);
  r.error = std::move(why);
  return r;
}

std::string count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One block of lines between blank lines.
void readBlock(const std::vector<TextLine>& block, std::vector<PuzzleRead>& out) {
  std::vector<std::u32string> cells;
  // The block is never empty, as endBlock checks, and its lines each hold at least one cell;
  // front() below relies on the first of these.
  for (const TextLine& l : block) cells.push_back(cellsOf(l.chars));
  // A line of more than nine cells is a whole puzzle: each such line stands alone.
  if (cells.front().size() > 9) {
    // The first line decides for the whole block: a nine-cell line below an 81-cell one is refused
    // as a puzzle of 9 cells, while the lines around it are still read.
    for (size_t i = 0; i < block.size(); ++i) {
      if (cells[i].size() != static_cast<size_t>(kCells)) {
        out.push_back(refused(cells[i], "line " + std::to_string(block[i].number) + ": " +
                                            count(cells[i].size(), "cell", "cells") + ", a puzzle has 81"));
      } else {
        out.push_back(fill(cells[i]));
      }
    }
    return;
  }
  std::u32string all;
  for (size_t i = 0; i < block.size(); ++i) {
    const std::string where = "line " + std::to_string(block[i].number) + ": ";
    // Tested before the row's length, so a tenth line is refused as such whatever it holds. The
    // block then yields this one refusal and no grid.
    if (i == 9) {
      out.push_back(refused(all, where + "a tenth row, a puzzle has 9"));
      return;
    }
    // The first row of a wrong length refuses the whole block, and the rows after it are not
    // looked at.
    if (cells[i].size() != 9) {
      out.push_back(refused(all + cells[i], where + count(cells[i].size(), "cell", "cells") + ", a row has 9"));
      return;
    }
    all += cells[i];
  }
  // The rows present all have nine cells here, so only their number can be wrong; the block's last
  // line is given as the place.
  if (block.size() < 9) {
    out.push_back(refused(all, "line " + std::to_string(block.back().number) + ": " +
                                   count(block.size(), "row", "rows") + ", a puzzle has 9"));
    return;
  }
  out.push_back(fill(all));
}

}  // namespace

std::vector<PuzzleRead> PuzzleText::readAll(const std::string& text) {
  std::vector<PuzzleRead> out;
  std::u32string chars;
  // Malformed text yields a single refusal without a line number, as no lines have been split yet.
  if (!decodeUtf8(text, chars)) {
    PuzzleRead r;
    r.error = "the text is not UTF-8";
    out.push_back(r);
    return out;
  }
  // A byte order mark is neither space nor stroke, so if left in it would count as a cell of the
  // first line.
  if (!chars.empty() && chars.front() == U'\uFEFF') chars.erase(0, 1);

  std::vector<TextLine> lines;
  TextLine current{1, {}};
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\r' || c == U'\n') {
      // CR LF is one line break, so line numbers stay right; a lone CR or LF ends a line too.
      if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
      lines.push_back(current);
      current = TextLine{current.number + 1, {}};
    } else {
      current.chars.push_back(narrowed(c));
    }
  }
  // The last line has no break after it. When the text ends with a break this line is empty and
  // merely ends the block.
  lines.push_back(current);

  std::vector<TextLine> block;
  // Runs at each blank line and once after the last line. Several blank lines in a row find the
  // block empty and add nothing.
  auto endBlock = [&] {
    if (!block.empty()) readBlock(block, out);
    block.clear();
  };
  for (const TextLine& l : lines) {
    size_t first = 0;
    while (first < l.chars.size() && isSpace(l.chars[first])) ++first;
    if (first == l.chars.size()) {
      endBlock();
      continue;
    }
    // Skipped without ending the block, so a comment may stand between two rows of a puzzle. It
    // still counts in the line numbers.
    if (l.chars[first] == U'#') continue;
    // A line of grid strokes only draws the grid; it holds no cells and parts no puzzles.
    if (cellsOf(l.chars).empty()) continue;
    block.push_back(l);
  }
  endBlock();
  return out;
}

PuzzleRead PuzzleText::readOne(const std::string& text) {
  std::vector<PuzzleRead> all = readAll(text);
  // A lone refused puzzle is returned as well, with its own error; refused ones also count towards
  // the number below.
  if (all.size() == 1) return all.front();
  PuzzleRead r;
  r.error = all.empty() ? "no puzzle in the text" : std::to_string(all.size()) + " puzzles in the text, one was expected";
  return r;
}

// Writes a blank for any value outside 1..9. The 81 characters form a line that readOne takes back
// as a whole puzzle.
std::string PuzzleText::line(const Grid& grid) {
  std::string s;
  for (std::uint8_t d : grid) s += d >= 1 && d <= 9 ? static_cast<char>('0' + d) : '.';
  return s;
}

}  // namespace logic
