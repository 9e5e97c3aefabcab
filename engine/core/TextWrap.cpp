// Line breaking by measured width for Latin and Chinese text.
#include "engine/core/TextWrap.h"

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TextNode.h"

namespace eng {

namespace {

// The share of the width up to which added-up piece widths are trusted.
constexpr float kSureShare = 0.9f;

bool isOneOf(const std::string& glyph, std::initializer_list<const char*> list) {
  for (const char* p : list) {
    if (glyph == p) return true;
  }
  return false;
}

bool closesPhrase(const std::string& glyph) {
  return isOneOf(glyph, {"，", "。", "？", "！", "、", "：", "；", "）", "」", "』", "》", "”", "’", "…", ",", ".", "?",
                         "!", ":", ";", ")", "]", "}"});
}

bool opensPhrase(const std::string& glyph) { return isOneOf(glyph, {"（", "「", "『", "《", "“", "‘"}); }

std::size_t glyphLength(const std::string& text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return at + len > text.size() ? text.size() - at : len;
}

std::vector<std::string> glyphsOf(const std::string& text) {
  std::vector<std::string> glyphs;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = glyphLength(text, i);
    glyphs.push_back(text.substr(i, len));
    i += len;
  }
  return glyphs;
}

std::string trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// The pieces a line is never broken inside: a Latin word with the spaces after it, or one Chinese
// character with the opening punctuation before it and the closing punctuation after it.
std::vector<std::string> piecesOf(const std::string& paragraph) {
  std::vector<std::string> pieces;
  std::string piece;
  bool wide = false;    // the piece is a Chinese character
  bool ended = false;   // the piece takes nothing more but closing punctuation and spaces
  bool opened = false;  // the piece is opening punctuation waiting for its character
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
    wide = ended = opened = false;
  };
  for (const std::string& glyph : glyphsOf(paragraph)) {
    if (glyph == " ") {
      piece += glyph;
      ended = !opened;
    } else if (closesPhrase(glyph)) {
      piece += glyph;
      ended = ended || wide;
    } else if (opensPhrase(glyph)) {
      if (!opened) flush();
      piece += glyph;
      opened = true;
    } else if (glyph.size() == 1) {
      if (ended || wide) flush();
      piece += glyph;
      opened = false;
    } else {
      if (!opened) flush();
      piece += glyph;
      wide = true;
      opened = false;
    }
  }
  flush();
  return pieces;
}

// One paragraph (no breaks of its own) as lines.
void wrapParagraph(const std::string& paragraph, float maxWidth, const std::function<float(const std::string&)>& widthOf,
                   std::vector<std::string>& lines) {
  const std::size_t first = lines.size();
  std::string line;
  // The widths of the line's pieces added up: far enough from the edge, the line surely fits without
  // measuring it whole (widths add up to within a few units: kerning and rounding).
  float estimate = 0;
  auto fits = [&](const std::string& text) { return widthOf(trimmed(text)) <= maxWidth; };
  for (const std::string& piece : piecesOf(paragraph)) {
    const float width = widthOf(piece);
    if (estimate + width <= maxWidth * kSureShare || fits(line + piece)) {
      line += piece;
      estimate += width;
      continue;
    }
    if (!trimmed(line).empty()) lines.push_back(trimmed(line));
    line.clear();
    estimate = width;
    if (fits(piece)) {
      line = piece;
      continue;
    }
    // A word too long for any line: as many characters a line as fit, at least one; here even
    // punctuation may start a line, as nothing may stand outside it.
    for (const std::string& glyph : glyphsOf(piece)) {
      if (!line.empty() && !fits(line + glyph)) {
        lines.push_back(trimmed(line));
        line.clear();
      }
      line += glyph;
    }
    estimate = widthOf(line);
  }
  if (!trimmed(line).empty() || lines.size() == first) lines.push_back(trimmed(line));
}

}  // namespace

std::string wrapText(const std::string& utf8, float maxWidth, const std::function<float(const std::string&)>& measure) {
  std::map<std::string, float> widths;
  auto widthOf = [&](const std::string& text) {
    auto it = widths.find(text);
    if (it == widths.end()) it = widths.emplace(text, measure(text)).first;
    return it->second;
  };
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = utf8.find('\n', from);
    wrapParagraph(utf8.substr(from, end == std::string::npos ? std::string::npos : end - from), maxWidth, widthOf, lines);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i];
  return out;
}

std::string wrapForLabel(const std::string& utf8, const std::string& family, float size, float maxWidth) {
  const Ref<TextNode> probe(TextNode::createWithSystemFont("", family, size));
  return wrapText(utf8, maxWidth, [&probe](const std::string& text) {
    probe->setText(text);
    return probe->contentSize().width;
  });
}

}  // namespace eng
