// Working out the hint from the board's grids: the wrong-digit check first, then the logic library's
// steps to the next placement, turned into board coordinates and the current language.
#include "board/HintPlan.h"

#include <cstdio>

#include "board/BoardRules.h"
#include "logic/Explainer.h"
#include "logic/Technique.h"

namespace {

bool isDigit(int v) { return v >= 1 && v <= 9; }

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
  if (count > 1) title += "  " + std::to_string(index + 1) + "/" + std::to_string(count);
  return title;
}

}  // namespace

logic::Grid HintPlan::toLogicGrid(const int givens[9][9], const int writes[9][9]) {
  logic::Grid grid{};
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) grid[y * 9 + x] = static_cast<std::uint8_t>(BoardRules::shownDigit(givens, writes, x, y));
  }
  return grid;
}

HintPlan HintPlan::forBoard(const int givens[9][9], const int writes[9][9], const int answers[9][9], bool chinese) {
  HintPlan plan;
  // Row by row from the top-left, the order in which the cells are named.
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (givens[x][y] != 0 || !isDigit(writes[x][y]) || writes[x][y] == answers[x][y]) continue;
      char cell[16];
      std::snprintf(cell, sizeof cell, "r%dc%d", y + 1, x + 1);
      const std::string digit = std::to_string(writes[x][y]);
      Page page;
      page.cells.push_back(myPoint{x, y});
      page.title = chinese ? "错误的数字" : "Wrong digit";
      page.text = chinese ? std::string(cell) + " 的 " + digit + " 不对。"
                          : "The " + digit + " in " + cell + " is not right.";
      plan.kind = Kind::WrongDigit;
      plan.pages.push_back(std::move(page));
      plan.target = myPoint{x, y};
      return plan;
    }
  }

  const std::vector<logic::Step> steps = logic::stepsToNextPlacement(toLogicGrid(givens, writes));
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
    page.pattern = boardMarks(step.pattern);
    page.eliminations = boardMarks(step.eliminations);
    page.placements = boardMarks(step.placements);
    page.title = stepTitle(step, i, steps.size(), chinese);
    page.text = chinese ? step.textZh : step.textEn;
    plan.pages.push_back(std::move(page));
  }
  const Mark& placed = plan.pages.back().placements.front();
  plan.kind = Kind::Steps;
  plan.target = myPoint{placed.x, placed.y};
  plan.digit = placed.digit;
  return plan;
}
