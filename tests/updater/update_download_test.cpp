// What the updater accepts as a downloaded file, and what a run leaves in
// the program folder: only whole 200 answers whose content is the listed
// file are written, temporary files never stay, and the modes of programs
// survive an update.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/texts.h"
#include "engine/package/version_file.h"
#include "engine/package/version_list.h"
#include "tests/support/temp_folder.h"
#include "tests/updater/update_fixture.h"
#include "updater/core/http_downloader.h"

namespace orv_test {
namespace {

namespace T = VL3D::Texts;
namespace fs = std::filesystem;

const FileSet kInstalled = {
    {"content\\ui\\main.lua", "print('old main')"},
    {"content\\ui\\keep.xml", "<keep/>"},
    {"readme.txt", "old readme"},
};

const std::string kNewMain = "print('the new main, long enough to be cut in half')";

FileSet Changed() {
  FileSet published = kInstalled;
  published[0].second = kNewMain;
  published[2].second = "new readme";
  return published;
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// A process id that is certainly not running: a child that has ended.
long EndedProcessId() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class UpdateDownload : public UpdateFixture {};

// A body cut short, a part of the file, no body at all, or bytes that are
// not the listed file: the run fails as a failed download, and nothing in
// the program folder changes.
TEST_F(UpdateDownload, IncompleteOrForeignBodiesFailWithNothingWritten) {
  standin::CannedResponse partial = standin::CannedResponse::Text(kNewMain.substr(0, 20));
  partial.status = 206;
  standin::CannedResponse noContent = standin::CannedResponse::Empty();
  noContent.status = 204;
  standin::CannedResponse errorPage = standin::CannedResponse::Text("<html>busy</html>", "text/html");
  errorPage.status = 503;
  const struct {
    const char* name;
    standin::CannedResponse answer;
    int status;
  } cases[] = {
      {"cut short before the close", standin::CannedResponse::UntilClose(kNewMain.substr(0, 20)), 200},
      {"206 with a part", partial, 206},
      {"204 with nothing", noContent, 204},
      {"503 with an error page", errorPage, 503},
      {"another file's bytes", standin::CannedResponse::Text("print('not the listed one')"), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Install(kInstalled);
    Publish(Changed());
    server->SetResponse("/rvmain/content/ui/main.lua", c.answer);
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));
    const std::string config = ReadDisk(ProgramPath("config.vlp"));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    char ending[256];
    std::snprintf(ending, sizeof ending, T::kUpdaterDownloadFailedFormat, "", c.status);
    EXPECT_EQ(run.lines.back().find(server->Url("/rvmain/content/ui/main.lua?v=")), 0u) << run.lines.back();
    EXPECT_TRUE(run.lines.back().ends_with(Line(ending))) << run.lines.back();
    EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
    EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
    EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
    EXPECT_TRUE(TemporaryFilesIn(program_).empty());
    EXPECT_TRUE(ClientNotStarted());
  }
}

// A killed run leaves its temporary files; the next run removes them, even
// when it fails itself. Files of a writer still running, and names that only
// look alike, stay.
TEST_F(UpdateDownload, TemporaryFilesOfAKilledRunAreRemoved) {
  Install(kInstalled);
  Publish(Changed());
  server->SetResponse("/rvmain/readme.txt", standin::CannedResponse::Status(503));
  const std::string dead = std::to_string(EndedProcessId());
  const std::string alive = std::to_string(getpid());
  const std::vector<std::string> abandoned = {
      "readme.txt.tmp" + dead + ".0", "__Content.vlp.tmp" + dead + ".1", "data/deep/x.txt.tmp" + dead + ".7"};
  const std::vector<std::string> kept = {"config.vlp.tmp" + alive + ".0", "notes.tmp.txt", "plan.tmp12"};
  for (const std::string& name : abandoned) WriteDisk(ProgramPath(name), "half");
  for (const std::string& name : kept) WriteDisk(ProgramPath(name), "mine");

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  for (const std::string& name : abandoned) EXPECT_FALSE(Exists(ProgramPath(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(Exists(ProgramPath(name))) << name;
}

// Files the updater itself uses are never loose files, and a refused name is
// shown with its control bytes escaped.
TEST_F(UpdateDownload, UpdaterOwnNamesAreRefusedAndShownEscaped) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"Content.vlp", "Content.vlp"},
      {"WENDREL.LOCK", "WENDREL.LOCK"},
      {"__content.vlp", "__content.vlp"},
      {"Content_bak.vlp", "Content_bak.vlp"},
      {"evil\x1b]0;owned\x07.txt", "evil\\x1B]0;owned\\x07.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TearDown();
    SetUp();
    Install(kInstalled);
    Publish(Changed(), "1.0.1,1.0.0", {c.name});
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    char expected[512];
    std::snprintf(expected, sizeof expected, T::kUpdaterBadFileNameFormat, c.shown.c_str());
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), Line(expected));
    EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
    EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  }
}

// An updated client must still start: a replaced file keeps its mode, a new
// program is runnable, a new data file is not.
TEST_F(UpdateDownload, ReplacedFilesKeepTheirModeAndNewProgramsRun) {
  const std::string oldClient = ReadDisk(ProgramPath("Orvine"));
  const std::string newClient = orv::test::ReadAll(CLIENT_PROBE);
  FileSet installed = kInstalled;
  installed.push_back({"Orvine", oldClient});
  installed.push_back({"private.txt", "old secret"});
  Install(installed);
  chmod(ProgramPath("private.txt").c_str(), 0600);
  FileSet published = installed;
  published[3].second = newClient;
  published[4].second = "new secret";
  published.push_back({"Dastrel", newClient});
  published.push_back({"bin\\notes.txt", "notes"});
  Publish(published);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 0) << (run.lines.empty() ? "" : run.lines.back());
  EXPECT_TRUE(ClientStarted()) << "the new client ran";
  EXPECT_EQ(ReadDisk(ProgramPath("Orvine")), newClient);
  EXPECT_EQ(ModeOf(ProgramPath("Orvine")), 0755u);
  EXPECT_EQ(ModeOf(ProgramPath("private.txt")), 0600u);
  EXPECT_NE(ModeOf(ProgramPath("Dastrel")) & 0100, 0u);
  EXPECT_EQ(ModeOf(ProgramPath("bin/notes.txt")) & 0111, 0u);
}

// A program goes over a working one only as a whole program of this
// machine, even when the list's digest names the bytes served: a refused
// program fails the run before anything is written.
TEST_F(UpdateDownload, AProgramIsInstalledOnlyAsAWholeProgramOfThisMachine) {
  const std::string oldClient = ReadDisk(ProgramPath("Orvine"));
  const std::string newClient = orv::test::ReadAll(CLIENT_PROBE);
  ASSERT_GT(newClient.size(), 1000u);
  char refused[256];
  std::snprintf(refused, sizeof refused, T::kUpdaterDownloadRefusedFormat, "", T::kDownloadNotAProgram);
  const struct {
    const char* name;
    std::string served;
    bool installed;
  } cases[] = {
      {"a portal's page", "<html>Sign in to use this network</html>", false},
      {"its first 1,000 bytes", newClient.substr(0, 1000), false},
      {"the whole program", newClient, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDisk(ProgramPath("Orvine"), oldClient);
    chmod(ProgramPath("Orvine").c_str(), 0755);
    std::filesystem::remove(ProgramPath("client_started.marker"));
    FileSet installed = kInstalled;
    installed.push_back({"Orvine", oldClient});
    Install(installed);
    FileSet published = Changed();
    published.push_back({"Orvine", c.served});
    Publish(published);
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));
    const std::string config = ReadDisk(ProgramPath("config.vlp"));

    UpdaterRun run = RunUpdater();

    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(TemporaryFilesIn(program_).empty());
    if (c.installed) {
      EXPECT_EQ(run.exitCode, 0) << run.lines.back();
      EXPECT_EQ(ReadDisk(ProgramPath("Orvine")), newClient);
      EXPECT_TRUE(ClientStarted());
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.back().starts_with(server->Url("/rvmain/Orvine?v="))) << run.lines.back();
    EXPECT_TRUE(run.lines.back().ends_with(Line(refused))) << run.lines.back();
    EXPECT_EQ(ReadDisk(ProgramPath("Orvine")), oldClient);
    EXPECT_EQ(ModeOf(ProgramPath("Orvine")), 0755u);
    EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
    EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
    EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
    EXPECT_TRUE(ClientNotStarted());
  }
}

// A file that announces more than a download may hold fails when its head
// arrives, saying so; it does not hold the run for the day and a half that
// the grown deadline would allow at 8,000 bytes a second.
TEST_F(UpdateDownload, AFileAnnouncingMoreThanTheLimitFailsAtOnceSayingSo) {
  Install(kInstalled);
  Publish(Changed());
  standin::CannedResponse huge = standin::CannedResponse::Slow(50, std::string(100'000, 'r'));
  huge.slowPieceBytes = 400;
  huge.announcedLength = uint64_t{10} << 30;
  server->SetResponse("/rvmain/readme.txt", huge);
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));
  char failed[256];
  std::snprintf(failed, sizeof failed, T::kUpdaterDownloadTransferFailedFormat, "", T::kDownloadTooLarge);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_TRUE(run.lines.back().starts_with(server->Url("/rvmain/readme.txt?v="))) << run.lines.back();
  EXPECT_TRUE(run.lines.back().ends_with(Line(failed))) << run.lines.back();
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  EXPECT_TRUE(ClientNotStarted());
}

// The downloader itself: only 200 counts, a body that never ends fails at the
// deadline and says so, one that keeps coming steadily finishes past it (the
// deadline grows with the announced size), and Cancel reaches a download
// that is still dripping.
TEST_F(UpdateDownload, DownloaderTakesOnly200AndEndsAtTheDeadlineOrOnCancel) {
  WriteDisk(server_ + "/file.bin", std::string(200, 'x'));
  WriteDisk(server_ + "/drip.bin", std::string(200, 'x'));
  const std::string steadyFile(24'000, 's');
  standin::CannedResponse partial = standin::CannedResponse::Text("xx");
  partial.status = 206;
  server->SetResponse("/rvmain/partial.bin", partial);
  server->SetResponse("/rvmain/drip.bin", standin::CannedResponse::Slow(500));
  server->SetResponse("/rvmain/file.bin", standin::CannedResponse::Slow(500));
  // 800 bytes every 50 ms: 16,000 bytes a second, 1.5 s for the file.
  standin::CannedResponse steady = standin::CannedResponse::Slow(50, steadyFile);
  steady.slowPieceBytes = 800;
  server->SetResponse("/rvmain/steady.bin", steady);
  std::atomic<int32_t> cancel{0};
  std::string body;
  int status = 0;
  using Kind = Wendrel::Downloader::Kind;

  Wendrel::HttpDownloader quick(cancel, 1000);
  EXPECT_EQ(quick.Get(server->Url("/rvmain/partial.bin"), Kind::kFile, 1 << 20, &body, &status), E_FAIL);
  EXPECT_EQ(status, 206);
  EXPECT_TRUE(body.empty());
  // 200 bytes at two a second would take 100 s.
  EXPECT_EQ(quick.Get(server->Url("/rvmain/drip.bin"), Kind::kFile, 1 << 20, &body, &status), E_FAIL);
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(quick.LastTransferError(), T::kDownloadTimedOut);
  EXPECT_EQ(quick.Get(server->Url("/rvmain/steady.bin"), Kind::kFile, 1 << 20, &body, &status), S_OK);
  EXPECT_EQ(body, steadyFile);

  Wendrel::HttpDownloader patient(cancel);
  std::thread canceller([&] {
    EXPECT_TRUE(AskedFor("/rvmain/file.bin"));
    cancel.store(1);
  });
  EXPECT_EQ(patient.Get(server->Url("/rvmain/file.bin"), Kind::kFile, 1 << 20, &body, &status), E_FAIL);
  canceller.join();
  EXPECT_TRUE(body.empty());
}

}  // namespace
}  // namespace orv_test
