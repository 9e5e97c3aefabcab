// Layout figures of the board on windows of several shapes, each fitted as the desktop game fits
// its window with the banner band beside or below the game: how tall the grid stands, how much of
// the window the game uses, the smallest touch target, the worst stretch of anything drawn, and
// where the band sits. Prints one markdown table; the arguments the other benchmarks take are
// ignored.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "DesktopHost.h"
#include "DesktopShell.h"
#include "app/AppDelegate.h"
#include "board/BoardConstants.h"
#include "board/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/ImageNode.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/TextNode.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"
#include "host/tools.h"
#include "menus/GameTypeSelect.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// Scales this close to each other draw a node in its own shape.
constexpr float kSameScale = 1e-4f;

struct Window {
  int w, h;
};

// What one window shows on the board.
struct Figures {
  bool ok = false;
  std::string failure;
  float gridShare = 0;          // the grid's side over the window's height
  float areaShare = 0;          // the game area over the window's area
  float smallest = 1e9f;        // the shorter side of the smallest button, in window pixels
  std::string smallestName;
  float boardSmallest = 1e9f;   // the same with the panel closed
  std::string boardSmallestName;
  float aspectError = 0;        // the largest |sx/sy - 1| of a drawn image or text
  std::set<std::string> stretched;  // what is drawn out of shape, by image or text
  bool bandRight = false;
  float bandPixels = 0;         // the band's thickness across the game, in window pixels
  float bannerPixels = 0;       // the same, measured on the banner the host shows in it
};

eng::Rect worldRect(const eng::Node* node) {
  return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
}

bool shown(const eng::Node* node) {
  for (; node != nullptr; node = node->parent()) {
    if (!node->visible()) return false;
  }
  return true;
}

// The player's name for a board or panel button.
std::string buttonName(int tag) {
  using namespace board;
  const int digit = digitOfButtonTag(tag);
  if (digit >= 1 && digit <= 9) return "pad " + std::to_string(digit);
  switch (tag) {
    case kTagPen: return "pencil";
    case kTagFillMarks: return "fill marks";
    case kTagClearMarks: return "clear marks";
    case kTagEraser: return "eraser";
    case kTagUndo: return "undo";
    case kTagRedo: return "redo";
    case kTagHome: return "home";
    case kTagSettings: return "gear";
    case kTagHintButton: return "hint";
    case kTagContinue: return "panel Continue";
    case kTagRestart: return "panel Restart";
    case kTagSave: return "panel Save";
    case kTagLoad: return "panel Load";
    case kTagCheck: return "panel Check";
    case kTagSoundOn:
    case kTagSoundOff: return "panel sound";
    default: return "button " + std::to_string(tag);
  }
}

// Takes the smallest shown button of the subtree into f, and the worst stretch of its shown images
// and texts.
void measure(const eng::Node* node, float pixelsPerUnit, Figures& f) {
  if (!node->visible()) return;
  const std::string kind = node->kind();
  if (kind == "button") {
    const eng::Rect r = worldRect(node);
    const float side = std::min(r.size.width, r.size.height) * pixelsPerUnit;
    if (side > 0 && side < f.smallest) {
      f.smallest = side;
      f.smallestName = buttonName(node->tag());
    }
  }
  if (kind == "sprite" || kind == "text") {
    const eng::Affine t = node->worldTransform();
    const float error = t.sy != 0 ? std::fabs(t.sx / t.sy - 1) : 0;
    f.aspectError = std::max(f.aspectError, error);
    if (error > kSameScale) {
      if (const auto* image = dynamic_cast<const eng::ImageNode*>(node)) {
        f.stretched.insert(image->imageName());
      } else if (const auto* text = dynamic_cast<const eng::TextNode*>(node)) {
        f.stretched.insert("\"" + text->text() + "\"");
      }
    }
  }
  for (const eng::Node* child : node->children()) measure(child, pixelsPerUnit, f);
}

void frames(float seconds) {
  for (float t = 0; t < seconds; t += kFrame) eng::Engine::get().frame(kFrame);
}

// A finger on the middle of the node, as a player's tap.
void tapOn(const eng::Node* node) {
  const eng::Rect r = worldRect(node);
  const eng::Point2 at{r.midX(), r.midY()};
  eng::InputRouter::shared().touchBegan(0, at);
  eng::InputRouter::shared().touchEnded(0, at);
  eng::Engine::get().frame(kFrame);
}

// Launches the game in a window of this size with the desktop's banner band, taps Easy, measures
// the board, taps the gear and measures the settings panel.
Figures measureWindow(Window window, const char* language) {
  Figures f;
  std::string pattern = (std::filesystem::temp_directory_path() / "sudoku-layout-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    f.failure = "no temporary folder";
    return f;
  }
  const std::string folder = pattern + "/";
  eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
  eng::Files::shared().setWritableFolder(folder);
  const bool stored = eng::SettingsStore::shared().open(folder + "settings.sqlite");
  tools::setLanguage(language);
  auto& engine = eng::Engine::get();
  std::unique_ptr<eng::SdlRenderer> renderer = stored ? eng::SdlRenderer::createHeadless(window.w, window.h) : nullptr;
  if (renderer) {
    engine.setRenderer(renderer.get());
    engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {float(window.w), float(window.h)}}, 1.0f));
    // The window's band for the banner, as the desktop shell keeps it; the game decides its side.
    engine.setBottomReserve(DesktopShell::bannerBand());
    auto host = std::make_unique<DesktopHost>();
    host->install();
    AppDelegate app;
    app.initSurfaceAttributes();
    app.launched();
    for (int i = 0; i < 600 && !(GameTypeSelect::getInstance() && GameTypeSelect::getInstance()->takesTaps()); ++i)
      engine.frame(kFrame);
    if (eng::Node* easy = engine.runningStage()->findByTagPath({GameTypeSelect::kMenuTag, 0})) {
      tapOn(easy);
      frames(2);
    }
    GameScene* board = GameScene::getInstance();
    if (board == nullptr || board->landscape() != (window.w > window.h)) {
      f.failure = board ? "the board took the other arrangement" : "no board after a tap on Easy";
    } else {
      const eng::Affine toPixels = engine.designToPixels();
      const eng::Extent design = engine.windowSize();
      const float ppu = toPixels.sx;
      f.gridShare = board->gridRect().size.height * ppu / window.h;
      f.areaShare = design.width * ppu * design.height * toPixels.sy / (float(window.w) * window.h);
      f.bandRight = engine.reserveSide() == eng::ReserveSide::Right;
      f.bandPixels = engine.bottomReserve() * engine.reserveScale() * ppu;
      if (const eng::Node* banner = engine.runningStage()->childByTag(DesktopHost::kBannerZ); banner && shown(banner)) {
        const eng::Rect r = toPixels.applyRect(worldRect(banner));
        f.bannerPixels = f.bandRight ? r.size.width : r.size.height;
      }
      measure(board, ppu, f);
      f.boardSmallest = f.smallest;
      f.boardSmallestName = f.smallestName;
      eng::Node* gear = board->m_pTopBar->findByTagPath({board::kTagTopBarMenu, board::kTagSettings});
      if (gear != nullptr) tapOn(gear);
      frames(1);
      if (board->m_pSetUpPanel == nullptr || !shown(board->m_pSetUpPanel)) {
        f.failure = "the gear did not open the settings panel";
      } else {
        // With the panel up only its buttons can be tapped; everything drawn still counts.
        Figures open;
        measure(board, ppu, open);
        Figures panel;
        measure(board->m_pSetUpPanel, ppu, panel);
        f.aspectError = std::max(f.aspectError, open.aspectError);
        f.stretched.insert(open.stretched.begin(), open.stretched.end());
        if (panel.smallest < f.smallest) {
          f.smallest = panel.smallest;
          f.smallestName = panel.smallestName;
        }
        f.ok = true;
      }
    }
    engine.shutdown();
    host.reset();
    engine.setRenderer(nullptr);
    engine.setView(nullptr);
  } else {
    f.failure = stored ? "no headless renderer" : "no settings store";
  }
  renderer.reset();
  eng::SettingsStore::shared().close();
  tools::setLanguage("zh");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return f;
}

std::string percent(float share, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %%", decimals, static_cast<double>(share * 100));
  return text;
}

// One row of the table, as printed.
std::string row(Window window, const Figures& f) {
  char text[512];
  if (!f.ok) {
    std::snprintf(text, sizeof text, "| %dx%d | %s | | | | |", window.w, window.h, f.failure.c_str());
    return text;
  }
  char target[128];
  std::snprintf(target, sizeof target, "%.1f px, %s", static_cast<double>(f.smallest), f.smallestName.c_str());
  if (f.boardSmallestName != f.smallestName) {
    std::snprintf(target + std::strlen(target), sizeof target - std::strlen(target), " (board: %.1f px, %s)",
                  static_cast<double>(f.boardSmallest), f.boardSmallestName.c_str());
  }
  std::string stretch = percent(f.aspectError, 2);
  for (const std::string& name : f.stretched) stretch += (name == *f.stretched.begin() ? ": " : ", ") + name;
  char band[64];
  std::snprintf(band, sizeof band, "%s, %.1f px", f.bandRight ? "right" : "bottom", static_cast<double>(f.bandPixels));
  std::snprintf(text, sizeof text, "| %dx%d | %s | %s | %s | %s | %s |", window.w, window.h,
                percent(f.gridShare, 1).c_str(), percent(f.areaShare, 1).c_str(), target, stretch.c_str(), band);
  return text;
}

}  // namespace

int main() {
  eng::Log::setQuiet(true);
  const std::vector<Window> windows{{1024, 768}, {1280, 720}, {1280, 800}, {1920, 1080}, {2560, 1600},
                                    {1010, 1000}, {1050, 1000}, {640, 960},  {768, 1024}};
  std::vector<std::string> rows, differences;
  bool failed = false;
  for (const Window window : windows) {
    const Figures zh = measureWindow(window, "zh");
    const Figures en = measureWindow(window, "en");
    failed = failed || !zh.ok || !en.ok;
    rows.push_back(row(window, zh));
    // The band measured on the banner itself must agree with the one the engine keeps.
    if (zh.ok && std::fabs(zh.bannerPixels - zh.bandPixels) > 0.5f) {
      char text[128];
      std::snprintf(text, sizeof text, "%dx%d: the banner is %.1f px across, its band %.1f px", window.w, window.h,
                    static_cast<double>(zh.bannerPixels), static_cast<double>(zh.bandPixels));
      differences.push_back(text);
    }
    const std::string enRow = row(window, en);
    if (enRow != rows.back()) differences.push_back("en: " + enRow);
  }
  std::printf("| window | grid side / window height | game area / window area | smallest touch target, board and panel | "
              "largest aspect error, board and panel | banner band |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const std::string& line : rows) std::printf("%s\n", line.c_str());
  std::printf("\nFigures in Chinese; ");
  if (differences.empty()) {
    std::printf("English gives the same figures, and every banner fills its band.\n");
  } else {
    std::printf("where English or the banner differ:\n\n");
    for (const std::string& line : differences) std::printf("- %s\n", line.c_str());
  }
  return failed ? 1 : 0;
}
