// Sets the engine up headless with the recording renderer for the core's tests.
#include "engine/CoreFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/core/View.h"

namespace enginetest {

// Builds a running engine around the fake renderer before each test and takes it down afterwards,
// with helpers that step frames, write input files and search the log. The engine, the file search
// paths and the log are shared by the whole process, so SetUp remembers the old search paths and
// TearDown restores them. writeFile and writeAtlas write into the temporary folder, the only one
// searched.
void CoreFixture::SetUp() {
  eng::Log::startCapture();
  eng::Log::setQuiet(std::getenv("SUDOKU_TEST_LOG") == nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "core-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern + "/";
  savedSearch_ = eng::Files::shared().searchPaths();
  eng::Files::shared().setSearchPaths({folder_});

  auto& engine = eng::Engine::get();
  engine.setRenderer(&renderer_);
  engine.setView(eng::View::create("core", {{0, 0}, {640, 960}}, 1));
  engine.setDesignResolution({640, 960}, eng::FitPolicy::ShowAll);
  engine.runStage(eng::Stage::create());
}

void CoreFixture::TearDown() {
  // Shutdown comes first, as the texture count at the end is only meaningful once the engine has
  // let go of everything.
  eng::Engine::get().shutdown();
  eng::Files::shared().setSearchPaths(savedSearch_);
  std::error_code ignored;
  // With an error code remove_all reports a failure instead of throwing, so a leftover file cannot
  // fail the test.
  std::filesystem::remove_all(folder_, ignored);
  eng::Log::stopCapture();
  eng::Log::setQuiet(false);
  // Everything the fake made went with the tree, the caches and the pool.
  EXPECT_EQ(renderer_.liveTextures(), 0);
}

eng::Stage* CoreFixture::stage() const { return eng::Engine::get().runningStage(); }

void CoreFixture::frames(int n) {
  for (int i = 0; i < n; ++i) eng::Engine::get().frame(1.0f / 60);
}

void CoreFixture::writeFile(const std::string& name, const std::string& content) const {
  std::filesystem::path path = folder_ + name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

void CoreFixture::writeAtlas(const std::string& plistName, const std::string& image,
                             const std::vector<std::pair<std::string, eng::Rect>>& frames) const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  xml += "<key>texture</key><string>" + image + "</string>\n<key>frames</key><dict>\n";
  auto integer = [](const char* key, float v) {
    // The cast cuts off fractions, so 12.9 is written as 12.
    return std::string("<key>") + key + "</key><integer>" + std::to_string(static_cast<int>(v)) + "</integer>";
  };
  for (const auto& [name, r] : frames) {
    xml += "<key>" + name + "</key><dict>" + integer("x", r.origin.x) + integer("y", r.origin.y) +
           integer("w", r.size.width) + integer("h", r.size.height) + "</dict>\n";
  }
  xml += "</dict></dict></plist>\n";
  writeFile(plistName, xml);
  std::size_t slash = plistName.find_last_of('/');
  // The image lands beside its list: "ui/a.plist" with "a.png" gives "ui/a.png". Its content is
  // just the text "png", not a decodable picture.
  writeFile((slash == std::string::npos ? "" : plistName.substr(0, slash + 1)) + image, "png");
}

int CoreFixture::logLinesWith(const std::string& part) {
  int n = 0;
  for (const std::string& line : eng::Log::captured())
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace enginetest
