// The application object: surface attributes, the launch sequence, and the frame loop across
// background and foreground.
#include "app/AppDelegate.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "menus/GameTypeSelect.h"

namespace {

const char* const kDatabaseFile = "mvsd_data.db";

}  // namespace

void AppDelegate::initSurfaceAttributes() {
  eng::SurfaceAttributes attributes;
  attributes.red = 8;
  attributes.green = 8;
  attributes.blue = 8;
  attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;
  eng::View::setSurfaceAttributes(attributes);
}

eng::Extent AppDelegate::fitDesignSize(float w, float h) {
  // Single-precision and in this order, so the design size is the same on every device of a size.
  const float heightAtWidth640 = (h * 640.0f) / w;
  const float widthAtHeight960 = (w * 960.0f) / h;
  if (heightAtWidth640 < 960.0f) return {widthAtHeight960, 960.0f};
  return {640.0f, heightAtWidth640};
}

bool AppDelegate::launched() {
  eng::Engine& engine = eng::Engine::get();
  eng::View* view = engine.view();
  if (view == nullptr) {
    view = eng::View::create("Sudoku", eng::Rect{{0, 0}, {640, 960}}, 1.0f);
    engine.setView(view);
  }
  const eng::Extent frame = view->frameSize();
  engine.setDesignResolution(fitDesignSize(frame.width, frame.height), eng::FitPolicy::ShowAll);

  if (!eng::Files::shared().exists(kDatabaseFile) || !StoredKeys::databaseInstalled().read()) {
    // The flag goes first: a copy that fails is not retried at every start while the packaged file
    // can be found.
    StoredKeys::databaseInstalled().write(true);
    copyData(kDatabaseFile);
  }

  engine.setShowStats(false);
  engine.setFrameInterval(1.0f / 60);
  engine.runStage(GameTypeSelect::createScene());
  return true;
}

void AppDelegate::enteredBackground() { eng::Engine::get().stopLoop(); }

void AppDelegate::enteredForeground() { eng::Engine::get().startLoop(); }

void AppDelegate::copyData(const char* fileName) {
  eng::Files& files = eng::Files::shared();
  const std::string source = files.fullPath(fileName);
  bool ok = false;
  const std::vector<std::uint8_t> data = source.empty() ? std::vector<std::uint8_t>{} : files.readAll(source, &ok);
  const std::string folder = files.writableFolder();
  eng::log("DataBaseDebug: Copy %s to WriteablePath %s", fileName, folder.c_str());
  if (!ok || data.empty()) {
    eng::log("DataBaseDebug: %s could not be read; nothing copied", fileName);
    return;
  }

  // The working database is replaced only by a whole file: the bytes go to a temporary file first,
  // which is renamed over the target once written and flushed, so a kill mid-copy leaves the old copy.
  const std::string target = folder + fileName;
  const std::string partial = target + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "w+");
  if (out == nullptr) {
    eng::log("DataBaseDebug: cannot write %s", partial.c_str());
    return;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  const bool flushed = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  const bool closed = std::fclose(out) == 0;
  if (!written || !flushed || !closed) {
    eng::log("DataBaseDebug: writing %s failed; %s left as it was", partial.c_str(), target.c_str());
    std::remove(partial.c_str());
    return;
  }
  if (std::rename(partial.c_str(), target.c_str()) != 0) {
    eng::log("DataBaseDebug: cannot move %s to %s", partial.c_str(), target.c_str());
    std::remove(partial.c_str());
  }
}
