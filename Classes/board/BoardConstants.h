// The board's named constants: tool modes, node tags, cell-colour codes, the palette and the test
// that picks the Chinese texts. The values are the ones the board has always used; the lists and the
// tests read them from here too.
#pragma once

#include "engine/core/Geometry.h"
#include "host/tools.h"

namespace board {

// --- m_nToolMode ---
constexpr int kToolPlain = 0;    // a touch selects a cell
constexpr int kToolLatched = 1;  // a number-pad digit is latched; a touch writes or erases it
constexpr int kToolPencil = 2;   // the pad toggles the pencil marks of the selected cell
constexpr int kToolEraser = 3;   // a touch erases a player digit or clears a cell's marks

// --- tags of the board's nodes ---
// Indicator sprites on the board layer (never pressed).
constexpr int kTagPencilIndicator = 5;
constexpr int kTagEraserIndicator = 6;
// Number-pad button of digit d (1..9) in the number menu: tags 12..20.
constexpr int digitButtonTag(int d) { return d + 11; }
// The digit of a number-pad button tag (outside 1..9 for any other tag).
constexpr int digitOfButtonTag(int tag) { return tag - 11; }
// Latched-digit indicator sprite of digit d (1..9) on the board layer: tags 21..29.
constexpr int digitIndicatorTag(int d) { return d + 20; }
// Tool menu buttons.
constexpr int kTagPen = 30;
constexpr int kTagClearMarks = 31;
constexpr int kTagFillMarks = 32;
constexpr int kTagEraser = 33;
// Undo/redo menu buttons.
constexpr int kTagUndo = 34;
constexpr int kTagRedo = 35;
// Top-bar menu buttons.
constexpr int kTagHome = 36;
constexpr int kTagSettings = 37;
// Result panel buttons.
constexpr int kTagShare = 38;
constexpr int kTagNewGame = 39;
constexpr int kTagResultHome = 40;
constexpr int kTagRate = 41;
// Settings panel buttons.
constexpr int kTagSoundOn = 44;
constexpr int kTagSoundOff = 45;
constexpr int kTagContinue = 46;
constexpr int kTagRestart = 47;
constexpr int kTagSave = 48;
constexpr int kTagLoad = 49;
constexpr int kTagCheck = 50;
// Menus: tool and number menus on the board layer, the top-bar menu in the top bar, the panel menu
// on the panel card, the undo/redo menu on the board layer.
constexpr int kTagToolMenu = 51;
constexpr int kTagNumberMenu = 52;
constexpr int kTagTopBarMenu = 53;
constexpr int kTagPanelMenu = 54;
constexpr int kTagHistoryMenu = 58;
// The level label in the top bar.
constexpr int kTagLevelLabel = 55;
// Children of an open cell's sprite: the player digit label and the pencil-mark node.
constexpr int kTagDigitLabel = 56;
constexpr int kTagMarks = 57;
// Result panel nodes on the board layer: backdrop, stars 61..63, level and time texts, menu.
constexpr int kTagResultBackdrop = 60;
constexpr int kTagFirstStar = 61;
constexpr int kTagLastStar = 63;
constexpr int kTagResultLevel = 64;
constexpr int kTagResultTime = 65;
constexpr int kTagResultMenu = 66;
// The settings panel's card, a child of the panel sprite.
constexpr int kTagPanelCard = 68;
// The hint: its button in the top bar, that button's menu, and the hint card on the board layer.
constexpr int kTagHintButton = 70;
constexpr int kTagHintMenu = 71;
constexpr int kTagHintCard = 72;
// Entry mode of a puzzle of one's own: the Play button and its menu in the top bar.
constexpr int kTagPlayEntry = 73;
constexpr int kTagEntryMenu = 74;
// m_nPromptDif when the question asked whether to end the game for entering a puzzle of one's own.
constexpr int kPromptEntry = -1;

// --- changeFrameColor line kinds ---
constexpr int kLineRow = 0;
constexpr int kLineColumn = 1;
constexpr int kLineBox = 2;

// --- cell colour codes (frame families) ---
constexpr int kCellBlue = 0;     // resting colour of the even boxes
constexpr int kCellRed = 1;      // resting colour of the odd boxes
constexpr int kCellGreen = 2;    // the selected cell's row, column and box; the pencil target
constexpr int kCellYellow = 3;   // copies of the latched digit; what the eraser can clear
constexpr int kCellResting = 4;  // one cell back to its own box's resting colour

// The font of the board's digits: givens, player digits, pencil marks and the hint's marks.
constexpr const char* kDigitFont = "forshutdown/ATILB__.TTF";

// --- palette ---
constexpr eng::Rgb kTextColour{0, 33, 105};
constexpr eng::Rgb kGivenColour{38, 76, 132};
constexpr eng::Rgb kPlayerColour{0, 103, 50};
constexpr eng::Rgb kWrongColour{255, 0, 0};
constexpr eng::Rgb kMarkColour{0, 0, 0};

// True when the screens show their Chinese texts (the language code is "zh"), else English.
inline bool isChinese() { return tools::getLanguage() == "zh"; }

}  // namespace board
