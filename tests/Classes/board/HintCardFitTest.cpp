// The hint card fits whatever it is given: long texts in both languages on screens of three shapes
// keep every glyph inside the card, never shrink below the smallest size, never cover a cell the page
// marks, cover each button whole or not at all, and lose no word when split into pages.
#include <algorithm>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/HintCard.h"
#include "host/tools.h"
#include "logic/FamousPuzzles.h"
#include "logic/GridSolver.h"

namespace {

// Runs one parameterised fixture over several screen sizes, showing pages on a real hint card and
// measuring the nodes it lays out. The tests either hand the card made-up pages or press the
// board's hint button through whole solves. Both ways lead to one shared check that walks the
// card's node tree, converts every rectangle to board coordinates and returns the explanation text
// it found. Text pages are read in order, the first being up as soon as a page is shown, so the
// returned pieces can be joined and compared with the input. The step record is a singleton and
// the language is global, so both are reset where a test depends on them.
struct Screen {
  int w, h;
};

class HintCardFit : public BoardFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  // googletest constructs the fixture before it calls SetUp, so the screen size is already in
  // place for the set-up that follows.
  HintCardFit() {
    pixelWidth_ = GetParam().w;
    pixelHeight_ = GetParam().h;
  }
  // Shows a puzzle of 81 characters ('.' a blank) with its solution on the board, with an empty
  // history; false when it has no single solution.
  bool showPuzzle(const char* text, logic::Grid& givens) {
    // The text runs row by row, so index i is row i / 9 and column i % 9: character 10 is row 1,
    // column 1. The caller's givens are overwritten even when the function then returns false.
    for (int i = 0; i < 81; ++i) givens[i] = static_cast<std::uint8_t>(text[i] == '.' ? 0 : text[i] - '0');
    logic::Grid solution{};
    // A limit of 2 is enough to tell a single solution from several without counting them all.
    if (logic::GridSolver::countSolutions(givens, 2, &solution) != 1) return false;
    // These strings own the characters that the pointer arrays refer to, so they must live until
    // loadPuzzle returns. Each pointer is taken only once its row is complete, because appending
    // may move the buffer.
    std::string puzzleRows[9], solutionRows[9];
    const char* puzzle[9];
    const char* answer[9];
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        puzzleRows[y] += static_cast<char>('0' + givens[y * 9 + x]);
        solutionRows[y] += static_cast<char>('0' + solution[y * 9 + x]);
      }
      puzzle[y] = puzzleRows[y].c_str();
      answer[y] = solutionRows[y].c_str();
    }
    // The board's cell nodes stay and only their children go, so a test can show a second puzzle
    // without the first one's content left on the cells.
    for (auto& column : board_->m_pFrame) {
      for (eng::ImageNode* cell : column) cell->removeAllChildren();
    }
    loadPuzzle(puzzle, answer);
    // The record outlives a puzzle. A test that counts one step per hint needs it to start from
    // zero each time.
    StepRecord::getInstance()->clearUserStep();
    return true;
  }
};

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The text without the spaces and line breaks the card may add or drop.
std::string ink(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

struct TextCase {
  const char* what;
  bool chinese;
  std::string text;
  std::vector<std::string> links;
  std::vector<myPoint> cells;  // the cells the page marks
};

std::vector<TextCase> textCases() {
  const std::string en = "If r1c6 is not 4, then r1c6 is 3, so r2c7 is not 3, so r2c7 is 9, so ";
  const std::string zh = "如果 r1c6 不是 4，那么 r1c6 是 3，所以 r2c7 不是 3，所以 r2c7 是 9，所以";
  std::vector<std::string> links;
  // The row and column wrap after 9: i = 1 gives "r2c2 is {2,8}, so r4c2 is not 8", i = 9 gives
  // r1c2, and i = 10 repeats the first link. Repeats do no harm here, as the whole text is
  // compared rather than single links.
  for (int i = 1; i <= 14; ++i) links.push_back("r" + std::to_string(i % 9 + 1) + "c2 is {2,8}, so r4c" + std::to_string(i % 9 + 1) + " is not 8");
  return {
      {"a short sentence", false, "In box 1, the 8 can only go in r1c1.", {}, {{0, 0}}},
      {"a forcing chain of 650 characters", false, repeated(en, 9) + "r6c1 is 4.", {}, {{0, 0}, {5, 1}}},
      {"the same in Chinese", true, repeated(zh, 9) + "r6c1 是 4。", {}, {{0, 0}, {5, 1}}},
      {"a chain written without spaces", false, repeated("(r1c2=r3c4)-(r5c6=r7c8)-", 12) + "r9c9", {}, {{2, 2}}},
      {"a long chain's links one a line", false, "The chain of 14 links:", links, {{1, 0}, {3, 3}}},
      {"a text for pages, marks low on the grid", true, repeated(zh, 40), {}, {{0, 7}, {8, 8}}},
      {"a text for pages, marks high on the grid", false, repeated(en, 40), {}, {{4, 0}}},
  };
}

// Checks the card's page as shown: every label inside the card, the explanation no smaller than the
// smallest size, no marked cell covered and no button cut. Returns the explanation's lines joined.
std::string expectFits(HintCard* card, const HintCard::Layout& layout, const std::vector<myPoint>& marked) {
  // Nodes report world rectangles, while the layout's cells and buttons are in the coordinates of
  // the card's parent, so everything is brought there before comparing.
  const eng::Affine toBoard = card->parent()->worldTransform().inverse();
  eng::Node* cardNode = card->childByTag(HintCard::kTagCard);
  EXPECT_NE(cardNode, nullptr);
  // The ASSERT macros need a void function, so the early return is written out. The empty string
  // then also fails the callers' text comparison.
  if (cardNode == nullptr) return "";
  const eng::Rect cardRect = toBoard.applyRect(card->cardWorldRect());
  std::vector<eng::TextNode*> labels;
  // A std::function lets the lambda call itself. It visits a node before its children, and the
  // children in order, which is the order the text lines are joined in below.
  std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
    if (auto* label = dynamic_cast<eng::TextNode*>(n)) labels.push_back(label);
    for (eng::Node* child : n->children()) collect(child);
  };
  collect(cardNode);
  std::string shown;
  for (eng::TextNode* label : labels) {
    const eng::Rect r = toBoard.applyRect(label->worldTransform().applyRect(eng::Rect{{0, 0}, label->contentSize()}));
    // Half a unit of slack absorbs rounding from the transforms.
    EXPECT_TRUE(r.minX() >= cardRect.minX() - 0.5f && r.maxX() <= cardRect.maxX() + 0.5f &&
                r.minY() >= cardRect.minY() - 0.5f && r.maxY() <= cardRect.maxY() + 0.5f)
        << "\"" << label->text() << "\" at " << r.minX() << ".." << r.maxX() << ", " << r.minY() << ".." << r.maxY()
        << " outside " << cardRect.minX() << ".." << cardRect.maxX() << ", " << cardRect.minY() << ".." << cardRect.maxY();
    // The title and footer must lie inside the card as well, but only explanation lines are held
    // to the smallest size and returned.
    if (label->tag() == HintCard::kTagTextLine) {
      EXPECT_GE(label->fontSize(), HintCard::kSmallestText);
      shown += label->text();
    }
  }
  for (const myPoint& m : marked) {
    // y grows upwards, so a marked cell has to lie wholly above the card's top edge. Cells are
    // indexed by column, then row.
    EXPECT_GT(layout.cells[m.x][m.y].minY(), cardRect.maxY()) << "the card covers marked cell " << m.x << "," << m.y;
  }
  for (const eng::Rect& b : layout.buttons) {
    // Touching edges count as apart. With a card from y 100 to 250, an overlapping button at 240
    // to 300 is neither apart nor whole and fails, while one at 120 to 180 passes as whole.
    const bool apart = b.maxY() <= cardRect.minY() || b.minY() >= cardRect.maxY() || b.maxX() <= cardRect.minX() ||
                       b.minX() >= cardRect.maxX();
    const bool whole = b.minY() >= cardRect.minY() && b.maxY() <= cardRect.maxY();
    EXPECT_TRUE(apart || whole) << "a button at " << b.minX() << "," << b.minY() << " is cut";
  }
  return shown;
}

TEST_P(HintCardFit, EveryGlyphStaysOnTheCardAndNoButtonIsCutInEitherLanguage) {
  // One card serves all the cases, so lines left over from an earlier page would turn up in the
  // text comparison.
  HintCard* card = HintCard::create();
  board_->addChild(card, 12);
  for (const TextCase& c : textCases()) {
    SCOPED_TRACE(c.what);
    HintPlan::Page page;
    page.title = c.chinese ? "分组交替推理链  2/3" : "Grouped alternating inference chain  2/3";
    page.text = c.text;
    page.links = c.links;
    page.cells = c.cells;
    HintCard::Layout layout = board_->hintCardLayout();
    layout.footer = c.chinese ? "轻触卡片或再按提示，填入 9" : "Tap the card or ask again to fill in the 9";
    layout.moreFooter = c.chinese ? "轻触卡片或再按提示，看下文" : "Tap the card or ask again for more";
    card->showPage(page, HintPlan::Kind::Steps, layout);
    ASSERT_GE(card->textPageCount(), 1);

    std::string shown;
    for (int p = 0; p < card->textPageCount(); ++p) {
      if (p > 0) {
        ASSERT_TRUE(card->showNextTextPage());
      }
      shown += expectFits(card, layout, c.cells);
    }
    // After the last text page the call must return false; the loops elsewhere rely on that to
    // end.
    EXPECT_FALSE(card->showNextTextPage());
    // The links are expected after the text, in their given order. The title and footers are left
    // out, as they are not explanation lines.
    std::string whole = c.text;
    for (const std::string& link : c.links) whole += link;
    EXPECT_EQ(ink(shown), ink(whole)) << "words lost or repeated across the pages";
  }
}

TEST_P(HintCardFit, TextShrinksFirstThenTheCardGrowsThenItSplitsIntoPages) {
  HintCard* card = HintCard::create();
  board_->addChild(card, 12);
  const HintCard::Layout layout = board_->hintCardLayout();
  // Shows the text and returns the font size of its first line. The card keeps that text
  // afterwards, so the checks after a call measure the card as last shown.
  auto show = [&](const std::string& text) {
    HintPlan::Page page;
    page.title = "Forcing chain";
    page.text = text;
    page.cells = {{4, 0}};
    card->showPage(page, HintPlan::Kind::Steps, layout);
    std::vector<eng::Node*> lines;
    std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
      if (n->tag() == HintCard::kTagTextLine) lines.push_back(n);
      for (eng::Node* child : n->children()) collect(child);
    };
    collect(card);
    return dynamic_cast<eng::TextNode*>(lines.front())->fontSize();
  };
  const std::string en = "If r1c6 is not 4, then r1c6 is 3, so r2c7 is not 3, so r2c7 is 9, so ";
  EXPECT_EQ(show("In box 1, the 8 can only go in r1c1."), HintCard::kLargestText);
  EXPECT_LE(card->cardWorldRect().size.height, layout.area.size.height);

  // The first length that no longer fits the area at the largest size is shown smaller, in the area.
  int n = 1;
  while (show(repeated(en, n)) == HintCard::kLargestText && n < 40) ++n;
  // Also fails when the loop stopped at its limit of 40 with the text still at the largest size.
  EXPECT_LT(show(repeated(en, n)), HintCard::kLargestText);
  EXPECT_LE(card->cardWorldRect().size.height, layout.area.size.height + 60) << "within the area, up to a button row";

  // Longer, at the smallest size, the card grows up over the grid; longer still, it has pages.
  float gridBottom = layout.area.maxY() + 100;
  for (const auto& column : layout.cells) {
    for (const eng::Rect& cell : column) gridBottom = std::min(gridBottom, cell.minY());
  }
  while (card->cardWorldRect().maxY() <= gridBottom && n < 80) show(repeated(en, ++n));
  // Shows the same length again, so the height and page count below belong to the text that first
  // reached the grid.
  EXPECT_EQ(show(repeated(en, n)), HintCard::kSmallestText);
  EXPECT_GT(card->cardWorldRect().maxY(), gridBottom);
  EXPECT_EQ(card->textPageCount(), 1);
  // The piece is 69 characters long, so this is a text of 4140.
  show(repeated(en, 60));
  EXPECT_GT(card->textPageCount(), 1);
}

TEST_P(HintCardFit, EachLinkOfALongChainStartsALineOfItsOwn) {
  HintCard* card = HintCard::create();
  board_->addChild(card, 12);
  HintPlan::Page page;
  page.title = "X-Chain";
  page.text = "A chain of 9 links removes 7 from r5c5:";
  for (int i = 1; i <= 9; ++i) page.links.push_back("r" + std::to_string(i) + "c1 is not 7, so r" + std::to_string(i) + "c9 is 7");
  card->showPage(page, HintPlan::Kind::Steps, board_->hintCardLayout());
  std::vector<std::string> lines;
  std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
    if (auto* label = dynamic_cast<eng::TextNode*>(n); label != nullptr && n->tag() == HintCard::kTagTextLine) {
      lines.push_back(label->text());
    }
    for (eng::Node* child : n->children()) collect(child);
  };
  // The first text page is already up, so it is collected before moving on.
  do {
    collect(card);
  } while (card->showNextTextPage());
  for (const std::string& link : page.links) {
    // A line counts when the link begins with it, so a wrapped link still matches: "r3c1 is not
    // 7," counts for the third link, its remainder "so r3c9 is 7" does not. An empty line is a
    // prefix of everything and is ruled out. A link that began in the middle of a line would match
    // nothing.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&link](const std::string& l) { return link.rfind(l, 0) == 0 && !l.empty(); }), 1)
        << "no line of its own for " << link;
  }
}

// An Expert puzzle whose long texts used to run off the card, row by row, '.' for a blank.
const char* const kLongTextPuzzle =
    "..8..153.........9.9.3.6.4.3.2.......81..34.......9.8..2....1.7..68.......5.1..6.";

TEST_P(HintCardFit, EveryPageOfTheHintsAlongAnExpertSolveFitsInBothLanguages) {
  // Counted in bytes, so a Chinese character adds three.
  std::size_t longest = 0;
  logic::Grid givens{};
  // The destructor restores the language even when a failed ASSERT leaves the test early;
  // otherwise later tests would run in English.
  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    tools::setLanguage(language);
    ASSERT_TRUE(showPuzzle(kLongTextPuzzle, givens));
    // Every hint but the winning one.
    const int blanks = static_cast<int>(std::count(std::begin(givens), std::end(givens), 0));
    // The puzzle has 25 givens and 56 blanks, so 55 hints are taken and one cell stays open.
    for (int hints = 0; hints + 1 < blanks; ++hints) {
      // Each hint takes several presses, and the card is gone once its digit is written. The limit
      // only stops a hint that never ends, which the step count below then reports.
      for (int presses = 0; presses < 400; ++presses) {
        board_->_HintCallBack(nullptr);
        auto* card = dynamic_cast<HintCard*>(board_->childByTag(board::kTagHintCard));
        if (card == nullptr) break;
        longest = std::max(longest, expectFits(card, board_->hintCardLayout(), {}).size());
      }
      ASSERT_EQ(StepRecord::getInstance()->m_vecUserStep.size(), static_cast<std::size_t>(hints + 1));
    }
  }
  // The solve does reach the long explanations.
  EXPECT_GT(longest, 200u);
}

TEST_P(HintCardFit, AFamousPuzzlesNetShowsItsLinksOneALineOnPagesThatFit) {
  logic::Grid givens{};
  ASSERT_TRUE(showPuzzle(logic::kFamousPuzzles[1].grid, givens));  // Easter Monster
  // The plan is made directly from the untouched board, with no known marks, to learn which links
  // the card should show. Its text must be in the language set below for the lines to match.
  const HintPlan plan = HintPlan::forBoard(board_->m_nGameNums, board_->m_nWriteNum, board_->m_nAnswerNums, {}, false);
  ASSERT_GE(plan.pages.size(), 2u);
  EXPECT_TRUE(plan.pages[0].links.empty()) << "a nudge names no links";
  const std::vector<std::string>& links = plan.pages[1].links;
  ASSERT_GT(links.size(), 8u) << "a net of many links";

  struct BackToChinese {
    ~BackToChinese() { tools::setLanguage("zh"); }
  } restore;
  tools::setLanguage("en");
  // The first press shows the nudge, the second the pattern page whose links were taken from the
  // plan.
  board_->_HintCallBack(nullptr);
  board_->_HintCallBack(nullptr);
  auto* card = dynamic_cast<HintCard*>(board_->childByTag(board::kTagHintCard));
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->textPageCount(), 1) << "so many links take pages";
  std::vector<std::string> lines;
  do {
    expectFits(card, board_->hintCardLayout(), {});
    std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
      if (auto* label = dynamic_cast<eng::TextNode*>(n); label != nullptr && n->tag() == HintCard::kTagTextLine) {
        lines.push_back(label->text());
      }
      for (eng::Node* child : n->children()) collect(child);
    };
    collect(card);
  } while (card->showNextTextPage());
  for (const std::string& link : links) {
    // Here one matching line or more will do, unlike the exact count for the X-Chain.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&link](const std::string& l) { return !l.empty() && link.rfind(l, 0) == 0; }))
        << "no line of its own for " << link;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HintCardFit,
                         ::testing::Values(Screen{640, 960}, Screen{1536, 2048}, Screen{1242, 2688}),
                         [](const auto& info) {
                           // googletest allows only letters, digits and underscores in these
                           // names, and each must be unique; the first becomes "640x960".
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
