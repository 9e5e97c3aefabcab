// The puzzle texts people paste and what the reader makes of them: one table that the reader's own
// tests and the explainer's tests both run, so the game and the command read alike.
#pragma once

#include <string>
#include <vector>

namespace logic {

// What one puzzle of a text reads as: its 81 cells ('.' blank), or the refusal.
struct ExpectedRead {
  std::string cells;
  std::string error;
};

struct PuzzleTextCase {
  const char* name;
  std::string text;
  std::vector<ExpectedRead> reads;
};

// A puzzle with one solution, as the tables write it.
inline const std::string kTablePuzzle =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
inline const std::string kTableSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// kTablePuzzle as nine lines, each row's cells joined by sep and the lines by end.
inline std::string tableRows(const std::string& sep, const std::string& end) {
  std::string out;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) out += (c ? sep : "") + kTablePuzzle.substr(r * 9 + c, 1);
    out += end;
  }
  return out;
}

// kTablePuzzle as a drawn grid: bars between the boxes' columns and a ruled line between their rows.
inline std::string tableDrawnGrid(const std::string& rule) {
  std::string out;
  for (int r = 0; r < 9; ++r) {
    if (r == 3 || r == 6) out += rule + "\n";
    for (int c = 0; c < 9; ++c) out += std::string(c == 3 || c == 6 ? " | " : " ") + kTablePuzzle[r * 9 + c];
    out += "\n";
  }
  return out;
}

inline std::string replaced(std::string s, char from, const std::string& to) {
  std::string out;
  for (char c : s) out += c == from ? to : std::string(1, c);
  return out;
}

inline const std::vector<PuzzleTextCase>& puzzleTextCases() {
  const std::string p = kTablePuzzle;
  // The first row's '5' as a full-width digit.
  const std::string fullWidthFive = "\xEF\xBC\x95";
  static const std::vector<PuzzleTextCase> cases = {
      {"OneLineWithDots", p, {{p, ""}}},
      {"OneLineWithZeros", replaced(p, '.', "0") + "\n", {{p, ""}}},
      {"UnderscoresCrossesAndStarsAreBlanks",
       replaced(p.substr(0, 27), '.', "_") + replaced(p.substr(27, 27), '.', "x") + replaced(p.substr(54), '.', "*"),
       {{p, ""}}},
      {"NineLinesOfNine", tableRows("", "\n"), {{p, ""}}},
      {"DigitsApart", tableRows(" ", "\n"), {{p, ""}}},
      {"AllEightyOneApartOnOneLine", tableRows(" ", " "), {{p, ""}}},
      {"DrawnGridWithDashesAndPluses", tableDrawnGrid("-------+-------+-------"), {{p, ""}}},
      {"DrawnGridWithEquals", tableDrawnGrid("=======|=======|======="), {{p, ""}}},
      {"CommentsAreSkipped", "# from the paper\n" + tableRows("", "\n") + "# the end\n", {{p, ""}}},
      {"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF" + tableRows("", "\r\n"), {{p, ""}}},
      {"FullWidthDigits", fullWidthFive + p.substr(1), {{p, ""}}},
      {"PuzzlesApartByBlankLines", tableRows("", "\n") + "\n  \n" + p + "\n", {{p, ""}, {p, ""}}},
      {"OnePuzzlePerLine", p + "\n" + replaced(p, '.', "0") + "\n" + p, {{p, ""}, {p, ""}, {p, ""}}},
      {"RowOfTenCells", tableRows("", "\n").insert(20, "1"), {{"", "line 3: 10 cells, a row has 9"}}},
      {"EightRows", tableRows("", "\n").substr(0, 80), {{"", "line 8: 8 rows, a puzzle has 9"}}},
      {"TenthRow", tableRows("", "\n") + "123456789\n", {{"", "line 10: a tenth row, a puzzle has 9"}}},
      {"ShortLine", p.substr(0, 80), {{"", "line 1: 80 cells, a puzzle has 81"}}},
      // Counted in characters: a full-width digit is one cell, not three bytes.
      {"LengthInCharacters", fullWidthFive + p.substr(2), {{"", "line 1: 80 cells, a puzzle has 81"}}},
      {"LetterInACell", p.substr(0, 40) + "a" + p.substr(41), {{"", "r5c5: 'a' is not a digit"}}},
      {"ChineseCharacterInACell", "\xE4\xB8\x80" + p.substr(1), {{"", "r1c1: '\xE4\xB8\x80' is not a digit"}}},
      // A bad line among puzzles one per line is refused alone; its neighbours still read.
      {"BadLineAmongGoodOnes", p + "\n" + p.substr(0, 79) + "\n" + p, {{p, ""}, {"", "line 2: 79 cells, a puzzle has 81"}, {p, ""}}},
      {"NotUtf8", "\xFF" + p.substr(1), {{"", "the text is not UTF-8"}}},
      {"NothingButComments", "# nothing here\n\n", {}},
  };
  return cases;
}

}  // namespace logic
