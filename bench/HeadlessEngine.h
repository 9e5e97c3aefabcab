// The engine set up for a benchmark as the tests run it headless.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"

// Resources of the source tree, a temporary writable folder with its own settings store, a 640 x 960
// software renderer and a running stage; all of it is torn down (and the folder removed) on
// destruction.
class HeadlessEngine {
 public:
  explicit HeadlessEngine(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::perror("mkdtemp");
    folder_ = pattern + "/";
    eng::Log::setQuiet(true);
    eng::Files::shared().setSearchPaths({SUDOKU_SOURCE_DIR "/Resources/"});
    eng::Files::shared().setWritableFolder(folder_);
    if (!eng::SettingsStore::shared().open(folder_ + "settings.sqlite")) std::abort();
    auto& engine = eng::Engine::get();
    renderer_ = eng::SdlRenderer::createHeadless(640, 960);
    engine.setRenderer(renderer_.get());
    engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {640, 960}}, 1.0f));
    engine.setDesignResolution(eng::Extent{640, 960}, eng::FitPolicy::ShowAll);
    renderer_->setDesignToPixels(engine.designToPixels(), 640, 960);
    engine.runStage(eng::Stage::create());
  }
  ~HeadlessEngine() {
    auto& engine = eng::Engine::get();
    engine.shutdown();
    engine.setRenderer(nullptr);
    engine.setView(nullptr);
    renderer_.reset();
    eng::SettingsStore::shared().close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  // The temporary writable folder (ends with a separator).
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<eng::SdlRenderer> renderer_;
};
