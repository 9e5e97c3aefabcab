// What one second of play costs when nothing else happens: the launched game's board after a tap on
// Easy, its clock writing the next time, and the frame that draws the clock's part of the screen
// again, with the nodes that frame measured beside the nodes on stage.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"
#include "menus/GameTypeSelect.h"

namespace {

// Nodes in the subtree of node, node included.
long nodesUnder(const eng::Node* node) {
  long n = 1;
  for (const eng::Node* child : node->children()) n += nodesUnder(child);
  return n;
}

void BM_ClockTickFrame(benchmark::State& state) {
  eng::Log::setQuiet(true);
  std::string pattern = (std::filesystem::temp_directory_path() / "sudoku-tick-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  const std::string data = pattern + "/";
  eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
  eng::Files::shared().setWritableFolder(data);
  if (!eng::SettingsStore::shared().open(data + "settings.sqlite")) std::abort();
  std::unique_ptr<eng::SdlRenderer> renderer = eng::SdlRenderer::createHeadless(640, 960);
  if (!renderer) std::abort();
  auto& engine = eng::Engine::get();
  engine.setRenderer(renderer.get());
  engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {640, 960}}, 1.0f));
  {
    AppDelegate app;
    app.initSurfaceAttributes();
    app.launched();
    // Up to the main menu taking taps (the update check over it ends), then a tap on Easy.
    for (int i = 0; i < 600 && !(GameTypeSelect::getInstance() && GameTypeSelect::getInstance()->takesTaps()); ++i)
      engine.frame(1.0f / 60);
    eng::Node* easy = engine.runningStage()->findByTagPath({13, 0});
    if (!easy) {
      state.SkipWithError("no Easy button");
    } else {
      const eng::Rect r = easy->boundingBox();
      const eng::Point2 at = easy->parent()->toWorldSpace({r.midX(), r.midY()});
      eng::InputRouter::shared().touchBegan(0, at);
      eng::InputRouter::shared().touchEnded(0, at);
      for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
      const long drawn = engine.framesDrawn();
      for (auto _ : state) engine.frame(1.0f);
      if (engine.framesDrawn() - drawn != static_cast<long>(state.iterations())) state.SkipWithError("a tick drew nothing");
      state.counters["nodes measured"] = static_cast<double>(engine.nodesMeasured());
      state.counters["nodes on stage"] = static_cast<double>(nodesUnder(engine.runningStage()));
    }
    engine.shutdown();
  }
  renderer.reset();
  eng::SettingsStore::shared().close();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ClockTickFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
