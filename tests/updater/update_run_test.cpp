// The Wendrel program run end to end in headless mode against the stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "engine/package/version_file.h"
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

// Passes each text through UpdateFixture::Line, so an expected list is in the same form as the
// lines captured from the run and can be compared whole with run.lines.
std::vector<std::string> Lines(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(UpdateFixture::Line(t));
  return out;
}

class UpdateRun : public UpdateFixture {};

// Same files on both sides. The package must stay byte for byte as it was and config.vlp must
// become the server's copy. The only requests allowed are for config.vlp and changelog.txt.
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
  // Any request for a member or a loose file would mean something was fetched although nothing
  // differs.
  for (const auto& request : server->Requests()) {
    EXPECT_TRUE(request.path == "/rvmain/config.vlp" || request.path == "/rvmain/changelog.txt")
        << request.path;
  }
  EXPECT_TRUE(ClientStarted());
}

// One run covers every kind of change: members updated, added and dropped; loose files updated,
// added in a new folder and deleted; and names with a space or a colon in them.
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
      {"notes\\10:30.txt", "a colon is part of a name"},     // added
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
  // old.mdx is not in the published set, so it must be gone from the rebuilt package.
  EXPECT_FALSE(HasMember("content\\models\\old.mdx"));
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "new readme");
  // Backslash names land on disk as nested folders. bin\tools did not exist before and is created
  // for the file.
  EXPECT_EQ(ReadDisk(ProgramPath("bin/tools/read me.txt")), "spaces in the name");
  EXPECT_EQ(ReadDisk(ProgramPath("notes/10:30.txt")), "a colon is part of a name");
  // A loose file the server no longer lists is deleted from the program folder.
  EXPECT_FALSE(Exists(ProgramPath("data/obsolete.txt")));
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
  // After a successful swap neither the rebuilt package's temporary name nor the backup may
  // remain.
  EXPECT_FALSE(Exists(ProgramPath("__Content.vlp")));
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));
  EXPECT_TRUE(ClientStarted());
}

// One member answers 404 while readme.txt would download fine. The run must still write nothing at
// all, including the loose file.
TEST_F(UpdateRun, FailedMemberDownloadChangesNothing) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  published[3].second = "new readme";
  Publish(published);
  // A 404 is set for one member only. Every other path keeps its normal answer.
  server->SetResponse("/rvmain/content/ui/main.lua", standin::CannedResponse::Status(404));
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  const std::string& error = run.lines.back();
  // The error line must begin with the member's URL and its "?v=" query.
  EXPECT_EQ(error.find(server->Url("/rvmain/content/ui/main.lua?v=")), 0u) << error;
  // The GBK failure text with the status in parentheses must follow the URL somewhere in the same
  // line.
  EXPECT_NE(
      error.find(
          ",\xe4\xb8\x8b\xe8\xbd\xbd\xe6\x9b\xb4\xe6\x96\xb0\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb1\xe8\xb4\xa5,"
          "\xe9\x94\x99\xe8\xaf\xaf\xe4\xbb\xa3\xe7\xa0\x81(404)"),  // ,下载更新文件失败,错误代码(404)
      std::string::npos)
      << error;
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  // readme.txt changed on the server and its own download was not refused, yet it is left old.
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  EXPECT_TRUE(ClientNotStarted());
}

// Error pages are never stored: only a 2xx answer counts, and whatever went
// wrong, nothing in the program folder changes and the client stays down.
TEST_F(UpdateRun, RefusedAnswersAndUnusableListsChangeNothing) {
  // member503 and loose502 are formatted with an empty URL. That leaves only the tail of the line,
  // which is checked with ends_with after the URL prefix is checked separately.
  char listFailed503[256], listFailed404[256], member503[256], loose502[256];
  std::snprintf(listFailed503, sizeof listFailed503, T::kUpdaterReadServerVersionFailedFormat, 503);
  std::snprintf(listFailed404, sizeof listFailed404, T::kUpdaterReadServerVersionFailedFormat, 404);
  std::snprintf(member503, sizeof member503, T::kUpdaterDownloadFailedFormat, "", 503);
  std::snprintf(loose502, sizeof loose502, T::kUpdaterDownloadFailedFormat, "", 502);
  const struct {
    const char* name;
    const char* path;  // answered with the status; empty: config.vlp is served damaged
    int status;
    const char* lastLine;  // GBK; for downloads what follows the URL
  } cases[] = {
      {"server list 503", "/rvmain/config.vlp", 503, listFailed503},
      {"server list 404", "/rvmain/config.vlp", 404, listFailed404},
      {"member 503", "/rvmain/content/ui/main.lua", 503, member503},
      {"loose file 502", "/rvmain/readme.txt", 502, loose502},
      {"server list not deflated", "", 0, T::kUpdaterServerVersionUnusable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown and then SetUp give each case a clean fixture, so what one case leaves behind
    // cannot affect the next.
    TearDown();
    SetUp();  // a fresh program folder and server for each case
    Install(kInstalled);
    FileSet published = kInstalled;
    published[0].second = "print('new main')";
    published[3].second = "new readme";
    Publish(published);
    // For member and loose-file cases the last line starts with the URL and ends with the
    // formatted text. For config.vlp failures and the damaged list the whole line is compared
    // instead.
    const bool download = c.path[0] != '\0' && std::string(c.path) != "/rvmain/config.vlp";
    if (c.path[0] != '\0') {
      server->SetResponse(c.path, standin::CannedResponse::Status(c.status));
    } else {
      // The server's config.vlp gets 16 bytes of '1' followed by plain text that is not deflated,
      // so the list cannot be read. That case expects kUpdaterServerVersionUnusable.
      WriteDisk(server_ + "/config.vlp", std::string(16, '1') + "plain text, not deflated");
    }
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));
    const std::string config = ReadDisk(ProgramPath("config.vlp"));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    const std::string& last = run.lines.back();
    if (download) {
      // find returning 0 means the line starts with the requested URL plus its "?v=" query.
      EXPECT_EQ(last.find(server->Url(c.path) + "?v="), 0u) << last;
      EXPECT_TRUE(last.ends_with(Line(c.lastLine))) << last;
    } else {
      EXPECT_EQ(last, Line(c.lastLine));
    }
    EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
    EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
    EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
    EXPECT_TRUE(ClientNotStarted());
  }
}

// A redirect to an address whose TLS handshake fails (here: https on the
// stand-in's plain HTTP port): the line names the transfer's own failure,
// where it failed, and not the status of the redirect before it.
TEST_F(UpdateRun, ATransferThatBreaksOffAfterARedirectIsReportedAsItself) {
  // Line is applied to the unformatted format, so its %s placeholders are still there to find.
  const std::string listFailed = Line(T::kUpdaterReadServerVersionTransferFailedFormat);
  const std::string memberFailed = Line(T::kUpdaterDownloadTransferFailedFormat);
  for (const char* path : {"/rvmain/config.vlp", "/rvmain/content/ui/main.lua"}) {
    SCOPED_TRACE(path);
    TearDown();
    SetUp();
    Install(kInstalled);
    FileSet published = kInstalled;
    published[0].second = "print('new main')";
    Publish(published);
    const std::string https = "https://" + server->HostPort() + path;
    server->SetResponse(path, standin::CannedResponse::Redirect(https, 301));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    const std::string& last = run.lines.back();
    const bool list = std::string(path) == "/rvmain/config.vlp";
    // The texts up to the reason: "读取服务器更新信息失败,传输失败(" or ",下载更新文件失败,传输失败(".
    const std::string lead = list ? listFailed.substr(0, listFailed.find("%s"))
                                  : memberFailed.substr(2, memberFailed.rfind("%s") - 2);
    EXPECT_NE(last.find(lead), std::string::npos) << last;
    // The reason must come from the failed TLS transfer. The line must also name the https address
    // it failed at and must not report the 301 that led there.
    EXPECT_NE(last.find("SSL"), std::string::npos) << last;
    EXPECT_NE(last.find(" at " + https), std::string::npos) << last;
    EXPECT_EQ(last.find("(301)"), std::string::npos) << last;
    EXPECT_TRUE(ClientNotStarted());
  }
}

TEST_F(UpdateRun, DamagedLocalPackageIsReportedAndKept) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  published[3].second = "new readme";
  Publish(published);
  // A package body the updater cannot read. The run must report the write failure and leave these
  // exact bytes in place.
  WriteDisk(ProgramPath("Content.vlp"), "XPLV but nothing else of a package");
  const std::string config = ReadDisk(ProgramPath("config.vlp"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), Line(T::kUpdaterWritePackageFailed));
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), "XPLV but nothing else of a package");
  // No half-built __Content.vlp may be left beside the damaged package.
  EXPECT_FALSE(Exists(ProgramPath("__Content.vlp")));
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  EXPECT_TRUE(ClientNotStarted());
}

// A swap cut off after the old package was moved aside left only the backup;
// the next run puts it back before it compares anything.
TEST_F(UpdateRun, InterruptedSwapIsRestoredBeforeTheUpdate) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  Publish(published);
  // Leaves only Content_bak.vlp, as if a swap had stopped after the old package was moved aside.
  // The run must restore it and then apply the update on top.
  std::filesystem::rename(ProgramPath("Content.vlp"), ProgramPath("Content_bak.vlp"));

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), "print('new main')");
  EXPECT_EQ(ReadMember("content\\ui\\keep.xml"), "<keep/>");
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));
  EXPECT_TRUE(ClientStarted());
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
  // Exactly one loose file failed, and the count appears somewhere among the lines.
  std::snprintf(expected, sizeof expected, T::kUpdaterLooseFilesFailedFormat, 1);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), Line(expected)), run.lines.end());
  // The other loose file is still written although blocked.txt failed.
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "new readme");
  // The version file is replaced, but it does not call the missing file
  // current: the next run fetches it again.
  std::string listText;
  // The new config.vlp must decode. Its first 16 bytes match the server's copy, but its list
  // leaves out blocked.txt.
  ASSERT_TRUE(VL3D::ReadVersionListText(ReadDisk(ProgramPath("config.vlp")), &listText));
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")).substr(0, 16),
            ReadDisk(server_ + "/config.vlp").substr(0, 16));
  // readme.txt is recorded with its new content, so the next run will not fetch it again.
  EXPECT_NE(listText.find(ListText({{"readme.txt", "new readme"}})), std::string::npos) << listText;
  EXPECT_EQ(listText.find("blocked.txt"), std::string::npos) << listText;
  EXPECT_TRUE(ClientNotStarted());

  // Once the folder is removed, a second run fetches blocked.txt, writes it and only then takes
  // the server's config.vlp byte for byte.
  std::filesystem::remove_all(ProgramPath("blocked.txt"));
  UpdaterRun again = RunUpdater();
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(ReadDisk(ProgramPath("blocked.txt")), "cannot land");
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
}

TEST_F(UpdateRun, SecondInstanceOnlyReportsTheRunningOne) {
  Install(kInstalled);
  Publish(kInstalled);
  // The test holds the instance lock on the program folder for the whole run, so the updater meets
  // it already taken.
  Wendrel::InstanceLock running;
  ASSERT_EQ(running.Acquire(program_), Wendrel::InstanceLock::Result::kAcquired);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.lines, Lines({T::kUpdaterAlreadyRunning}));
  // The check for a running instance comes before any request is sent.
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(ClientNotStarted());
}

TEST_F(UpdateRun, HostileNamesAreRefusedBeforeAnythingIsWritten) {
  // Names that climb out with .., start at a root, name a drive or name a network share.
  const std::vector<std::string> hostile = {
      "..\\outside\\evil.txt", "content\\..\\..\\outside\\evil.lua", "\\tmp\\evil.txt",
      "C:\\outside\\evil.txt", "\\\\server\\share\\evil.txt",
  };
  // Each name is tried against a fresh Install and Publish. Nothing may be written outside the
  // folder, and package, version file and loose file must all be unchanged.
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    Install(kInstalled);
    FileSet published = kInstalled;
    published[3].second = "new readme";
    // The hostile name is passed as an extra published entry, alongside a readme.txt that really
    // changed.
    Publish(published, "1.0.1,1.0.0", {name});
    const std::string package = ReadDisk(ProgramPath("Content.vlp"));
    const std::string config = ReadDisk(ProgramPath("config.vlp"));

    UpdaterRun run = RunUpdater();

    EXPECT_EQ(run.exitCode, 1);
    char expected[512];
    std::snprintf(expected, sizeof expected, T::kUpdaterBadFileNameFormat, name.c_str());
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), Line(expected));
    // outside_ is the folder beside the program folder. It must stay empty, so no name reached it.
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
  // The published set lacks that name, so the updater would delete it. The deletion must be
  // refused with exit code 1 and the file must be kept.
  Publish(kInstalled);

  UpdaterRun run = RunUpdater();

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ReadDisk(outside_ + "/victim.txt"), "victim");
}

}  // namespace
}  // namespace orv_test
