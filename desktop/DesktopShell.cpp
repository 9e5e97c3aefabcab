// Setting up the engine on the desktop, the window loop and the headless script loop.
#include "DesktopShell.h"
#include "menus/GameTypeSelect.h"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "BannerStrip.h"
#include "DataFolderMove.h"
#include "DesktopHost.h"
#include "InstanceLock.h"
#include "KeyActions.h"
#include "KeyMap.h"
#include "LaunchNotice.h"
#include "LocaleLanguage.h"
#include "ScriptRunner.h"
#include "app/AppDelegate.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/FramePacer.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/SoundBoard.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoundOutput.h"
#include "engine/sdl/SdlWindowView.h"
#include "host/tools.h"

namespace {

constexpr float kFixedFrame = 1.0f / 60;
// How long the window waits for SDL's own wake-up events after its loop ends: 5 x 20 ms.
constexpr int kQuitDrainRounds = 5;
constexpr Uint32 kQuitDrainMillis = 20;
constexpr int kTouchId = 0;

// The band below the design area that the window keeps for the host's banner, in design units.
constexpr float kBannerBand = BannerStrip::kHeight;

// The window's icon: the one installed among the resources, else (a build run from its folder, or
// resources given by hand) the packaged art of the source tree.
std::string windowIconPath(const std::string& resources) {
  const std::string installed = resources + SUDOKU_WINDOW_ICON_NAME;
  std::error_code ec;
  return std::filesystem::is_regular_file(installed, ec) ? installed : SUDOKU_WINDOW_ICON_SOURCE;
}

// The first window: the 640 x 960 design area with the banner band below it, as tall as most of
// the screen allows.
void defaultWindowSize(int& w, int& h) {
  const float tall = 960 + kBannerBand;
  h = 960;
  w = static_cast<int>(h * 640 / tall);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  int height = std::min(1280, static_cast<int>(usable.h * 0.9));
  if (height < 480) return;
  h = height;
  w = static_cast<int>(height * 640 / tall);
}

// The signals that end a windowed run (Ctrl+C, a plain kill), and the one a second copy of the game
// sends to bring the window up. SDL's own handler only notes them for its next look at the event
// queue, which a loop asleep in SDL_WaitEvent may not take for hours.
sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);
  return set;
}

// Why folder cannot hold the game's data ("" when it can): a small file is written and flushed
// there, so a read-only folder, one that is no folder and a full disk all show before any use.
std::string folderProblem(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "it is not a folder";
  const std::string probe = folder + ".write-check";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  const std::string block(4096, '\0');
  std::string problem;
  if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()) || ::fsync(fd) != 0) {
    problem = errno == ENOSPC ? "the disk is full" : std::strerror(errno);
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return problem;
}

volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) {
  g_stopSignal = signal;
  // A second signal while the run winds down ends the process at once.
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
}

bool isArrow(const DesktopKey& key) {
  using Action = DesktopKey::Action;
  return key.action == Action::Left || key.action == Action::Right || key.action == Action::Up ||
         key.action == Action::Down;
}

}  // namespace

DesktopShell::DesktopShell(ShellOptions options, std::chrono::steady_clock::time_point started)
    : options_(std::move(options)), started_(started) {}

DesktopShell::~DesktopShell() { shutDown(); }

void DesktopShell::catchStopSignals() {
  g_stopSignal = 0;
  struct sigaction action{};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a script read from a pipe stops waiting when the signal comes.
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int DesktopShell::stopSignal() { return g_stopSignal; }

float DesktopShell::bannerBand() { return kBannerBand; }

void DesktopShell::growByBannerBand(int& w, int& h) {
  // A game wider than tall has the band to its right, at the scale of its 960-unit screens.
  if (w > h) {
    w += static_cast<int>(std::lround(kBannerBand * h / 960.0f));
    return;
  }
  const float scale = std::min(w / 640.0f, h / 960.0f);
  h += static_cast<int>(std::lround(kBannerBand * scale));
}

void DesktopShell::moveEarlierDataFolder(const std::string& earlier, const std::string& data) {
  const DataFolderMove::Result move = DataFolderMove::run(earlier, data);
  std::string entries;
  for (const std::string& entry : move.entries) entries += (entries.empty() ? "" : ", ") + entry;
  if (move.moved) eng::log("desktop: moved the data folder %s to %s (%s)", earlier.c_str(), data.c_str(), entries.c_str());
  if (!move.error.empty()) {
    eng::log("desktop: the data folder %s was not moved whole to %s: %s", earlier.c_str(), data.c_str(),
             move.error.c_str());
  }
}

int DesktopShell::setUp() {
  if (!options_.logFile.empty() && !eng::Log::setFile(options_.logFile)) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": cannot write the log to %s; logging to stderr\n", options_.logFile.c_str());
  }
  tools::setLanguage(LocaleLanguage::choose(options_.language));
  const bool window = !options_.headless;
  std::string resources = options_.resolvedResourcesDir();
  std::string data = options_.resolvedDataDir();
  if (data.empty()) {
    LaunchNotice::show(LaunchNotice::folderUnusable("~/.local/share", "there is no home folder"), window);
    return 1;
  }
  moveEarlierDataFolder(options_.earlierDataDir(), data);
  std::error_code ec;
  std::string problem;
  // Looked at without its closing separator, which would make a file there read as missing.
  const std::string bare = data.size() > 1 ? data.substr(0, data.size() - 1) : data;
  if (std::filesystem::exists(std::filesystem::symlink_status(bare, ec)) && !std::filesystem::is_directory(bare, ec)) {
    problem = "it is a file, not a folder";
  } else {
    std::filesystem::create_directories(data, ec);
    problem = ec ? ec.message() : folderProblem(data);
  }
  if (!problem.empty()) {
    LaunchNotice::show(LaunchNotice::folderUnusable(data, problem), window);
    return 1;
  }
  // One copy of the game per data folder: two would mix their questions and their record lists.
  lock_ = std::make_unique<InstanceLock>();
  const InstanceLock::Result locked = lock_->acquire(data, &problem);
  if (locked == InstanceLock::Result::Busy) {
    // The running copy brings its window to the front on this signal (a headless one ignores it),
    // at once: the message below waits for the player.
    if (const pid_t holder = InstanceLock::holder(data); holder > 0) ::kill(holder, SIGUSR1);
    LaunchNotice::show(LaunchNotice::alreadyRunning(data), window);
    return 0;
  }
  if (locked == InstanceLock::Result::Failed) {
    LaunchNotice::show(LaunchNotice::folderUnusable(data, problem), window);
    return 1;
  }
  if (!std::filesystem::is_directory(resources)) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": no resources folder at %s (use --resources DIR)\n", resources.c_str());
    return 1;
  }
  eng::Files::shared().setSearchPaths({resources});
  eng::Files::shared().setWritableFolder(data);
  eng::SettingsStore& store = eng::SettingsStore::shared();
  if (!store.open(data + "settings.sqlite")) {
    const std::string why = store.lastFailure().empty() ? "the settings store cannot be opened" : store.lastFailure();
    LaunchNotice::show(LaunchNotice::folderUnusable(data, why), window);
    return 1;
  }
  if (store.readOnly()) LaunchNotice::show(LaunchNotice::readOnlyStore(data, store.lastFailure()), window);
  eng::log("desktop: resources %s, data %s", resources.c_str(), data.c_str());
  return -1;
}

bool DesktopShell::openScreen() {
  auto& engine = eng::Engine::get();
  if (options_.headless) {
    int w = options_.width > 0 ? options_.width : 640;
    int h = options_.height > 0 ? options_.height : 960;
    renderer_ = eng::SdlRenderer::createHeadless(w, h);
    if (!renderer_) return false;
    sdlStarted_ = true;
    engine.setView(eng::View::create("Sudoku", eng::Rect{{0, 0}, {float(w), float(h)}}, 1.0f));
    return true;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": no display: %s (try --headless)\n", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  int w = options_.width, h = options_.height;
  if (w <= 0 || h <= 0) {
    defaultWindowSize(w, h);
  } else {
    growByBannerBand(w, h);
  }
  window_.reset(eng::SdlWindowView::create("Sudoku", w, h, windowIconPath(options_.resolvedResourcesDir())));
  if (!window_) return false;
  // The banner gets its own band below the game: it never covers the number pad.
  engine.setBottomReserve(kBannerBand);
  renderer_ = eng::SdlRenderer::createForWindow(window_->window(), options_.accelerated);
  if (!renderer_) return false;
  int pw = 0, ph = 0;
  renderer_->outputSize(pw, ph);
  if (pw > 0 && ph > 0) window_->setFrameSize({float(pw), float(ph)});
  eng::log("desktop: window %d x %d, drawing %d x %d with %s, banner band %g", w, h, pw, ph,
           renderer_->driverName().c_str(), static_cast<double>(kBannerBand));
  engine.setView(window_);
  eng::SoundBoard::shared().setOutput(eng::SdlSoundOutput::open());
  return true;
}

int DesktopShell::run() {
  // A window's event loop turns the signals into a close of the window; a headless run has no
  // event loop, so it watches for them itself.
  if (options_.headless) catchStopSignals();
  // Without a sleeping window loop to take it, a second copy's request to raise the window must not
  // end this one (the default action of SIGUSR1).
  if (options_.headless || !options_.script.empty()) std::signal(SIGUSR1, SIG_IGN);
  // A sleeping window loop would not look at SDL's note of a signal for hours: block the signals
  // before SDL or the updater start threads, so that only the loop's watcher thread takes them.
  sigset_t ends = endSignals(), before;
  bool sleeping = !options_.headless && options_.script.empty();
  if (sleeping) pthread_sigmask(SIG_BLOCK, &ends, &before);
  int code = runBlocked();
  if (sleeping) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return code;
}

int DesktopShell::runBlocked() {
  if (const int code = setUp(); code >= 0) return code;
  app_ = std::make_unique<AppDelegate>();
  app_->initSurfaceAttributes();
  if (!openScreen()) return 1;
  auto& engine = eng::Engine::get();
  engine.setRenderer(renderer_.get());
  host_ = std::make_unique<DesktopHost>();
  host_->install();
  keys_ = std::make_unique<KeyActions>(*host_);
  app_->launched();
  launched_ = true;
  // The game runs (its saved games can be played), but no level deals until the puzzles are in.
  if (!AppDelegate::installFault().empty()) {
    LaunchNotice::show(LaunchNotice::noPuzzles(eng::Files::shared().writableFolder(), AppDelegate::installFault()),
                       !options_.headless);
  }

  int code = 0;
  if (!options_.script.empty()) {
    code = runScript();
  } else if (options_.headless) {
    code = runUntilQuit();
  } else {
    code = runWindowed();
  }
  shutDown();
  return code;
}

void DesktopShell::frame(float dt) {
  auto& engine = eng::Engine::get();
  engine.frame(dt, options_.alwaysDraw);
  if (puzzlePending_) {
    GameTypeSelect* menu = GameTypeSelect::getInstance();
    if (menu != nullptr && menu->takesTaps()) {
      puzzlePending_ = false;
      const std::string why = menu->playOwnPuzzle(puzzle_);
      if (!why.empty()) eng::log("desktop: the puzzle given could not be opened: %s", why.c_str());
    }
  }
  if (!firstFrameReported_ && engine.framesDrawn() > 0) {
    firstFrameReported_ = true;
    if (window_) {
      // The window maps only now, with the whole first screen ready: never empty or one colour.
      // What was drawn before it mapped is not kept, so the frame is drawn again at once.
      window_->show();
      engine.draw();
    }
    // Launching decoded every image and read the puzzle database whole; give the freed memory back
    // to the system instead of keeping it in the heap for the whole run.
    malloc_trim(0);
    if (options_.exitAfterFirstFrame) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
      std::printf("first frame after %.1f ms\n", ms);
      std::fflush(stdout);
      closed_ = true;
    }
  }
}

void DesktopShell::runFrames(int count) {
  for (int i = 0; i < count && !closed_ && !stopSignal(); ++i) {
    if (window_) {
      // Keep the window responsive while a script drives it; its own input is not played.
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closed_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
      }
    }
    frame(kFixedFrame);
  }
}

void DesktopShell::runPacedFrame() {
  using Clock = std::chrono::steady_clock;
  const auto due = lastPacedFrame_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFixedFrame));
  // A script waiting on the update check's thread: the game's clock must not race ahead of it.
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  lastPacedFrame_ = Clock::now();
  runFrames(1);
}

int DesktopShell::runUntilQuit() {
  while (!closed_ && !stopSignal() && !eng::Engine::get().quitRequested()) frame(kFixedFrame);
  return 0;
}

int DesktopShell::runScript() {
  ScriptRunner runner(*this);
  // The first frame draws the launched game before any command looks at it.
  runFrames(1);
  if (closed_) return 0;
  if (options_.script == "-") return runner.run(std::cin, std::cerr);
  std::ifstream in(options_.script);
  if (!in) {
    std::fprintf(stderr, SUDOKU_PROGRAM ": cannot read the script %s\n", options_.script.c_str());
    return 2;
  }
  return runner.run(in, std::cerr);
}

int DesktopShell::runWindowed() {
  using Clock = std::chrono::steady_clock;
  auto& engine = eng::Engine::get();
  auto origin = Clock::now();
  auto seconds = [origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
  // A signal posted by a worker thread (the asset updater) wakes the wait below at once.
  std::uint32_t wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<std::uint32_t>(-1)) {
    eng::InputRouter::shared().setSignalWaker([wakeEvent] {
      SDL_Event wake{};
      wake.type = wakeEvent;
      SDL_PushEvent(&wake);
    });
  }
  // Ctrl+C or a kill ends the run as closing the window does, however long the loop sleeps.
  std::atomic<bool> loopDone{false};
  raiseEvent_ = SDL_RegisterEvents(1);
  std::thread watcher([&loopDone, raise = raiseEvent_] {
    sigset_t ends = endSignals();
    for (;;) {
      int signal = 0;
      sigwait(&ends, &signal);
      if (loopDone) return;
      // A second copy of the game started on the same data folder: show this one instead.
      if (signal == SIGUSR1) {
        if (raise == static_cast<std::uint32_t>(-1)) continue;
        SDL_Event up{};
        up.type = raise;
        SDL_PushEvent(&up);
        continue;
      }
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
  });
  // Drawing every frame (the idle benchmark's reference) keeps the loop waking every interval.
  auto due = [&] { return options_.alwaysDraw ? 0.0 : engine.secondsUntilDue(); };
  eng::FramePacer pacer(engine.frameInterval(), seconds());
  bool settled = false;
  while (!closed_ && !engine.quitRequested()) {
    double now = seconds();
    if (pacer.frameDue(now)) {
      frame(static_cast<float>(pacer.beginFrame(now)));
      pacer.scheduled(due());
      settled = false;
      continue;
    }
    // Sleep until the next deadline, or until input: nothing runs while nothing is due.
    SDL_Event event;
    int wait = pacer.waitMillis(now);
    // A sleep longer than a few frames means nothing is moving: what only animations need can go.
    if (!settled && (wait < 0 || wait > 4 * 1000 * engine.frameInterval())) {
      renderer_->settle();
      settled = true;
    }
    int got = wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait);
    if (!got) continue;
    // The game's clock first catches up with the moment of the input, so what the input starts
    // counts from now.
    if (double step = pacer.catchUp(seconds()); step > 0) frame(static_cast<float>(step));
    handle(event);
    while (!closed_ && SDL_PollEvent(&event)) handle(event);
    pacer.scheduled(due());
  }
  eng::InputRouter::shared().setSignalWaker({});
  loopDone = true;
  pthread_kill(watcher.native_handle(), SIGTERM);  // taken by its sigwait, since it is blocked
  watcher.join();
  // SDL wakes its own wait by sending the window an event over a second X connection; when a key
  // (Ctrl+Q) ends the loop that event may still be on its way, and a window destroyed before the
  // server delivers it makes Xlib end the process with an error. A short drain lets it arrive.
  for (int i = 0; i < kQuitDrainRounds; ++i) {
    SDL_PumpEvents();
    SDL_Delay(kQuitDrainMillis);
  }
  return 0;
}

eng::Point2 DesktopShell::mouseToDesign(int x, int y) const {
  // Mouse positions are in window units; on HiDPI screens the drawing has more pixels than that.
  eng::Extent units = window_->windowUnits();
  eng::Extent pixels = window_->frameSize();
  float sx = units.width > 0 ? pixels.width / units.width : 1;
  float sy = units.height > 0 ? pixels.height / units.height : 1;
  return eng::Engine::get().pixelToDesign({x * sx, y * sy});
}

void DesktopShell::resized() {
  if (!window_ || !renderer_) return;
  int pw = 0, ph = 0;
  renderer_->outputSize(pw, ph);
  if (pw <= 0 || ph <= 0) return;
  window_->setFrameSize({float(pw), float(ph)});
  // The game takes the window's new shape at once: portrait or landscape, whichever it now is.
  screenChanged();
}

void DesktopShell::screenChanged() {
  if (!launched_) return;
  AppDelegate::screenChanged();
  // The tool a tooltip names may have moved.
  toolTip_.clear();
  if (eng::Stage* stage = eng::Engine::get().runningStage()) DesktopHost::fitOverlays(stage);
}

void DesktopShell::handle(const SDL_Event& event) {
  auto& router = eng::InputRouter::shared();
  if (raiseEvent_ != static_cast<std::uint32_t>(-1) && event.type == raiseEvent_) {
    // Where the window system allows it, the window comes to the front (and out of minimising).
    eng::log("desktop: another copy was started on this data folder; this window comes to the front");
    if (window_) {
      SDL_RestoreWindow(window_->window());
      SDL_RaiseWindow(window_->window());
    }
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      toolTip_.clear();
      if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        router.touchBegan(kTouchId, mouseToDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) {
        router.touchMoved(kTouchId, mouseToDesign(event.motion.x, event.motion.y));
      } else {
        hover(mouseToDesign(event.motion.x, event.motion.y));
      }
      break;
    case SDL_MOUSEWHEEL: {
      const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      wheel(notches);
      break;
    }
    case SDL_TEXTINPUT:
      // "?" sits on a different key (and with Shift) on every layout; the typed text names it.
      if (std::string(event.text.text) == "?") keys_->perform(KeyMap::fromName("?"));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        router.touchEnded(kTouchId, mouseToDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_KEYDOWN: {
      // Keys act when pressed; a held arrow keeps moving, a held digit writes once.
      DesktopKey key = KeyMap::fromSdl(event.key.keysym.sym, event.key.keysym.mod);
      if (event.key.repeat && !isArrow(key)) break;
      if (key.action == DesktopKey::Action::Fullscreen) {
        toggleFullscreen();
      } else if (key.action != DesktopKey::Action::None) {
        keys_->perform(key);
      }
      break;
    }
    case SDL_APP_WILLENTERBACKGROUND:
      background();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      foreground();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          resized();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          background();
          break;
        case SDL_WINDOWEVENT_RESTORED:
          foreground();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          eng::Engine::get().markDirty();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A touch cannot outlive the window losing the pointer.
          if (mouseDown_) {
            mouseDown_ = false;
            router.touchCancelled(kTouchId);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void DesktopShell::toggleFullscreen() {
  if (!window_) return;
  SDL_Window* window = window_->window();
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    eng::log("desktop: fullscreen cannot change: %s", SDL_GetError());
    return;
  }
  eng::log("desktop: fullscreen %s", full ? "off" : "on");
  resized();
}

void DesktopShell::hover(eng::Point2 design) { toolTip_.pointerAt(design, keys_ ? keys_->playedBoard() : nullptr); }

void DesktopShell::wheel(int notches) {
  if (keys_) keys_->wheel(notches);
}

void DesktopShell::touchBegan(eng::Point2 design) {
  toolTip_.clear();
  eng::InputRouter::shared().touchBegan(kTouchId, design);
}
void DesktopShell::touchMoved(eng::Point2 design) { eng::InputRouter::shared().touchMoved(kTouchId, design); }
void DesktopShell::touchEnded(eng::Point2 design) { eng::InputRouter::shared().touchEnded(kTouchId, design); }

void DesktopShell::key(const DesktopKey& key) {
  if (key.action == DesktopKey::Action::Fullscreen) {
    toggleFullscreen();
  } else if (keys_) {
    keys_->perform(key);
  }
}

bool DesktopShell::answer(bool accept) { return host_ && host_->answer(accept); }

void DesktopShell::setClipboard(const std::string& text) {
  if (host_) host_->setClipboardText(text);
}

void DesktopShell::background() {
  if (backgrounded_ || !app_) return;
  backgrounded_ = true;
  eng::log("desktop: the app goes to the background");
  app_->enteredBackground();
}

void DesktopShell::foreground() {
  if (!backgrounded_ || !app_) return;
  backgrounded_ = false;
  eng::log("desktop: the app comes back to the foreground");
  app_->enteredForeground();
  eng::Engine::get().markDirty();
}

bool DesktopShell::screenshot(const std::string& path, std::string& error) {
  if (!renderer_) {
    error = "nothing draws in this run";
    return false;
  }
  // Headless frames are read straight off the surface, so bring it up to date first.
  if (renderer_->headless()) eng::Engine::get().draw();
  if (!renderer_->savePng(path)) {
    error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

bool DesktopShell::dump(const std::string& path, std::string& error) {
  eng::Stage* stage = eng::Engine::get().runningStage();
  if (!stage) {
    error = "no running stage to dump";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << eng::dumpTreeJson(*stage) << "\n";
  if (!out) {
    error = "cannot write the dump " + path;
    return false;
  }
  return true;
}

eng::Node* DesktopShell::root() { return eng::Engine::get().runningStage(); }

bool DesktopShell::quitRequested() { return closed_ || stopSignal() || eng::Engine::get().quitRequested(); }

void DesktopShell::shutDown() {
  if (!app_ && !renderer_ && !window_) return;
  if (stopSignal()) eng::log("desktop: stopped by signal %d", static_cast<int>(stopSignal()));
  // Every way out passes here, so the game in progress is saved on each of them.
  if (app_ && launched_) app_->willTerminate();
  launched_ = false;
  auto& engine = eng::Engine::get();
  engine.shutdown();
  eng::SoundBoard::shared().setOutput(nullptr);
  keys_.reset();
  host_.reset();
  renderer_.reset();
  window_.reset();
  app_.reset();
  eng::SettingsStore::shared().close();
  // Only now, with the store closed, may another copy start on the folder.
  lock_.reset();
  eng::log("desktop: shut down");
  (void)eng::Log::setFile("");  // back to stderr, which is always there
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}
