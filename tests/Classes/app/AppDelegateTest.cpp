// Start-up: the design-size fit, the surface attributes, installing the puzzle database on first
// start (whole or not at all), the first stage, and the frame loop across background and foreground.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/AppDelegate.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"
#include "menus/GameTypeSelect.h"
#include "support/EngineFixture.h"

namespace {

// Checks AppDelegate's start-up by setting up files on disk, running it and comparing what it
// leaves behind. The fitting and surface tests call a single method each; the Launch tests prepare
// a packaged database, a working copy and the installed flag, call launched(), then look at the
// file bytes, the flag and the captured log. The CopyData tests call copyData directly to see that
// a copy replaces the working file whole or leaves it as it was. Files are read and written in
// binary mode, so these comparisons are byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, since opening a stream doesn't. The stream is a temporary,
// closed and flushed at the end of the statement, so the file can be read as soon as this returns.
// An existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// True when some captured log line begins with text.
bool loggedStartingWith(const std::string& text) {
  // A line shorter than text compares as unequal, so it needs no length check. Matching only the
  // start lets a test leave open how the message goes on.
  for (const std::string& line : eng::Log::captured()) {
    if (line.compare(0, text.size(), text) == 0) return true;
  }
  return false;
}

// A screen size in pixels and the design area expected for it.
struct FitCase {
  float w, h;
  eng::Extent design;
};

// In portrait, a screen of 2:3 or narrower keeps 640 across and a wider one keeps 960 in height;
// landscape keeps 720 in height. The other side follows the screen's ratio: 1080x1920 gives 640 *
// 1920 / 1080 = 1137.78, and 1010x1000 gives 720 * 1.01 = 727.2.
TEST(AppDelegateFit, TheDesignAreaTakesTheScreensShape) {
  const FitCase cases[] = {
      {640, 960, {640, 960}},          // the design shape itself
      {1200, 1800, {640, 960}},        // exactly 2:3 takes the tall branch
      {768, 1024, {720, 960}},         // wider than 2:3: 960 high
      {1080, 1920, {640, 1137.7778f}}, // taller: 640 wide, not rounded
      {2048, 1536, {960, 720}},        // landscape, 4:3: 720 high as every landscape area
      {1010, 1000, {727.2f, 720}},     // landscape just wider than square: 720 high still
      {1920, 1080, {1280, 720}},       // landscape, 16:9: 720 high
      {1440, 3200, {640, 1422.2222f}},
  };
  for (const FitCase& c : cases) {
    const eng::Extent got = AppDelegate::fitDesignSize(c.w, c.h);
    // The size is added to the message because every case fails on the same line.
    EXPECT_FLOAT_EQ(got.width, c.design.width) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(got.height, c.design.height) << c.w << "x" << c.h;
  }
}

TEST(AppDelegateSurface, AsksForEightBitColourA24BitDepthAndAnEightBitStencil) {
  // Each starting value differs from the one expected below, so a field that initSurfaceAttributes
  // left alone would show.
  eng::View::setSurfaceAttributes(eng::SurfaceAttributes{5, 6, 5, 0, 16, 0});
  AppDelegate app;
  app.initSurfaceAttributes();
  const eng::SurfaceAttributes a = eng::View::surfaceAttributes();
  EXPECT_EQ(a.red, 8);
  EXPECT_EQ(a.green, 8);
  EXPECT_EQ(a.blue, 8);
  EXPECT_EQ(a.alpha, 8);
  EXPECT_EQ(a.depth, 24);
  EXPECT_EQ(a.stencil, 8);
}

// A launch with the packaged database in a folder of the test's own, in front of the game's art.
class Launch : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    packaged_ = dataDir() + "packaged/";
    std::filesystem::create_directories(packaged_);
    // Order matters: a database written to packaged_ is found before the one in Resources/. A test
    // that writes none there gets the shipped file as its package.
    eng::Files::shared().setSearchPaths({packaged_, SUDOKU_SOURCE_DIR "/Resources/"});
  }
  // Resources/ ships its own database; tests that need the packaged file missing search only here.
  void searchOnlyTheTestFolder() { eng::Files::shared().setSearchPaths({packaged_}); }
  std::string packagedDatabase() const { return packaged_ + "mvsd_data.db"; }
  // Same file name as the packaged one, one folder up, so the two never overwrite each other.
  std::string workingDatabase() const { return dataDir() + "mvsd_data.db"; }
  static std::string shippedDatabase() { return SUDOKU_SOURCE_DIR "/Resources/mvsd_data.db"; }
  // The log line of a copy attempt. It shows that copying was tried, not that it succeeded: it is
  // also expected when there is no packaged file to copy.
  std::string copyLine() const { return "DataBaseDebug: Copy mvsd_data.db to WriteablePath " + dataDir(); }

  std::string packaged_;
  AppDelegate app_;
};

// The installed flag isn't set beforehand, which makes this a first start. The packaged bytes
// aren't a real database, so the test shows that a first install copies them as they are.
TEST_F(Launch, TheFirstStartInstallsTheDatabaseAndRunsTheMainMenu) {
  const std::string bytes(200000, 'd');
  writeFile(packagedDatabase(), bytes);
  EXPECT_TRUE(app_.launched());
  EXPECT_TRUE(StoredKeys::databaseInstalled().read());
  EXPECT_EQ(readFile(workingDatabase()), bytes);
  EXPECT_FALSE(std::filesystem::exists(workingDatabase() + ".part"));
  EXPECT_TRUE(logged(copyLine()));

  eng::Engine& engine = eng::Engine::get();
  ASSERT_NE(GameTypeSelect::getInstance(), nullptr);
  // The menu must belong to the stage being run, not merely exist.
  EXPECT_EQ(GameTypeSelect::getInstance()->parent(), engine.runningStage());
  EXPECT_EQ(engine.designResolution(), (eng::Extent{640, 960}));
  EXPECT_FLOAT_EQ(engine.frameInterval(), 1.0f / 60);
}

// The package holds different bytes from the working copy, so an unwanted copy would show in the
// file as well as in the log. The working copy is the shipped database because it has to pass as
// usable.
TEST_F(Launch, ALaterStartLeavesASoundWorkingCopyAlone) {
  writeFile(packagedDatabase(), "packaged");
  const std::string sound = readFile(shippedDatabase());
  writeFile(workingDatabase(), sound);
  StoredKeys::databaseInstalled().write(true);
  EXPECT_TRUE(app_.launched());
  EXPECT_EQ(readFile(workingDatabase()), sound);
  EXPECT_FALSE(logged(copyLine()));
}

// One way of spoiling the working copy and how the logged reason must begin.
struct DamageCase {
  const char* kind;
  // Damages the working copy, given the whole database's bytes.
  std::function<void(const std::string& path, const std::string& bytes)> damage;
  // Only the start of the reason. It is just "stage_" where the damage may first be noticed in any
  // of the level tables.
  const char* fault;
};

// Each case puts back a whole copy, sets the flag, damages the copy and launches. The flag alone
// must not be believed: the start has to notice the damage, log why and install the packaged file
// again.
TEST_F(Launch, ALostOrDamagedWorkingCopyIsInstalledAgainFromThePackage) {
  const std::string shipped = readFile(shippedDatabase());
  // A missing shipped file would read as an empty string, and the cases below would then compare
  // nothing with nothing.
  ASSERT_GT(shipped.size(), 100000u);
  const DamageCase cases[] = {
      {"deleted", [](const std::string& path, const std::string&) { std::filesystem::remove(path); }, "it is missing"},
      {"emptied", [](const std::string& path, const std::string&) { writeFile(path, ""); }, "it is empty"},
      {"cut in half",
       [](const std::string& path, const std::string& bytes) { writeFile(path, bytes.substr(0, bytes.size() / 2)); },
       "stage_"},
      {"overwritten",
       [](const std::string& path, const std::string& bytes) { writeFile(path, std::string(bytes.size(), 'x')); },
       "stage_0 cannot be read: file is not a database"},
      {"a level's rows deleted",
       [](const std::string& path, const std::string&) {
         // A failed ASSERT inside the lambda leaves only the lambda; the case still goes on to the
         // launch. The connection is closed before that, so the launch opens a file nobody else
         // holds.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "DELETE FROM stage_3", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       "stage_3 has no rows"},
      {"a level's rows all unplayable",
       [](const std::string& path, const std::string&) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         // Builds a row of 19 values: 0, then '1,2,3' for columns 1 to 18. The table isn't empty,
         // so the expected reason differs from that of the case with deleted rows.
         std::string row = "INSERT INTO stage_2 VALUES(0";
         for (int column = 1; column < 19; ++column) row += ",'1,2,3'";
         row += ")";
         EXPECT_EQ(sqlite3_exec(db, "DELETE FROM stage_2", nullptr, nullptr, nullptr), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       "stage_2 has no playable rows"},
      {"a folder in its place",
       [](const std::string& path, const std::string&) {
         // The shipped copy has just been written at this path, and a folder can't be created
         // until that file is gone.
         std::filesystem::remove(path);
         std::filesystem::create_directories(path);
         writeFile(path + "/inside", "the player's");
       },
       "it is not a file"},
      {"pages overwritten in the middle",
       [](const std::string& path, const std::string& bytes) {
         std::string damaged = bytes;
         // Overwrites the middle third only; for 300000 bytes that would be 100000 to 199999. The
         // beginning stays intact, so the damage isn't visible from the file's header.
         for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 * 2; ++i) damaged[i] = 'x';
         writeFile(path, damaged);
       },
       "stage_"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.kind);
    eng::Log::startCapture();
    // This also relies on the previous case's launch: after the folder case, a regular file must
    // stand here again or this write would fail.
    writeFile(workingDatabase(), shipped);
    StoredKeys::databaseInstalled().write(true);
    c.damage(workingDatabase(), shipped);
    // A fresh delegate for each case, so nothing is carried over from the previous launch.
    AppDelegate app;
    EXPECT_TRUE(app.launched());
    // Comparing a bool keeps a failure from printing two whole databases.
    EXPECT_EQ(readFile(workingDatabase()) == shipped, true) << "the working copy is the packaged file again";
    EXPECT_TRUE(StoredKeys::databaseInstalled().read());
    // The parenthesis stays open because c.fault is only the start of the reason.
    const std::string notice = "DataBaseDebug: the working copy " + workingDatabase() + " is not usable (" + c.fault;
    EXPECT_TRUE(loggedStartingWith(notice)) << notice;
    EXPECT_TRUE(logged(copyLine()));
  }
  // What stood in the way was moved aside, not deleted.
  EXPECT_EQ(readFile(workingDatabase() + ".broken-1/inside"), "the player's");
}

// The working copy is sound and the flag is set, so no copy is due. The leftover must therefore be
// removed by the start itself, not as a side effect of copying, which the missing log line
// confirms.
TEST_F(Launch, AKilledCopysTemporaryFileIsRemovedAtTheNextStart) {
  writeFile(workingDatabase(), readFile(shippedDatabase()));
  StoredKeys::databaseInstalled().write(true);
  writeFile(workingDatabase() + ".part", "half a copy");
  EXPECT_TRUE(app_.launched());
  EXPECT_FALSE(std::filesystem::exists(workingDatabase() + ".part"));
  EXPECT_FALSE(logged(copyLine()));
}

// Neither a working copy nor a package exists. The copy is attempted and logged, but it must not
// leave an empty or partial file; the launch still succeeds and the flag keeps its value.
TEST_F(Launch, AnInstalledFlagWithoutThePackagedFileTriesTheCopyAndWritesNothing) {
  searchOnlyTheTestFolder();
  StoredKeys::databaseInstalled().write(true);
  EXPECT_TRUE(app_.launched());
  EXPECT_TRUE(logged(copyLine()));
  EXPECT_FALSE(std::filesystem::exists(workingDatabase()));
  EXPECT_FALSE(std::filesystem::exists(workingDatabase() + ".part"));
  EXPECT_TRUE(StoredKeys::databaseInstalled().read());
}

// With the flag unset a copy is due but has no source. The old file must survive the failed
// attempt, and the flag must stay unset so that a later start tries again.
TEST_F(Launch, AFirstStartWithoutThePackagedFileKeepsAnOldWorkingCopy) {
  searchOnlyTheTestFolder();
  writeFile(workingDatabase(), "from an earlier install");
  EXPECT_TRUE(app_.launched());
  EXPECT_FALSE(StoredKeys::databaseInstalled().read()) << "the flag waits for a whole copy";
  EXPECT_EQ(readFile(workingDatabase()), "from an earlier install");
}

// Takes away the view the fixture provides, so launched() has to make its own.
TEST_F(Launch, WithoutAViewTheDefaultOneIsMade) {
  eng::Engine::get().setView(nullptr);
  EXPECT_TRUE(app_.launched());
  eng::View* view = eng::Engine::get().view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->title(), "Sudoku");
  EXPECT_EQ(view->frameSize(), (eng::Extent{640, 960}));
  EXPECT_EQ(view->zoom(), 1.0f);
}

class WideLaunch : public Launch {
 public:
  // The size is set in the constructor because the test framework runs SetUp only after the
  // fixture has been constructed.
  WideLaunch() {
    pixelWidth_ = 768;
    pixelHeight_ = 1024;
  }
};

// 768x1024 is wider than 2:3, so the height is 960 and the width 960 * 768 / 1024 = 720.
TEST_F(WideLaunch, TheDesignAreaIsFittedToTheViewsFrame) {
  EXPECT_TRUE(app_.launched());
  EXPECT_EQ(eng::Engine::get().designResolution(), (eng::Extent{720, 960}));
  EXPECT_EQ(eng::Engine::get().visibleSize(), (eng::Extent{720, 960}));
}

// The probe counts its calls. Half a second stepped in the background must add none, while a tenth
// after returning must add at least one; the exact number is left open.
TEST_F(Launch, TheBackgroundStopsTheClockAndTheForegroundRestartsIt) {
  EXPECT_TRUE(app_.launched());
  int ticks = 0;
  GameTypeSelect::getInstance()->schedule("probe", [&ticks](float) { ++ticks; }, 0);
  app_.enteredBackground();
  EXPECT_FALSE(eng::Engine::get().loopRunning());
  step(0.5f);
  EXPECT_EQ(ticks, 0);
  app_.enteredForeground();
  EXPECT_TRUE(eng::Engine::get().loopRunning());
  step(0.1f);
  EXPECT_GT(ticks, 0);
}

using CopyData = Launch;

// Both an old working copy and a leftover temporary file are in place, and neither may leave a
// trace in the result.
TEST_F(CopyData, ReplacesAnOlderWorkingCopyWithTheWholeFile) {
  std::string bytes;
  // 7 and 256 have no common factor, so i * 7 runs through all 256 byte values. Zero bytes and
  // line ends are among them, and a copy that treated the data as text would be caught.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  writeFile(packagedDatabase(), bytes);
  writeFile(workingDatabase(), "old");
  writeFile(workingDatabase() + ".part", "left over from a copy that was killed");
  EXPECT_TRUE(AppDelegate::copyData("mvsd_data.db"));
  EXPECT_EQ(readFile(workingDatabase()), bytes);
  EXPECT_FALSE(std::filesystem::exists(workingDatabase() + ".part"));
}

TEST_F(CopyData, AWriteCutShortLeavesTheOldWorkingCopy) {
  // 1 MiB, sixteen times the 64 KiB limit set below, so the copy can't finish.
  writeFile(packagedDatabase(), std::string(1 << 20, 'n'));
  writeFile(workingDatabase(), "old");
  // A file-size limit makes the write stop part way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
  // the soft one again afterwards.
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored,
  // the write returns an error that copyData can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_FALSE(AppDelegate::copyData("mvsd_data.db"));
  // The limit applies to the whole process, so it is lifted before the checks; otherwise later
  // tests would run under it too. The signal handler is put back last, once the limit can no
  // longer trigger it.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(readFile(workingDatabase()), "old");
  EXPECT_FALSE(std::filesystem::exists(workingDatabase() + ".part"));
}

TEST_F(CopyData, AnUnwritableTemporaryFileLeavesTheOldWorkingCopy) {
  writeFile(packagedDatabase(), "new");
  writeFile(workingDatabase(), "old");
  // A folder with the temporary file's name makes opening that file for writing fail, so the copy
  // stops before a single byte is written.
  std::filesystem::create_directories(workingDatabase() + ".part");
  EXPECT_FALSE(AppDelegate::copyData("mvsd_data.db"));
  EXPECT_EQ(readFile(workingDatabase()), "old");
}

}  // namespace
