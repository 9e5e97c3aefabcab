// Working out the hint from the board's grids: the wrong-digit check first, then the logic library's
// steps to the next placement, turned into board coordinates and the current language.
#include "board/HintPlan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "board/BoardRules.h"
#include "logic/Explainer.h"
#include "logic/Technique.h"

namespace {

bool isDigit(int v) { return v >= 1 && v <= 9; }

// The library names a cell by row and column, the board by x and y, so the column comes first
// here.
HintPlan::Mark boardMark(const logic::Mark& m) { return HintPlan::Mark{m.col, m.row, m.digit}; }

std::vector<HintPlan::Mark> boardMarks(const std::vector<logic::Mark>& marks) {
  std::vector<HintPlan::Mark> out;
  out.reserve(marks.size());
  for (const logic::Mark& m : marks) out.push_back(boardMark(m));
  return out;
}

// The title of step `index` of `count`: the technique, and where it stands when there are several.
std::string stepTitle(const logic::Step& step, std::size_t index, std::size_t count, bool chinese) {
  std::string title = chinese ? logic::techniqueNameZh(step.technique) : logic::techniqueName(step.technique);
  // With three steps the second title ends in "2/3"; a lone step gets no counter.
  if (count > 1) title += "  " + std::to_string(index + 1) + "/" + std::to_string(count);
  return title;
}

// Whether house (0..8 rows, 9..17 columns, 18..26 boxes) holds the board cell.
bool houseHolds(int house, const myPoint& c) {
  if (house < 9) return c.y == house;
  if (house < 18) return c.x == house - 9;
  // Boxes count left to right, then down: x = 4, y = 7 gives 1 + 2 * 3 = 7, which is house 25.
  return c.x / 3 + (c.y / 3) * 3 == house - 18;
}

// "a hidden single", "an X-Wing", "pointing": the English name as the end of a sentence. Names
// written in capitals keep them and are read letter by letter.
std::string withArticle(const std::string& name) {
  if (name.empty()) return name;
  static const char* const kUncounted[] = {"Pointing", "Claiming", "Simple colouring", "Trial"};
  // A second character that is not a lowercase letter marks a name in capitals, so the hyphen of
  // "X-Wing" counts as well as the Y of "XY-Wing".
  const bool capitals = name.size() > 1 && !std::islower(static_cast<unsigned char>(name[1]));
  std::string phrase = name;
  if (!capitals) phrase[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(phrase[0])));
  for (const char* uncounted : kUncounted) {
    if (name == uncounted) return phrase;
  }
  const char first = phrase[0];
  // For capitals the test is whether the letter's spoken name starts with a vowel sound, as X
  // does. Otherwise the first letter decides, except that a word starting with "uni" takes "a", as
  // in "a unique rectangle".
  const bool vowelSound = capitals ? std::string("AEFHILMNORSX").find(first) != std::string::npos
                                   : std::string("aeio").find(first) != std::string::npos ||
                                         (first == 'u' && phrase.compare(0, 3, "uni") != 0);
  return (vowelSound ? "an " : "a ") + phrase;
}

std::string houseWords(int house, bool chinese) {
  // House 13 gives 13 % 9 + 1 = 5 and kind 13 / 9 = 1, so "column 5".
  const std::string number = std::to_string(house % 9 + 1);
  if (chinese) {
    static const char* const kKinds[] = {" 行", " 列", " 宫"};
    return "第 " + number + kKinds[house / 9];
  }
  static const char* const kKinds[] = {"row ", "column ", "box "};
  return kKinds[house / 9] + number;
}

}  // namespace

std::vector<int> HintPlan::nudgeHouses(const std::vector<myPoint>& cells, bool linesFirst) {
  if (cells.empty()) return {};
  const myPoint& first = cells.front();
  const bool oneCell = std::all_of(cells.begin(), cells.end(), [&first](const myPoint& c) { return c == first; });
  // Row, column and box of the cell in house numbers: x = 4, y = 7 gives 7, 13 and 25.
  if (oneCell) return {first.y, 9 + first.x, 18 + first.x / 3 + (first.y / 3) * 3};
  std::vector<int> order;
  // The order settles ties, since a later house must hold strictly more cells to win. Without
  // linesFirst the shift by 18 puts boxes 18..26 first, then rows, then columns. For cells (0,0)
  // and (1,0) that picks box 18, while linesFirst picks row 0.
  for (int h = 0; h < 27; ++h) order.push_back(linesFirst ? h : (h + 18) % 27);
  // The fewest houses, greedily: each time the one that holds most of the cells not yet held.
  std::vector<myPoint> left = cells;
  std::vector<int> houses;
  // The cells must lie on the board: each then has a row, column and box, so every pass finds a
  // house and removes at least one cell from left.
  while (!left.empty() && houses.size() < 3) {
    int best = -1;
    long bestCount = 0;
    for (int h : order) {
      const long n = std::count_if(left.begin(), left.end(), [h](const myPoint& c) { return houseHolds(h, c); });
      if (n > bestCount) {
        best = h;
        bestCount = n;
      }
    }
    houses.push_back(best);
    left.erase(std::remove_if(left.begin(), left.end(), [best](const myPoint& c) { return houseHolds(best, c); }),
               left.end());
  }
  // A partial cover would point at only some of the pattern, so it is given up whole; forBoard
  // then keeps the cells themselves lit.
  if (!left.empty()) return {};
  return houses;
}

std::string HintPlan::nudgeText(const std::vector<int>& houses, const std::string& technique, bool chinese) {
  std::string where;
  for (std::size_t i = 0; i < houses.size(); ++i) {
    // The last house is joined by "and", earlier ones by commas: "row 1, row 4 and box 9".
    if (i > 0) where += i + 1 == houses.size() ? (chinese ? "和" : " and ") : (chinese ? "、" : ", ");
    where += houseWords(houses[i], chinese);
  }
  if (chinese) return "看" + (houses.empty() ? std::string("亮起的格子") : where) + "：" + technique + "。";
  return "Look at " + (houses.empty() ? std::string("the lit cells") : where) + ": " + withArticle(technique) + ".";
}

logic::Grid HintPlan::toLogicGrid(const int givens[9][9], const int writes[9][9]) {
  logic::Grid grid{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) grid[y * 9 + x] = static_cast<std::uint8_t>(BoardRules::shownDigit(givens, writes, x, y));
  }
  return grid;
}

HintPlan HintPlan::forBoard(const int givens[9][9], const int writes[9][9], const int answers[9][9],
                            const std::vector<Mark>& known, bool chinese) {
  HintPlan plan;
  // Row by row from the top-left, the order in which the cells are named.
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      // Givens and empty cells are passed over. The first wrong digit ends the search, so the
      // steps below are worked out only when every digit the player wrote matches answers.
      if (givens[x][y] != 0 || !isDigit(writes[x][y]) || writes[x][y] == answers[x][y]) continue;
      char cell[16];
      std::snprintf(cell, sizeof cell, "r%dc%d", y + 1, x + 1);
      const std::string digit = std::to_string(writes[x][y]);
      Page page;
      page.cells.push_back(myPoint{x, y});
      page.title = chinese ? "错误的数字" : "Wrong digit";
      page.text = chinese ? std::string(cell) + " 的 " + digit + " 不对。"
                          : "The " + digit + " in " + cell + " is not right.";
      // plan.digit keeps its default 0, which marks the target as a cell to erase.
      plan.kind = Kind::WrongDigit;
      plan.pages.push_back(std::move(page));
      plan.target = myPoint{x, y};
      return plan;
    }
  }

  std::vector<logic::Mark> knownMarks;
  // The library's mark takes the row before the column, so y goes first; boardMark makes the
  // opposite swap on the way back.
  for (const Mark& m : known) knownMarks.push_back(logic::Mark{m.y, m.x, m.digit});
  std::vector<logic::Step> steps = logic::stepsToNextPlacement(toLogicGrid(givens, writes), knownMarks);
  // Known marks that leave no way on cannot be right; the position alone still has its steps.
  if (steps.empty() && !knownMarks.empty()) steps = logic::stepsToNextPlacement(toLogicGrid(givens, writes));
  // The last step must place a digit, because the target below is read from its first placement.
  // Otherwise the plan keeps Kind::None and its single page.
  if (steps.empty() || steps.back().placements.empty()) {
    Page page;
    page.title = chinese ? "提示" : "Hint";
    page.text = chinese ? "这个局面找不到下一步。" : "No next step can be found from here.";
    plan.pages.push_back(std::move(page));
    return plan;
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const logic::Step& step = steps[i];
    Page page;
    for (const logic::Cell& c : step.cells) page.cells.push_back(myPoint{c.col, c.row});
    page.title = stepTitle(step, i, steps.size(), chinese);

    // Copied while page holds only the cells and the title, so the nudge carries none of the
    // candidates, removals or placements filled in below. Moving this copy further down would give
    // the step away.
    Page nudge = page;
    nudge.stage = Stage::Nudge;
    nudge.houses = nudgeHouses(page.cells, step.technique == logic::Technique::Claiming);
    // Lit houses replace the pattern's cells. With no houses the cells stay, as nudgeText then
    // speaks of the lit cells.
    if (!nudge.houses.empty()) nudge.cells.clear();
    nudge.text = nudgeText(nudge.houses,
                           chinese ? logic::techniqueNameZh(step.technique) : logic::techniqueName(step.technique),
                           chinese);
    plan.pages.push_back(std::move(nudge));

    page.pattern = boardMarks(step.pattern);
    page.eliminations = boardMarks(step.eliminations);
    page.placements = boardMarks(step.placements);
    page.text = chinese ? step.textZh : step.textEn;
    page.links = chinese ? step.linksZh : step.linksEn;
    plan.pages.push_back(std::move(page));
  }
  // The last page pushed is the last step's pattern page, and the check on steps.back() above
  // ensures it has a placement. If it places several digits, only the first becomes the target.
  const Mark& placed = plan.pages.back().placements.front();
  plan.kind = Kind::Steps;
  plan.target = myPoint{placed.x, placed.y};
  plan.digit = placed.digit;
  return plan;
}
