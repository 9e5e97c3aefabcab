// An update made by tools/update/publish_update.py and served by python3 -m http.server reaches the
// game's file search through the updater.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UpdaterFixture.h"

namespace updtest {
namespace {

using Code = UpdateEventCode;

class PublishUpdateTest : public UpdaterFixture {
 protected:
  int publish(const std::string& dir, const std::string& version, const std::string& extra) {
    std::string cmd = "python3 '" + std::string(SUDOKU_SOURCE_DIR) + "/tools/update/publish_update.py' '" +
                      dir + "' '" + out_ + "' " + version + " '" + server_.url() + "' " + extra +
                      " > /dev/null";
    return std::system(cmd.c_str());
  }
  std::string out_;
};

TEST_F(PublishUpdateTest, ZippedUpdateOverAPackagedReleaseBringsOnlyTheChangedFolder) {
  out_ = root_ + "served/";
  fs::create_directories(out_);
  ASSERT_TRUE(server_.startPlain(out_));

  // The release: its resources are packaged and it ships the local manifest of version 1.0.0.
  writeFile(root_ + "v1/a.txt", "top file");
  writeFile(root_ + "v1/img/p.png", "old picture");
  writeFile(root_ + "v1/img/deep/d.txt", "deep file");
  ASSERT_EQ(publish(root_ + "v1", "1.0.0", "--local '" + packaged_ + kLocalManifest + "'"), 0);
  fs::copy(root_ + "v1", packaged_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  // The update: one picture changes and one file is added inside img/.
  fs::copy(root_ + "v1", root_ + "v2", fs::copy_options::recursive);
  writeFile(root_ + "v2/img/p.png", "new picture");
  writeFile(root_ + "v2/img/added.txt", "added");
  ASSERT_EQ(publish(root_ + "v2", "1.1.0", "--zip --local '" + root_ + "unused.manifest'"), 0);

  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::UpdateFinished});
  EXPECT_EQ(idsOf(events_, Code::AssetUpdated), std::vector<std::string>{"img/"});
  EXPECT_EQ(eng::Files::shared().readText("img/p.png"), "new picture");
  EXPECT_EQ(eng::Files::shared().readText("img/added.txt"), "added");
  EXPECT_EQ(eng::Files::shared().fullPath("img/deep/d.txt"), storage_ + "img/deep/d.txt");
  EXPECT_EQ(eng::Files::shared().fullPath("a.txt"), packaged_ + "a.txt");

  events_.clear();
  makeUpdater()->update();
  ASSERT_TRUE(pumpUntilFinal());
  EXPECT_EQ(finalsOf(events_), std::vector<Code>{Code::AlreadyUpToDate});
}

}  // namespace
}  // namespace updtest
