// The application object: surface attributes, the launch sequence, and the frame loop across
// background and foreground.
#include "app/AppDelegate.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ScreenFit.h"
#include "datamanager/CDateManager.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Pane.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "board/GameScene.h"
#include "menus/GameTypeSelect.h"
#include "menus/RecordListLayer.h"

namespace {

const char* const kDatabaseFile = "mvsd_data.db";
constexpr int kLevels = 5;

// Why the last install or copy failed, for the player; "" after one that worked.
std::string& installFaultText() {
  static std::string fault;
  return fault;
}

std::string reasonOf(int error) { return error == ENOSPC ? "the disk is full" : std::strerror(error); }

// Notes that a level's table has a playable row (one the board would deal) and stops the query.
int stopAtPlayable(void* found, int columnCount, char** values, char**) {
  TGameDataInfo row;
  if (!CDateManager::rowIsPlayable(columnCount, values, row)) return 0;
  *static_cast<bool*>(found) = true;
  return 1;
}

// "" when the working copy at path opens and each of the five level tables holds rows, one of them
// playable at least; otherwise what is wrong with it. Counting the rows walks every page of every
// table, so a file cut short or overwritten in a table's pages shows here and not later, when a
// puzzle is to be dealt; a level whose rows are all broken would deal nothing at every launch.
std::string workingCopyFault(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "it is missing";
  if (!S_ISREG(info.st_mode)) return "it is not a file";
  if (info.st_size == 0) return "it is empty";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::string fault = std::string("it cannot be opened: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return fault;
  }
  std::string fault;
  for (int level = 0; level < kLevels && fault.empty(); ++level) {
    char query[64];
    std::snprintf(query, sizeof query, "SELECT count(*) FROM stage_%d", level);
    sqlite3_stmt* count = nullptr;
    int rc = sqlite3_prepare_v2(db, query, -1, &count, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(count);
    if (rc != SQLITE_ROW) {
      fault = "stage_" + std::to_string(level) + " cannot be read: " + sqlite3_errmsg(db);
    } else if (sqlite3_column_int64(count, 0) <= 0) {
      fault = "stage_" + std::to_string(level) + " has no rows";
    }
    sqlite3_finalize(count);
    if (!fault.empty()) break;
    // The first playable row ends the look: the shipped tables open with one.
    std::snprintf(query, sizeof query, "SELECT * FROM stage_%d", level);
    bool playable = false;
    sqlite3_exec(db, query, stopAtPlayable, &playable, nullptr);
    if (!playable) fault = "stage_" + std::to_string(level) + " has no playable rows";
  }
  sqlite3_close(db);
  return fault;
}

// Moves whatever is at path (a folder, a link, a damaged copy) aside to path + ".broken-N", the
// first N free, so the new copy can go in; false when it cannot be moved.
bool moveAside(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return true;
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = path + ".broken-" + std::to_string(n);
    if (lstat(aside.c_str(), &info) == 0) continue;
    if (std::rename(path.c_str(), aside.c_str()) != 0) break;
    eng::log("DataBaseDebug: moved %s aside to %s", path.c_str(), aside.c_str());
    return true;
  }
  eng::log("DataBaseDebug: cannot move %s aside", path.c_str());
  return false;
}

// Installs the working database when it is not known to be installed or is not sound. The flag is
// set only once a whole copy is in place: a launch killed mid-copy, or a copy lost or damaged
// later, is installed again at the next start. The player's own data lives in the settings store,
// so a reinstall loses nothing.
void installDatabase() {
  const std::string target = eng::Files::shared().writableFolder() + kDatabaseFile;
  // A launch killed mid-copy leaves its temporary file behind.
  const std::string partial = target + ".part";
  struct stat info {};
  if (stat(partial.c_str(), &info) == 0) {
    if (std::remove(partial.c_str()) == 0) {
      eng::log("DataBaseDebug: removed the unfinished copy %s", partial.c_str());
    } else {
      eng::log("DataBaseDebug: cannot remove the unfinished copy %s", partial.c_str());
    }
  }
  const bool installed = StoredKeys::databaseInstalled().read();
  const std::string fault = workingCopyFault(target);
  installFaultText().clear();
  if (installed && fault.empty()) return;
  if (!fault.empty() && (installed || lstat(target.c_str(), &info) == 0)) {
    eng::log("DataBaseDebug: the working copy %s is not usable (%s); installing it again", target.c_str(),
             fault.c_str());
    // A folder or a link there would take the rename of the new copy; a file is replaced by it.
    if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !moveAside(target)) {
      installFaultText() = "something that cannot be moved is in the way of " + target;
      return;
    }
  }
  if (AppDelegate::copyData(kDatabaseFile)) {
    StoredKeys::databaseInstalled().write(true);
  } else if (!workingCopyFault(target).empty()) {
    // Without a usable copy no level deals: the player has to hear why.
    const std::string why = installFaultText();
    installFaultText() = why.empty() ? "the packaged puzzles cannot be read" : why;
  }
}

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
  // A screen wider than tall gets the board's landscape arrangement, which has a design area of its own.
  if (ScreenFit::landscape(eng::Extent{w, h})) return ScreenFit::landscapeDesign(w, h);
  // Single-precision and in this order, so the design size is the same on every device of a size.
  const float heightAtWidth640 = (h * 640.0f) / w;
  const float widthAtHeight960 = (w * 960.0f) / h;
  if (heightAtWidth640 < 960.0f) return {widthAtHeight960, 960.0f};
  return {640.0f, heightAtWidth640};
}

void AppDelegate::fitToView() {
  eng::Engine& engine = eng::Engine::get();
  // On a desktop the host may keep a band beside the game for its banner; the game fits the rest.
  // On a frame wider than tall the band goes below or to the right, whichever leaves the grid (as
  // many design units high in both arrangements) more pixels; otherwise below, as it always was.
  const eng::Extent base{640, 960};
  eng::ReserveSide side = eng::ReserveSide::Bottom;
  if (engine.view() != nullptr && engine.bottomReserve() > 0 && ScreenFit::landscape(engine.view()->frameSize())) {
    auto gridPixels = [&engine, &base](eng::ReserveSide s) {
      const eng::Extent area = engine.frameLessReserve(base, s);
      return area.width > 0 && area.height > 0 ? area.height / fitDesignSize(area.width, area.height).height : 0.0f;
    };
    if (gridPixels(eng::ReserveSide::Right) > gridPixels(eng::ReserveSide::Bottom)) side = eng::ReserveSide::Right;
  }
  engine.setReserveSide(side);
  const eng::Extent frame = engine.frameLessReserve(base);
  if (frame.width <= 0 || frame.height <= 0) return;
  engine.setDesignResolution(fitDesignSize(frame.width, frame.height), eng::FitPolicy::ShowAll);
  // The band is as high as on the 640 x 960 layout, at the scale the screens are shown at.
  engine.setReserveScale(ScreenFit::columnScale());
}

void AppDelegate::screenChanged() {
  fitToView();
  eng::Engine& engine = eng::Engine::get();
  eng::Stage* stage = engine.runningStage();
  if (stage == nullptr) return;
  stage->setContentSize(engine.windowSize());
  for (eng::Node* screen : stage->children()) {
    if (auto* board = dynamic_cast<GameScene*>(screen)) {
      board->layoutBoard();
    } else if (auto* menu = dynamic_cast<GameTypeSelect*>(screen)) {
      menu->fitToWindow();
    } else if (auto* list = dynamic_cast<RecordListLayer*>(screen)) {
      list->fitToWindow();
    } else if (dynamic_cast<eng::Pane*>(screen) != nullptr) {
      // The other screens keep the layout they were built with, shown whole at one scale.
      ScreenFit::fit(screen);
    }
  }
  engine.markDirty();
}

bool AppDelegate::launched() {
  eng::Engine& engine = eng::Engine::get();
  eng::View* view = engine.view();
  if (view == nullptr) {
    view = eng::View::create("Sudoku", eng::Rect{{0, 0}, {640, 960}}, 1.0f);
    engine.setView(view);
  }
  fitToView();

  installDatabase();

  engine.setFrameInterval(1.0f / 60);
  engine.runStage(GameTypeSelect::createScene());
  return true;
}

void AppDelegate::enteredBackground() {
  // A phone may stop a background app without another word: the game must be on disk by then.
  GameScene::saveGameInProgress();
  eng::Engine::get().stopLoop();
}

void AppDelegate::willTerminate() { GameScene::saveGameInProgress(); }

const std::string& AppDelegate::installFault() { return installFaultText(); }

void AppDelegate::enteredForeground() { eng::Engine::get().startLoop(); }

bool AppDelegate::copyData(const char* fileName) {
  eng::Files& files = eng::Files::shared();
  const std::string source = files.fullPath(fileName);
  bool ok = false;
  const std::vector<std::uint8_t> data = source.empty() ? std::vector<std::uint8_t>{} : files.readAll(source, &ok);
  const std::string folder = files.writableFolder();
  eng::log("DataBaseDebug: Copy %s to WriteablePath %s", fileName, folder.c_str());
  if (!ok || data.empty()) {
    eng::log("DataBaseDebug: %s could not be read; nothing copied", fileName);
    return false;
  }

  // The working database is replaced only by a whole file: the bytes go to a temporary file first,
  // which is renamed over the target once written and flushed, so a kill mid-copy leaves the old copy.
  const std::string target = folder + fileName;
  const std::string partial = target + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "w+");
  if (out == nullptr) {
    installFaultText() = reasonOf(errno);
    eng::log("DataBaseDebug: cannot write %s", partial.c_str());
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  const bool flushed = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !flushed || !closed) {
    installFaultText() = reasonOf(writeError != 0 ? writeError : errno);
    eng::log("DataBaseDebug: writing %s failed (%s); %s left as it was", partial.c_str(), installFaultText().c_str(),
             target.c_str());
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), target.c_str()) != 0) {
    installFaultText() = reasonOf(errno);
    eng::log("DataBaseDebug: cannot move %s to %s", partial.c_str(), target.c_str());
    std::remove(partial.c_str());
    return false;
  }
  installFaultText().clear();
  return true;
}
