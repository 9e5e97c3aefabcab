// Where the board's nodes go for the window's size and shape: the portrait layout the board has
// always had, and the landscape one with the grid on the left and a block of controls beside it.
#include "board/GameScene.h"

#include <algorithm>
#include <cmath>

#include "app/ScreenFit.h"
#include "board/BoardConstants.h"
#include "engine/core/ButtonGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/ImageNode.h"
#include "engine/core/TextNode.h"

using namespace board;

namespace {

// The progress bar starts this high; the grid hangs from it.
constexpr float kProgressStartHeight = 2;
// Landscape: margin between the grid and the block of controls, the block's width, the gaps
// between its rows and between neighbouring buttons, the least margin to the window's edges (all at
// the block's own size), and the strip's margin above and below its round buttons.
constexpr float kBlockGap = 24;
constexpr float kRowGap = 8;
constexpr float kButtonGap = 10;
constexpr float kEdge = 12;
constexpr float kStripMargin = 8;
// Landscape: the least gap between the level and the clock, whatever the block's scale.
constexpr float kLabelGap = 12;
// Landscape: the shapes of the block, by how many keys wide the pad is and the block's width: the
// block's own, and a narrower, taller one for windows nearer square, its pad two keys wide.
struct BlockShape {
  int padColumns;
  float width;
};
constexpr BlockShape kWideBlock{3, 280};
constexpr BlockShape kNarrowBlock{2, 240};
// Landscape: the least size, in pixels on screen, of a touch target's shorter side; the block is not
// drawn smaller than that allows, the grid giving up size instead where the width is short.
constexpr float kLeastTargetPixels = 44;
// Landscape: the progress bar's gap above the grid.
constexpr float kProgressGap = 6;
// The top bar's image and, on the portrait top bar, where the own puzzle's Play button sits.
constexpr const char* kTopBarFrame = "bg_top.png";
constexpr float kPlayEntryX = 545;
// The top bar's z-order: over the settings panel in portrait, under it in landscape.
constexpr int kTopBarZ = 20;
constexpr int kLandscapeTopBarZ = 14;

eng::Node* child(eng::Node* parent, int tag) { return parent != nullptr ? parent->childByTag(tag) : nullptr; }

void placeAt(eng::Node* node, float x, float y) {
  if (node != nullptr) node->setPosition(x, y);
}

// The indicator sprite that marks a latched button sits on the button, at its size.
void coverWith(eng::Node* indicator, const eng::Node* button) {
  if (indicator == nullptr || button == nullptr) return;
  indicator->setPosition(button->position());
  indicator->setScale(button->scaleX());
}

}  // namespace

void GameScene::layoutBoard() {
  const eng::Extent win = eng::Engine::get().windowSize();
  placeNodes();
  // A board slid away behind the menu stays one window width to the right.
  if (position().x != 0) setPosition(win.width, position().y);
  if (m_pSelectFrame != nullptr && m_nSelectX >= 0 && m_nSelectX <= 8 && m_nSelectY >= 0 && m_nSelectY <= 8) {
    m_pSelectFrame->setPosition(m_pFrame[m_nSelectX][m_nSelectY]->position());
  }
  layoutResultPanel();
  if (m_pHintCard != nullptr) showHintPage();
}

void GameScene::placeNodes() {
  const eng::Extent win = eng::Engine::get().windowSize();
  m_bLandscape = ScreenFit::landscape(win);
  if (m_bLandscape) {
    layoutLandscape(win);
  } else {
    layoutPortrait(win);
  }
  if (m_pProgress != nullptr) showProgress(m_pProgress->contentSize().height);
}

float GameScene::progressSpan() const {
  if (m_bLandscape) return gridRect().size.width;
  return eng::Engine::get().windowSize().width;
}

void GameScene::showProgress(float thickness) {
  // A puzzle without blanks has nothing to fill: show no progress rather than divide by zero.
  const int percent = m_nNeedWriteCount > 0 ? static_cast<int>(m_nWriteCount * 100.0 / m_nNeedWriteCount) : 0;
  m_pProgress->setContentSize(eng::Extent{progressSpan() * percent / 100, thickness});
}

void GameScene::layoutPortrait(eng::Extent win) {
  const float W = win.width;
  const float H = win.height;
  // The fractions are taken in double and only the products rounded to float: in float,
  // 960 * 0.13020833 lands one step below the pad's row at 125.
  const double padRowOneX[5] = {0.215625, 0.3625, 0.503125, 0.6484375, 0.7890625};
  const double padRowTwoX[4] = {0.290625, 0.434375, 0.58125, 0.7234375};
  for (int k = 0; k < 5; ++k) {
    m_ptNumBtn[k] = eng::Point2{static_cast<float>(W * padRowOneX[k]), static_cast<float>(H * 0.13020833)};
  }
  for (int k = 0; k < 4; ++k) {
    m_ptNumBtn[5 + k] = eng::Point2{static_cast<float>(W * padRowTwoX[k]), static_cast<float>(H * 0.042708334)};
  }
  if (m_pBackground != nullptr) {
    m_pBackground->setScale(W / 640, 1);
    m_pBackground->setPosition(W * 0.5f, H * 0.5f);
  }
  m_pTopBar->setFrame(kTopBarFrame);
  const float topH = m_pTopBar->contentSize().height;
  m_pTopBar->setScale(W / 640, 1);
  m_pTopBar->setPosition(W * 0.5f, H - topH * 0.5f);
  m_pProgress->setPosition(0, H - topH - kProgressStartHeight);

  m_pSetUpPanel->setScale(W / 640, 1);
  m_pSetUpPanel->setPosition(W * 0.5f, H * 0.5f);
  if (eng::Node* card = child(m_pSetUpPanel, kTagPanelCard)) {
    // The card's bottom edge belongs at 0.3 H of the screen. The centred backdrop is taller than the
    // screen (so it covers long phones too), so that height is taken into the backdrop's own space.
    card->setScale(1);
    card->setPosition(0, H * 0.3f - m_pSetUpPanel->boundingBox().minY());
  }

  // Cells 3 apart, boxes 5 further apart; the middle column centred on the screen.
  const float top = H - topH - kProgressStartHeight - 8;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      eng::ImageNode* cell = m_pFrame[x][y];
      cell->setScale(1);
      const float w = cell->contentSize().width;
      const float h = cell->contentSize().height;
      cell->setPosition(W * 0.5f + (x - 4) * (w + 3) + (x / 3 - 1) * 5, top - y * (h + 3) - (y / 3) * 5 - h * 0.5f);
    }
  }

  m_gridScale = 1;
  if (m_pSelectFrame != nullptr) m_pSelectFrame->setScale(1);
  const float cellH = m_pFrame[0][0]->contentSize().height;
  const float baseY = H - topH - (cellH + 3) * 9 - 21;
  eng::Node* tools = childByTag(kTagToolMenu);
  eng::Node* pen = child(tools, kTagPen);
  eng::Node* eraser = child(tools, kTagEraser);
  const float toolY = baseY - pen->contentSize().height * 0.5f;
  placeAt(pen, W * 0.171875f, toolY);
  placeAt(child(tools, kTagFillMarks), W * 0.390625f, toolY);
  placeAt(child(tools, kTagClearMarks), W * 0.6171875f, toolY);
  placeAt(eraser, W * 0.8359375f, toolY);

  const double separatorY = baseY - eraser->contentSize().height * 1.1;
  m_pSeparator->setScale(1);
  m_pSeparator->setPosition(static_cast<float>(W * 0.5), static_cast<float>(separatorY));

  eng::Node* history = childByTag(kTagHistoryMenu);
  eng::Node* undo = child(history, kTagUndo);
  eng::Node* redo = child(history, kTagRedo);
  const float padStep = undo->contentSize().height;
  eng::Node* pad = childByTag(kTagNumberMenu);
  float rowTwoY = 0;
  for (int k = 0; k < 9; ++k) {
    // Digits 1-5 on the upper row, 6-9 on the lower one, set between them.
    const float y = static_cast<float>(separatorY - (k / 5 + 0.65) * padStep);
    placeAt(child(pad, digitButtonTag(k + 1)), m_ptNumBtn[k].x, y);
    rowTwoY = y;
  }
  undo->setPosition(W * 0.0734375f, rowTwoY);
  redo->setPosition(W * 0.9265625f, rowTwoY);
  // A banner needs its band below the pad.
  m_bShowBanner = static_cast<double>(redo->position().y) - redo->contentSize().height * 0.5 - BoardRules::kBannerBand >= 0;

  eng::Node* topMenu = child(m_pTopBar, kTagTopBarMenu);
  eng::Node* home = child(topMenu, kTagHome);
  eng::Node* setUp = child(topMenu, kTagSettings);
  placeAt(home, 38, home->contentSize().height * 0.5f);
  placeAt(setUp, 606, setUp->contentSize().height * 0.5f);
  placeHintButton();
  if (eng::Node* play = child(child(m_pTopBar, kTagEntryMenu), kTagPlayEntry)) {
    play->setPosition(kPlayEntryX, topH * 0.5f);
  }
  const bool clock = m_pTimeLabel != nullptr && m_pTimeLabel->parent() == m_pTopBar;
  if (clock) {
    m_pTimeLabel->setAnchor(eng::Point2{1, 0.5f});
    m_pTimeLabel->setPosition(317, H * 0.026041666f);
  }
  if (eng::Node* level = child(m_pTopBar, kTagLevelLabel)) {
    level->setAnchor(eng::Point2{0, 0.5f});
    if (m_bEntryMode) {
      // Centred where the clock and the level stand in play: no clock runs while givens are entered.
      level->setPosition(320 - level->contentSize().width * 0.5f, H * 0.026041666f);
    } else if (clock) {
      level->setPosition(m_pTimeLabel->position().x + 3, m_pTimeLabel->position().y);
    }
  }
  for (eng::Node* node : topBarItems()) node->setScale(1);
  for (int tag : {kTagToolMenu, kTagNumberMenu, kTagHistoryMenu}) {
    if (eng::Node* menu = childByTag(tag)) {
      for (eng::Node* button : menu->children()) button->setScale(1);
    }
  }
  setTopBarLook(false);
  placeIndicators();
}

void GameScene::layoutLandscape(eng::Extent win) {
  const float W = win.width;
  const float H = win.height;
  const float s = H / ScreenFit::kColumnHeight;
  if (m_pBackground != nullptr) {
    m_pBackground->setPosition(W * 0.5f, H * 0.5f);
    m_pBackground->setScale(ScreenFit::coverScale(m_pBackground, 1));
  }
  m_pSetUpPanel->setPosition(W * 0.5f, H * 0.5f);
  const float cover = ScreenFit::coverScale(m_pSetUpPanel, 1);
  m_pSetUpPanel->setScale(cover);
  if (eng::Node* card = child(m_pSetUpPanel, kTagPanelCard)) {
    // The card at the screens' scale, centred in the window: beside a wide board there is no top
    // bar above it to keep clear of, as the tall layout's higher place does.
    card->setScale(s / cover);
    const eng::Point2 corner{(W - ScreenFit::kColumnWidth * s) * 0.5f, (H - card->contentSize().height * s) * 0.5f};
    card->setPosition(m_pSetUpPanel->localTransform().inverse().apply(corner));
  }

  // The grid keeps the cells' natural size, which the design height is chosen for, on a window of
  // any width. The block beside it has its own size where the window leaves room for it; on a
  // window nearer square it takes its narrower shape where that is drawn larger, and is drawn
  // smaller, at one scale with its gaps and margins.
  const float w = m_pFrame[0][0]->contentSize().width;
  const float h = m_pFrame[0][0]->contentSize().height;
  const float gridW = 9 * w + 8 * 3 + 2 * 5;
  const float gridH = 9 * h + 8 * 3 + 2 * 5;
  eng::Node* topMenu = child(m_pTopBar, kTagTopBarMenu);
  eng::Node* home = child(topMenu, kTagHome);
  eng::Node* setUp = child(topMenu, kTagSettings);
  eng::Node* tools = childByTag(kTagToolMenu);
  eng::Node* pad = childByTag(kTagNumberMenu);
  eng::Node* history = childByTag(kTagHistoryMenu);
  eng::Node* undo = child(history, kTagUndo);
  eng::Node* redo = child(history, kTagRedo);
  const float buttonH = home->contentSize().height;
  const float stripH = buttonH + 2 * kStripMargin;
  const float labelH = 48;
  const float toolH = child(tools, kTagPen)->contentSize().height;
  const float toolW = child(tools, kTagPen)->contentSize().width;
  const float keyH = child(pad, digitButtonTag(1))->contentSize().height;
  const float keyW = child(pad, digitButtonTag(1))->contentSize().width;
  const float lastH = std::max(undo->contentSize().height, keyH);
  // Rows: the strip, the level, the clock, two of tools, the pad's, and the last one (undo and redo,
  // with the 9 between them in the narrow shape); the separator takes two gaps.
  auto shapeHeight = [&](const BlockShape& shape) {
    const int padRows = shape.padColumns == 3 ? 3 : 4;
    return stripH + 2 * labelH + 2 * toolH + padRows * keyH + lastH + (padRows + 7) * kRowGap + kLabelGap;
  };
  auto shapeScale = [&](const BlockShape& shape) {
    return std::min({1.0f, (W - gridW) / (shape.width + kBlockGap + 2 * kEdge), gridH / shapeHeight(shape)});
  };
  bool narrow = shapeScale(kNarrowBlock) > shapeScale(kWideBlock);
  float k = shapeScale(narrow ? kNarrowBlock : kWideBlock);
  float g = 1;
  // Drawn that small a button would be hard to tap: the block keeps the scale at which its smallest
  // touch target is big enough, and the grid, still square, takes the width left beside it. Each
  // shape's scale is held to what leaves a grid at least as tall as the block; the shape leaving
  // the larger grid is taken.
  const float pixels = eng::Engine::get().designToPixels().sx;
  // A hair over, so rounding never leaves a target a sliver under the least size.
  const float tapScale = kLeastTargetPixels * 1.0001f / ((pixels > 0 ? pixels : 1) * smallestTarget());
  if (k < tapScale) {
    auto settle = [&](const BlockShape& shape, float& scale, float& grid) {
      const float across = shape.width + kBlockGap + 2 * kEdge;
      const float tall = shapeHeight(shape);
      const float most = std::min(W * gridH / (tall * gridW + across * gridH), gridH / tall);
      scale = std::max(shapeScale(shape), std::min(tapScale, most));
      grid = std::min(1.0f, (W - across * scale) / gridW);
    };
    float narrowK = 0, narrowG = 0, wideK = 0, wideG = 0;
    settle(kNarrowBlock, narrowK, narrowG);
    settle(kWideBlock, wideK, wideG);
    narrow = narrowG > wideG || (narrowG == wideG && narrowK >= wideK);
    k = narrow ? narrowK : wideK;
    g = narrow ? narrowG : wideG;
  }
  const BlockShape& shape = narrow ? kNarrowBlock : kWideBlock;
  m_blockScale = k;
  m_blockWidth = shape.width * k;
  m_gridScale = g;
  const float blockW = m_blockWidth;
  const float shownW = gridW * g;
  const float shownH = gridH * g;
  const float left = std::max(kEdge * k, (W - shownW - kBlockGap * k - blockW) * 0.5f);
  const float gridTop = (H + shownH) * 0.5f;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      m_pFrame[x][y]->setScale(g);
      m_pFrame[x][y]->setPosition(left + (x * (w + 3) + (x / 3) * 5 + w * 0.5f) * g,
                                  gridTop - (y * (h + 3) + (y / 3) * 5 + h * 0.5f) * g);
    }
  }
  if (m_pSelectFrame != nullptr) m_pSelectFrame->setScale(g);
  // The progress bar runs along the grid's top edge, as long as the grid when it is full.
  m_pProgress->setPosition(left, gridTop + kProgressGap);

  // The block, top to bottom: Home, hint and settings on their strip; the level; the clock; the
  // four tools in two rows; the separator; the pad; undo and redo.
  const float blockLeft = left + shownW + kBlockGap * k;
  const float cx = blockLeft + blockW * 0.5f;
  auto at = [cx, k](float dx) { return cx + dx * k; };
  const float labelGap = std::max(0.0f, kLabelGap - kRowGap * k);
  float y = gridTop - std::max(0.0f, (shownH - (shapeHeight(shape) - kLabelGap) * k - labelGap) * 0.5f);
  // A row of the block's own height: its centre, and the next row starts one gap below it.
  auto row = [&y, k](float height) {
    const float centre = y - height * k * 0.5f;
    y -= (height + kRowGap) * k;
    return centre;
  };

  // The strip is a band cut from the top bar's image, as wide as the block and as high as the round
  // buttons with a margin, at one scale; the bar keeps its controls and labels as children (and
  // their tags), placed through it.
  m_pTopBar->setFrame(kTopBarFrame);
  const float barH = m_pTopBar->contentSize().height;
  const float partW = std::min(m_pTopBar->contentSize().width, std::round(shape.width * barH / stripH));
  m_pTopBar->setFramePart(kTopBarFrame, eng::Rect{{0, 0}, {partW, barH}});
  const float barScale = blockW / partW;
  m_pTopBar->setScale(barScale);
  const float stripY = row(stripH);
  m_pTopBar->setPosition(cx, stripY);
  const eng::Affine intoBar = m_pTopBar->localTransform().inverse();
  auto inBar = [&intoBar](eng::Node* node, float x, float yy) {
    if (node != nullptr) node->setPosition(intoBar.apply(eng::Point2{x, yy}));
  };
  for (eng::Node* node : topBarItems()) node->setScale(k / barScale);
  setTopBarLook(true);
  const float homeW = home->contentSize().width;
  const float step = std::min(homeW + 3 * kButtonGap, (shape.width - homeW) * 0.5f - kStripMargin);
  inBar(home, at(-step), stripY);
  inBar(child(child(m_pTopBar, kTagHintMenu), kTagHintButton), at(0), stripY);
  inBar(setUp, at(step), stripY);
  // While givens are entered, Play stands where the hint and the settings are in play, ending
  // where the settings button ends.
  if (eng::Node* play = child(child(m_pTopBar, kTagEntryMenu), kTagPlayEntry)) {
    inBar(play, at(step + (homeW - play->contentSize().width) * 0.5f), stripY);
  }
  // The level and the clock on rows of their own: they cannot touch, whatever their lengths, and
  // keep a gap between them that does not shrink with the block.
  const float levelY = row(labelH);
  y -= labelGap;
  const float clockY = row(labelH);
  if (eng::Node* level = child(m_pTopBar, kTagLevelLabel)) {
    // While givens are entered no clock runs: the title stands between the two rows.
    level->setAnchor(eng::Point2{0.5f, 0.5f});
    inBar(level, cx, m_bEntryMode ? (levelY + clockY) * 0.5f : levelY);
  }
  if (m_pTimeLabel != nullptr && m_pTimeLabel->parent() == m_pTopBar) {
    m_pTimeLabel->setAnchor(eng::Point2{0.5f, 0.5f});
    inBar(m_pTimeLabel, cx, clockY);
  }

  // The hint card takes the block from here down, leaving the top bar's controls and labels free.
  m_blockBelowLabels = y + kRowGap * k;
  auto put = [k](eng::Node* node, float x, float yy) {
    if (node == nullptr) return;
    node->setScale(k);
    node->setPosition(x, yy);
  };
  const float toolDx = (toolW + kButtonGap) * 0.5f;
  const float toolsOne = row(toolH);
  const float toolsTwo = row(toolH);
  put(child(tools, kTagPen), at(-toolDx), toolsOne);
  put(child(tools, kTagFillMarks), at(toolDx), toolsOne);
  put(child(tools, kTagClearMarks), at(-toolDx), toolsTwo);
  put(child(tools, kTagEraser), at(toolDx), toolsTwo);

  m_pSeparator->setScale(blockW / m_pSeparator->contentSize().width);
  m_pSeparator->setPosition(cx, y - kRowGap * k * 0.5f);
  y -= 2 * kRowGap * k;

  // The pad, its keys in rows of three (or of two, the 9 going between undo and redo), then the
  // last row.
  const int columns = shape.padColumns;
  const float keyDx = keyW + kButtonGap;
  float keyRows[4];
  const int padRows = columns == 3 ? 3 : 4;
  for (int r = 0; r < padRows; ++r) keyRows[r] = row(keyH);
  const float lastY = row(lastH);
  for (int n = 0; n < 9; ++n) {
    const int r = n / columns;
    m_ptNumBtn[n] = r < padRows ? eng::Point2{at((n % columns - (columns - 1) * 0.5f) * keyDx), keyRows[r]}
                                : eng::Point2{at(0), lastY};
    put(child(pad, digitButtonTag(n + 1)), m_ptNumBtn[n].x, m_ptNumBtn[n].y);
  }
  const float historyDx = narrow ? (keyW + undo->contentSize().width) * 0.5f + kButtonGap : keyDx * 0.75f;
  put(undo, at(-historyDx), lastY);
  put(redo, at(historyDx), lastY);
  // The banner has its band outside the game area.
  m_bShowBanner = true;
  placeIndicators();
}

void GameScene::setTopBarLook(bool onBackground) {
  // On the bar's dark image the labels are white; on the board's light background they take the
  // screens' text colour. Without its image the bar goes under the settings panel, which covers it.
  const eng::Rgb colour = onBackground ? kTextColour : eng::Rgb{255, 255, 255};
  if (auto* level = dynamic_cast<eng::TextNode*>(child(m_pTopBar, kTagLevelLabel))) level->setColor(colour);
  if (m_pTimeLabel != nullptr && m_pTimeLabel->parent() == m_pTopBar) m_pTimeLabel->setColor(colour);
  m_pTopBar->setZOrder(onBackground ? kLandscapeTopBarZ : kTopBarZ);
}

std::vector<eng::Node*> GameScene::topBarItems() const {
  // The buttons lie in menus at the bar's origin, so bar and menu space are one.
  std::vector<eng::Node*> items;
  for (eng::Node* node : m_pTopBar->children()) {
    if (dynamic_cast<eng::ButtonGroup*>(node) != nullptr) {
      for (eng::Node* button : node->children()) items.push_back(button);
    } else {
      items.push_back(node);
    }
  }
  return items;
}

void GameScene::placeIndicators() {
  eng::Node* tools = childByTag(kTagToolMenu);
  coverWith(childByTag(kTagPencilIndicator), child(tools, kTagPen));
  coverWith(childByTag(kTagEraserIndicator), child(tools, kTagEraser));
  eng::Node* pad = childByTag(kTagNumberMenu);
  for (int d = 1; d <= 9; ++d) coverWith(childByTag(digitIndicatorTag(d)), child(pad, digitButtonTag(d)));
}

eng::Rect GameScene::controlBlock() const {
  if (!m_bLandscape) return eng::Rect{};
  const eng::Extent win = eng::Engine::get().windowSize();
  const eng::Rect grid = gridRect();
  const float left = grid.maxX() + kBlockGap * m_blockScale;
  return eng::Rect{{left, grid.minY()},
                   {std::min(m_blockWidth, win.width - left), m_blockBelowLabels - grid.minY()}};
}

float GameScene::smallestTarget() const {
  // Play is counted while it is hidden too, so the grid keeps its size when Play is pressed.
  eng::Node* topMenu = child(m_pTopBar, kTagTopBarMenu);
  std::vector<const eng::Node*> targets{child(topMenu, kTagHome), child(topMenu, kTagSettings),
                                        child(child(m_pTopBar, kTagHintMenu), kTagHintButton),
                                        child(child(m_pTopBar, kTagEntryMenu), kTagPlayEntry)};
  for (int tag : {kTagToolMenu, kTagNumberMenu, kTagHistoryMenu}) {
    if (eng::Node* menu = childByTag(tag)) {
      for (const eng::Node* button : menu->children()) targets.push_back(button);
    }
  }
  float least = 0;
  for (const eng::Node* target : targets) {
    if (target == nullptr) continue;
    const float side = std::min(target->contentSize().width, target->contentSize().height);
    if (side > 0 && (least == 0 || side < least)) least = side;
  }
  return least > 0 ? least : 1;
}

eng::Rect GameScene::cellRect(int x, int y) const {
  const eng::ImageNode* cell = m_pFrame[x][y];
  if (cell == nullptr) return eng::Rect{};
  const eng::Extent size{cell->contentSize().width * m_gridScale, cell->contentSize().height * m_gridScale};
  const eng::Point2 centre = cell->position();
  return eng::Rect{{centre.x - size.width * 0.5f, centre.y - size.height * 0.5f}, size};
}

eng::Rect GameScene::gridRect() const {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (m_pFrame[x][y] == nullptr) continue;
      const eng::Rect cell = cellRect(x, y);
      left = std::min(left, cell.minX());
      right = std::max(right, cell.maxX());
      bottom = std::min(bottom, cell.minY());
      top = std::max(top, cell.maxY());
    }
  }
  if (right < left) return eng::Rect{};
  return eng::Rect{{left, bottom}, {right - left, top - bottom}};
}

void GameScene::layoutResultPanel() {
  if (childByTag(kTagResultMenu) == nullptr) return;
  // The panel was laid out in m_resultArea; it is shown whole, centred, at one scale.
  const eng::Extent win = eng::Engine::get().windowSize();
  const float scale = std::min(win.width / m_resultArea.width, win.height / m_resultArea.height);
  const eng::Point2 origin{(win.width - m_resultArea.width * scale) * 0.5f,
                           (win.height - m_resultArea.height * scale) * 0.5f};
  const eng::Affine back = m_resultFit.inverse();
  const eng::Affine ahead{scale, scale, origin.x, origin.y};
  for (int tag = kTagFirstStar; tag <= kTagResultMenu; ++tag) {
    eng::Node* node = childByTag(tag);
    if (node == nullptr) continue;
    node->setPosition(ahead.apply(back.apply(node->position())));
    node->setScale(node->scaleX() / m_resultFit.sx * scale, node->scaleY() / m_resultFit.sy * scale);
  }
  if (auto* backdrop = dynamic_cast<eng::ImageNode*>(childByTag(kTagResultBackdrop))) {
    backdrop->setPosition(win.width * 0.5f, win.height * 0.5f);
    eng::Node* panel = backdrop->children().empty() ? nullptr : backdrop->children().front().get();
    const bool portraitAsBuilt = !m_bLandscape && scale == 1 && win.width == m_resultArea.width;
    if (!portraitAsBuilt) {
      const float cover = ScreenFit::coverScale(backdrop, 1);
      backdrop->setScale(cover);
      if (panel != nullptr) {
        // The panel's bottom edge at 0.3 of the area it was laid out in, centred across it.
        panel->setScale(scale / cover);
        const eng::Point2 bottomMiddle = ahead.apply(eng::Point2{m_resultArea.width * 0.5f, m_resultArea.height * 0.3f});
        panel->setPosition(backdrop->localTransform().inverse().apply(bottomMiddle));
      }
    }
  }
  m_resultFit = ahead;
}
