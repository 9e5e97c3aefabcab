// Start-up cost: launching the game headless up to its first drawn frame, beside an empty stage.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

std::string tempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sudoku-bench-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  return std::string(buf.data()) + "/";
}

// Everything the desktop shell does before launching: files, store, renderer, view.
struct Screen {
  std::unique_ptr<eng::SdlRenderer> renderer;
  explicit Screen(const std::string& data) {
    eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
    eng::Files::shared().setWritableFolder(data);
    if (!eng::SettingsStore::shared().open(data + "settings.sqlite")) std::abort();
    renderer = eng::SdlRenderer::createHeadless(640, 960);
    if (!renderer) std::abort();
    eng::Engine::get().setRenderer(renderer.get());
    eng::Engine::get().setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {640, 960}}, 1.0f));
  }
  ~Screen() {
    eng::Engine::get().shutdown();
    renderer.reset();
    eng::SettingsStore::shared().close();
  }
};

void firstFrame(benchmark::State& state) {
  auto& engine = eng::Engine::get();
  long frames = 0;
  while (engine.framesDrawn() == 0 && frames < 600) {
    engine.frame(1.0f / 60);
    ++frames;
  }
  if (engine.framesDrawn() == 0) state.SkipWithError("nothing was drawn");
}

// The game's launch (database already installed, as on every start but the first) to its first frame.
void BM_GameLaunchToFirstFrame(benchmark::State& state) {
  eng::Log::setQuiet(true);
  std::string data = tempFolder();
  for (auto _ : state) {
    Screen screen(data);
    AppDelegate app;
    app.initSurfaceAttributes();
    app.launched();
    firstFrame(state);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameLaunchToFirstFrame)->Unit(benchmark::kMillisecond);

// Reference: the same set-up with an empty stage, i.e. the engine's own share of the start-up.
void BM_EmptyStageToFirstFrame(benchmark::State& state) {
  eng::Log::setQuiet(true);
  std::string data = tempFolder();
  for (auto _ : state) {
    Screen screen(data);
    eng::Engine::get().runStage(eng::Stage::create());
    firstFrame(state);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_EmptyStageToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
