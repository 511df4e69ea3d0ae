// The demo's waiting update as the run command serves it: the program folder
// of the build tree brought up to the newer demo content by Wendrel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "tests/updater/update_fixture.h"

namespace orv_test {
namespace {

namespace fs = std::filesystem;
namespace T = VL3D::Texts;

const std::string kBuild = ORV_BINARY_DIR;

class DemoUpdate : public UpdateFixture {};

TEST_F(DemoUpdate, WaitingUpdateIsAppliedAndTheClientStarted) {
  const std::string newer = kBuild + "/update-demo/server";
  fs::copy(newer, server_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const char* file : {"Content.vlp", "config.vlp"}) {
    fs::copy_file(kBuild + "/program/" + file, ProgramPath(file));
  }
  // An update is waiting: the installed package lacks the new member.
  ASSERT_FALSE(HasMember("Content\\objlib\\news.lua"));
  ASSERT_NE(ReadMember("Content\\objlib\\run.lua"), ReadDisk(newer + "/Content/objlib/run.lua"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> expected;
  for (const char* text :
       {T::kUpdaterConnecting, T::kUpdaterSearching, T::kUpdaterVerifying, T::kUpdaterDownloading,
        T::kUpdaterWriting, T::kUpdaterStartingClient, T::kUpdaterStartingClient}) {
    expected.push_back(Line(text));
  }
  EXPECT_EQ(run.lines, expected);
  EXPECT_EQ(ReadMember("Content\\objlib\\run.lua"), ReadDisk(newer + "/Content/objlib/run.lua"));
  EXPECT_EQ(ReadMember("Content\\objlib\\news.lua"), ReadDisk(newer + "/Content/objlib/news.lua"));
  EXPECT_EQ(ReadDisk(ProgramPath("update-note.txt")), ReadDisk(newer + "/update-note.txt"));
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(newer + "/config.vlp"));
  EXPECT_TRUE(ClientStarted());

  // A second run finds nothing left to do.
  fs::remove(ProgramPath("client_started.marker"));
  run = RunUpdater();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines.size(), 6u);
  EXPECT_TRUE(ClientStarted());
}

}  // namespace
}  // namespace orv_test
