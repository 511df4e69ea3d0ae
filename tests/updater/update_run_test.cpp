// The Wendrel program run end to end in headless mode against the stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "tests/updater/update_fixture.h"
#include "updater/core/instance_lock.h"

namespace orv_test {
namespace {

namespace T = VL3D::Texts;

const FileSet kInstalled = {
    {"content\\ui\\main.lua", "print('old main')"},
    {"content\\ui\\keep.xml", "<keep/>"},
    {"content\\models\\old.mdx", "old model"},
    {"readme.txt", "old readme"},
    {"data\\obsolete.txt", "obsolete"},
};

std::vector<std::string> Lines(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(UpdateFixture::Line(t));
  return out;
}

class UpdateRun : public UpdateFixture {};

TEST_F(UpdateRun, EqualListsRewriteOnlyTheVersionFileAndStartTheClient) {
  Install(kInstalled);
  Publish(kInstalled, "1.0.0,1.0.1");
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines, Lines({T::kUpdaterConnecting, T::kUpdaterSearching, T::kUpdaterVerifying,
                              T::kUpdaterDownloading, T::kUpdaterWriting, T::kUpdaterStartingClient}));
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
  for (const auto& request : server->Requests()) {
    EXPECT_TRUE(request.path == "/rvmain/config.vlp" || request.path == "/rvmain/changelog.txt")
        << request.path;
  }
  EXPECT_TRUE(ClientStarted());
}

TEST_F(UpdateRun, AddsUpdatesAndDeletesMembersAndLooseFiles) {
  Install(kInstalled);
  const std::string utf8Page =
      "<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xe4\xbd\xa0";
  FileSet published = {
      {"content\\ui\\main.lua", "print('new main')"},        // updated
      {"content\\ui\\keep.xml", "<keep/>"},                  // unchanged
      {"content\\models\\new.mdx", std::string(5000, 'm')},  // added (deflated by extension)
      {"content\\ui\\page.htm", utf8Page},                   // added, served as a UTF-8 page
      {"readme.txt", "new readme"},                          // updated loose file
      {"bin\\tools\\read me.txt", "spaces in the name"},     // added in a new folder
  };
  Publish(published);
  server->SetResponse("/rvmain/content/ui/page.htm",
                      standin::CannedResponse::Text(utf8Page, "text/html; charset=utf-8"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.lines,
            Lines({T::kUpdaterConnecting, T::kUpdaterSearching, T::kUpdaterVerifying, T::kUpdaterDownloading,
                   T::kUpdaterWriting, T::kUpdaterStartingClient, T::kUpdaterStartingClient}));
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), "print('new main')");
  EXPECT_EQ(ReadMember("content\\ui\\keep.xml"), "<keep/>");
  EXPECT_EQ(ReadMember("content\\models\\new.mdx"), std::string(5000, 'm'));
  EXPECT_EQ(ReadMember("content\\ui\\page.htm"), utf8Page);
  EXPECT_FALSE(HasMember("content\\models\\old.mdx"));
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "new readme");
  EXPECT_EQ(ReadDisk(ProgramPath("bin/tools/read me.txt")), "spaces in the name");
  EXPECT_FALSE(Exists(ProgramPath("data/obsolete.txt")));
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
  EXPECT_FALSE(Exists(ProgramPath("__Content.vlp")));
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));
  EXPECT_TRUE(ClientStarted());
}

TEST_F(UpdateRun, FailedMemberDownloadChangesNothing) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  published[3].second = "new readme";
  Publish(published);
  server->SetResponse("/rvmain/content/ui/main.lua", standin::CannedResponse::Status(404));
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  const std::string& error = run.lines.back();
  EXPECT_EQ(error.find(server->Url("/rvmain/content/ui/main.lua?v=")), 0u) << error;
  EXPECT_NE(
      error.find(
          ",\xe4\xb8\x8b\xe8\xbd\xbd\xe6\x9b\xb4\xe6\x96\xb0\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb1\xe8\xb4\xa5,"
          "\xe9\x94\x99\xe8\xaf\xaf\xe4\xbb\xa3\xe7\xa0\x81(404)"),  // ,下载更新文件失败,错误代码(404)
      std::string::npos)
      << error;
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  EXPECT_TRUE(ClientNotStarted());
}

TEST_F(UpdateRun, UnwritableLooseFileIsCountedAndTheClientIsNotStarted) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[3].second = "new readme";
  published.push_back({"blocked.txt", "cannot land"});
  Publish(published);
  // A folder with something in it where the file should go.
  std::filesystem::create_directories(ProgramPath("blocked.txt/inside"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  char expected[512];
  std::snprintf(expected, sizeof expected, T::kUpdaterLooseFilesFailedFormat, 1);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), Line(expected)), run.lines.end());
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "new readme");
  // As before: the version file is still replaced.
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
  EXPECT_TRUE(ClientNotStarted());
}

TEST_F(UpdateRun, SecondInstanceOnlyReportsTheRunningOne) {
  Install(kInstalled);
  Publish(kInstalled);
  Wendrel::InstanceLock running;
  ASSERT_EQ(running.Acquire(program_), Wendrel::InstanceLock::Result::kAcquired);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.lines, Lines({T::kUpdaterAlreadyRunning}));
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(ClientNotStarted());
}

TEST_F(UpdateRun, HostileNamesAreRefusedBeforeAnythingIsWritten) {
  const std::vector<std::string> hostile = {
      "..\\outside\\evil.txt", "content\\..\\..\\outside\\evil.lua", "\\tmp\\evil.txt",
      "C:\\outside\\evil.txt", "\\\\server\\share\\evil.txt",
  };
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    Install(kInstalled);
    FileSet published = kInstalled;
    published[3].second = "new readme";
    Publish(published, "1.0.1,1.0.0", {name});
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));
    const std::string config = ReadDisk(ProgramPath("config.vlp"));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    char expected[512];
    std::snprintf(expected, sizeof expected, T::kUpdaterBadFileNameFormat, name.c_str());
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), Line(expected));
    EXPECT_TRUE(std::filesystem::is_empty(outside_));
    EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
    EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
    EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  }
  EXPECT_TRUE(ClientNotStarted());
}

// A name the server no longer lists is deleted, so a hostile name in the
// local list is refused just the same.
TEST_F(UpdateRun, HostileDeletionIsRefused) {
  FileSet installed = kInstalled;
  installed.push_back({"..\\outside\\victim.txt", "victim"});
  Install(installed);  // also writes the victim beside the program folder
  ASSERT_EQ(ReadDisk(outside_ + "/victim.txt"), "victim");
  Publish(kInstalled);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ReadDisk(outside_ + "/victim.txt"), "victim");
}

}  // namespace
}  // namespace orv_test
