// Downloads and updates of a component against the static-content stand-in,
// each checked by the exact status words and the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "client/component/component_files.h"
#include "client/component/component_jobs.h"
#include "engine/http/download_budget.h"
#include "engine/package/package.h"
#include "engine/package/package_format.h"
#include "platform/clock/clock.h"
#include "platform/fs/win_error.h"
#include "tests/client/component/component_fixture.h"

namespace orv_test {
namespace {

using VL3D::Game::ComponentFiles;
using VL3D::Game::ComponentJobs;
using VL3D::Game::HttpComponentFetcher;

// The installed version: 7.vuc is the same as in kNew and so must be copied rather than fetched,
// main.lua differs, and gone.lua is absent from kNew and must be dropped by an update.
const MemberSet kOld = {
    {"7.vuc", "#name:demo\r\n#appid:7\r\nmain.lua\r\n"},
    {"main.lua", "print('old')"},
    {"gone.lua", "print('bye')"},
};
// The published version: main.lua changes to "print('new')" (12 bytes) and "ui\added.xml" is added
// as "<ui/>" (5 bytes), so an update fetches 12 + 5 = 17 bytes, which the two budget rows of the
// table work against.
const MemberSet kNew = {
    {"7.vuc", "#name:demo\r\n#appid:7\r\nmain.lua\r\n"},
    {"main.lua", "print('new')"},
    {"ui\\added.xml", "<ui/>"},
};

// The file layer with one system call made to fail, chosen by the end of
// the real path it is called with.
class FaultyFiles : public ComponentFiles {
 public:
  using ComponentFiles::ComponentFiles;
  // An empty string disables the fault; otherwise any call whose real source path ends with it
  // fails, so "/__7.vlp" hits the temporary package and leaves the rename of any other file
  // untouched.
  std::string failRenameFrom;
  std::string failWriteTo;

 protected:
  // The matching rename returns -1 without touching the disk, so the source file is still there
  // for the job to handle.
  int RenameFile(const std::string& from, const std::string& to) override {
    if (!failRenameFrom.empty() && from.ends_with(failRenameFrom)) return -1;
    return ComponentFiles::RenameFile(from, to);
  }
  // The matching write returns the platform's write-fault code and writes nothing, so the target
  // keeps whatever bytes it had.
  int32_t WriteFile(const std::string& realPath, std::string_view bytes) override {
    if (!failWriteTo.empty() && realPath.ends_with(failWriteTo)) return platform::fs::kErrorWriteFault;
    return ComponentFiles::WriteFile(realPath, bytes);
  }
};

enum class Job { kDownload, kUpdate };
// How a job leaves one of the two files: kNone absent, kInstalled byte-identical to before the
// job, kServed byte-identical to the server's copy, kUpdated changed and holding kNew's members
// without gone.lua.
enum class Left { kNone, kInstalled, kServed, kUpdated };

// A job on a component; by default an installed one that the job leaves as
// it was.
struct JobRun {
  const char* name = "";
  bool installed = true;
  Job job = {};
  std::map<std::string, standin::CannedResponse> responses = {};  // by served path
  std::string failRenameFrom = {}, failWriteTo = {};
  // The byte budget for the members an update fetches; the default is the engine's own update
  // budget.
  size_t downloadBudget = VL3D::HTTP::kUpdateRunBudgetBytes;
  // The exact sequence of status words the job must post, in order; a missing final word is
  // checked as strictly as a wrong one.
  std::vector<std::string> words = {};
  Left package = Left::kInstalled, list = Left::kInstalled;
  // Because the folder listing must equal this, any temporary "__7.*" file or other leftover that
  // a failed job leaves in "com" fails the row.
  std::vector<std::string> comFolder = {"7.cfg", "7.vlp"};  // every name left in "com", sorted
};

class ComponentRuns : public ComponentFixture {
 protected:
  // The error code keeps a missing "com" folder from throwing, so it yields an empty list, which
  // the "nothing installed" row expects; the names are sorted because directory iteration order is
  // unspecified.
  std::vector<std::string> ComFolder() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramPath("com"), ec)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every run gets a fresh file layer, fetcher and word log, so a fault or a word from one table
  // row never reaches the next; the words are read as soon as the job call returns.
  std::vector<std::string> RunJob(const JobRun& run, platform::FakeClock& clock) {
    FaultyFiles files(program);
    files.failRenameFrom = run.failRenameFrom;
    files.failWriteTo = run.failWriteTo;
    HttpComponentFetcher fetcher;
    WordLog log;
    ComponentJobs jobs(server->HostPort(), files, fetcher, log, clock, run.downloadBudget);
    if (run.job == Job::kDownload) {
      jobs.DownloadComponent(kId);
    } else {
      jobs.UpdateComponent(kId);
    }
    return log.words;
  }

  // installed is the file's bytes read before the job ran, so kInstalled means the job left the
  // file byte for byte as it was.
  void ExpectLeft(Left left, const std::string& name, const std::string& installed) {
    const std::string path = ProgramPath("com/7." + name);
    switch (left) {
      case Left::kNone:
        EXPECT_FALSE(Exists(path)) << name;
        break;
      case Left::kInstalled:
        EXPECT_EQ(orv::test::ReadAll(path), installed) << name << " changed";
        break;
      case Left::kServed:
        EXPECT_EQ(orv::test::ReadAll(path), orv::test::ReadAll(ServedPath("com/7." + name))) << name;
        break;
      // An update rebuilds the package locally instead of copying the served one, so it is checked
      // by its members rather than against the server's bytes.
      case Left::kUpdated:
        EXPECT_NE(orv::test::ReadAll(path), installed) << name;
        EXPECT_TRUE(PackageHolds(kNew, {"gone.lua"}));
        break;
    }
  }
};

TEST_F(ComponentRuns, TableOfDownloadsAndUpdates) {
  using standin::CannedResponse;
  // A 206 answer with only a fragment of the file, which a job must refuse rather than store as if
  // it were whole.
  auto Partial = [](std::string part) {
    CannedResponse response = CannedResponse::Text(std::move(part));
    response.status = 206;
    return response;
  };
  // An error status that still carries an HTML body, so a non-empty body alone must not count as
  // success.
  auto ErrorPage = [](int status) {
    CannedResponse response = CannedResponse::Text("<html>busy</html>", "text/html");
    response.status = status;
    return response;
  };
  // A success status with no body at all, which the download must treat as a failed list.
  auto NoContent = [] {
    CannedResponse response = CannedResponse::Empty();
    response.status = 204;
    return response;
  };
  // The words of an update that gets as far as merging; the rows below add whatever word ends it.
  const std::vector<std::string> kUpdateStarted = {"update_start", "update_checking", "update_downloading",
                                                   "update_merging"};
  // For example updateWords({"update_ok"}) gives the four started words followed by "update_ok".
  auto updateWords = [&](std::vector<std::string> tail) {
    std::vector<std::string> words = kUpdateStarted;
    words.insert(words.end(), tail.begin(), tail.end());
    return words;
  };
  // Where a row fails after the package is already in place, as when the list cannot be moved or
  // cannot be written after the merge, the package is left served or updated while the list stays
  // installed. The written-after-merge row ends with no final word at all. Budget 16 fails the 17
  // bytes of changed members, while 17 fits exactly.
  const std::vector<JobRun> runs = {
      {.name = "download into a folder without components",
       .installed = false,
       .job = Job::kDownload,
       .words = {"download_start", "download_ok"},
       .package = Left::kServed,
       .list = Left::kServed},
      {.name = "download over an installed component",
       .job = Job::kDownload,
       .words = {"download_start", "download_ok"},
       .package = Left::kServed,
       .list = Left::kServed},
      {.name = "download: package 404",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.vlp", CannedResponse::Status(404)}},
       .words = {"download_start", "download_vlp_failed"}},
      {.name = "download: package as a 500 error page",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.vlp", CannedResponse::Status(500)}},
       .words = {"download_start", "download_vlp_failed"}},
      {.name = "download: package as a 503 error page",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.vlp", ErrorPage(503)}},
       .words = {"download_start", "download_vlp_failed"}},
      {.name = "download: package 206 with a part of it",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.vlp", Partial("XPLV")}},
       .words = {"download_start", "download_vlp_failed"}},
      {.name = "download: list 204 without a body",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.cfg", NoContent()}},
       .words = {"download_start", "download_cfg_failed"}},
      {.name = "download: list 404",
       .job = Job::kDownload,
       .responses = {{"/rvmain/com/7.cfg", CannedResponse::Status(404)}},
       .words = {"download_start", "download_cfg_failed"}},
      {.name = "download: package cannot be written",
       .job = Job::kDownload,
       .failWriteTo = "/__7.vlp",
       .words = {"download_start", "download_write_vlp_failed"}},
      {.name = "download: list cannot be written",
       .job = Job::kDownload,
       .failWriteTo = "/__7.cfg",
       .words = {"download_start", "download_write_cfg_failed"}},
      {.name = "download: package cannot be moved",
       .job = Job::kDownload,
       .failRenameFrom = "/__7.vlp",
       .words = {"download_start", "download_move_vlp_failed"}},
      {.name = "download: list cannot be moved",
       .job = Job::kDownload,
       .failRenameFrom = "/__7.cfg",
       .words = {"download_start", "download_move_cfg_failed"},
       .package = Left::kServed},
      {.name = "update: added, updated and deleted members",
       .job = Job::kUpdate,
       .words = updateWords({"update_ok"}),
       .package = Left::kUpdated,
       .list = Left::kServed},
      {.name = "update: nothing installed",
       .installed = false,
       .job = Job::kUpdate,
       .words = {"update_start", "update_local_cfg_read_error"},
       .package = Left::kNone,
       .list = Left::kNone,
       .comFolder = {}},
      {.name = "update: list 404",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7.cfg", CannedResponse::Status(404)}},
       .words = {"update_start", "update_remote_cfg_read_error"}},
      {.name = "update: list as a 503 error page",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7.cfg", ErrorPage(503)}},
       .words = {"update_start", "update_remote_cfg_read_error"}},
      {.name = "update: list is a page, not a list",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7.cfg", CannedResponse::Text("<html>moved</html>", "text/html")}},
       .words = {"update_start", "update_remote_cfg_parse_error"}},
      {.name = "update: member 404",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7/main.lua", CannedResponse::Status(404)}},
       .words = {"update_start", "update_checking", "update_downloading", "update_download_error"}},
      {.name = "update: list 206 with a part of it",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7.cfg", Partial("1.0,1.0")}},
       .words = {"update_start", "update_remote_cfg_read_error"}},
      {.name = "update: member cut short before the close",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7/main.lua", CannedResponse::UntilClose("pri")}},
       .words = {"update_start", "update_checking", "update_downloading", "update_download_error"}},
      {.name = "update: member is not the listed file",
       .job = Job::kUpdate,
       .responses = {{"/rvmain/com/7/main.lua", CannedResponse::Text("print('something else')")}},
       .words = {"update_start", "update_checking", "update_downloading", "update_download_error"}},
      // The changed members (12 and 5 bytes) each fit alone; together they
      // must fit the update's budget as well.
      {.name = "update: members outgrow the update's budget",
       .job = Job::kUpdate,
       .downloadBudget = 16,
       .words = {"update_start", "update_checking", "update_downloading", "update_download_error"}},
      {.name = "update: members fill the update's budget exactly",
       .job = Job::kUpdate,
       .downloadBudget = 17,
       .words = updateWords({"update_ok"}),
       .package = Left::kUpdated,
       .list = Left::kServed},
      {.name = "update: list cannot be written after the merge",
       .job = Job::kUpdate,
       .failWriteTo = "/com/7.cfg",
       .words = kUpdateStarted,
       .package = Left::kUpdated},
      {.name = "update: the rebuilt package cannot be moved into place",
       .job = Job::kUpdate,
       .failRenameFrom = "/__7.vlp",
       .words = updateWords({"update_merging_error"})},
  };
  for (const JobRun& run : runs) {
    SCOPED_TRACE(run.name);
    // The program folder is recreated for each row, so files left by an earlier row cannot satisfy
    // or fail a later one.
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(program);
    if (run.installed) Install(kOld);
    // Publishing again before every row restores the served kNew files, and clearing the responses
    // stops an earlier row's canned answers from reaching this one.
    Publish(kNew);
    server->ClearResponses();
    for (const auto& [path, response] : run.responses) server->SetResponse(path, response);
    // Read before the job runs, so ExpectLeft can tell an unchanged file from a rewritten one.
    const std::string installedPackage = orv::test::ReadAll(ProgramPath("com/7.vlp"));
    const std::string installedList = orv::test::ReadAll(ProgramPath("com/7.cfg"));

    platform::FakeClock clock;
    EXPECT_EQ(RunJob(run, clock), run.words);
    ExpectLeft(run.package, "vlp", installedPackage);
    ExpectLeft(run.list, "cfg", installedList);
    // The folder listing is what catches temporary files left behind by a failed write or move.
    EXPECT_EQ(ComFolder(), run.comFolder);
  }
}

// When the served list equals the installed one, nothing is fetched or swapped, and the package
// must not even be rewritten.
TEST_F(ComponentRuns, EqualListsLeaveThePackageByteIdentical) {
  Install(kOld);
  Publish(kOld);
  const std::string installed = orv::test::ReadAll(ProgramPath("com/7.vlp"));
  platform::FakeClock clock;
  EXPECT_EQ(RunJob({.job = Job::kUpdate}, clock),
            (std::vector<std::string>{"update_start", "update_checking", "update_downloading",
                                      "update_merging", "update_ok"}));
  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.vlp")), installed);
  // The wait before the swap happens only when there is a package to swap.
  EXPECT_EQ(clock.TotalSleptMs(), 0) << "nothing to swap, nothing to wait for";
  // Only the list is requested; 7.vuc, main.lua and gone.lua are all unchanged, so no member is
  // fetched.
  ASSERT_EQ(server->Requests().size(), 1u) << "only the list";
}

TEST_F(ComponentRuns, UpdateFetchesTheListAndEachChangedMemberFreshAndStoresThemRaw) {
  Install(kOld);
  Publish(kNew);
  platform::FakeClock clock;
  RunJob({.job = Job::kUpdate}, clock);
  // An update that replaces the package sleeps exactly once, for the fixed wait before the swap.
  EXPECT_EQ(clock.TotalSleptMs(), ComponentJobs::kWaitBeforeSwapMs);

  std::vector<std::string> paths;
  for (const standin::RecordedRequest& request : server->Requests()) {
    paths.push_back(request.path);
    // Every request carries a "?v=" query and a "no-cache" header, so an intermediate cache cannot
    // hand back an older list or member.
    EXPECT_TRUE(request.target.starts_with(request.path + "?v=")) << request.target;
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
  }
  // The list comes first, then only the changed and added members in list order: the unchanged
  // 7.vuc and the dropped gone.lua are never requested, and the backslash in "ui\added.xml"
  // becomes a slash in the request path.
  EXPECT_EQ(paths, (std::vector<std::string>{"/rvmain/com/7.cfg", "/rvmain/com/7/main.lua",
                                             "/rvmain/com/7/ui/added.xml"}));

  VL3D::Package package;
  VL3D::PackageInit(package);
  // The package is opened under its engine name "com\7.vlp", since its members are named below
  // that base.
  ASSERT_EQ(VL3D::PackageOpenFile(package, ProgramPath("com/7.vlp"), "com\\7.vlp"), S_OK);
  int deflated = 0;
  for (const VL3D::PackageEntry& entry : VL3D::PackageDirectory(package)) {
    // Counts live entries that are stored deflated; the installed package had its ".lua" members
    // deflated by ComponentPackageBytes, so zero shows that the rebuilt package stores all of them
    // raw.
    if (entry.in_use() && entry.deflated()) ++deflated;
  }
  EXPECT_EQ(deflated, 0) << "the copied 7.vuc was stored raw, the two new members too";
  // The rebuilt package keeps the base-relative flag, so its members still resolve below "com\7".
  EXPECT_EQ(package.header.flags & VL3D::kPackageFlagBaseRelative, VL3D::kPackageFlagBaseRelative);
  VL3D::PackageRelease(package);
}

TEST_F(ComponentRuns, ListNamingAnythingOutsideTheComponentIsRefusedBeforeAnyFetch) {
  Install(kOld);
  Publish(kNew);
  // Each name reaches outside the component folder or is malformed: climbing out with "..",
  // climbing out after a subfolder, an absolute path, a drive path, or an empty segment between
  // two backslashes.
  for (const char* hostile :
       {"..\\..\\Wendrel.exe", "ui\\..\\..\\8\\main.lua", "/etc/passwd", "c:\\boot.ini", "ui\\\\x.lua"}) {
    SCOPED_TRACE(hostile);
    // The first line is a valid member, so the refusal can only come from the second line.
    const std::string text = std::string("main.lua:0123456789abcdef0123456789abcdef\r\n") + hostile +
                             ":0123456789abcdef0123456789abcdef\r\n";
    // Writing the served list directly skips Publish, so the list names members that are not
    // served at all.
    temp.Write("served/com/7.cfg", ComponentListFileOfText(text));
    // Clearing the recorded requests makes the count below cover this iteration only.
    server->ClearRequests();
    platform::FakeClock clock;
    EXPECT_EQ(RunJob({.job = Job::kUpdate}, clock),
              (std::vector<std::string>{"update_start", "update_checking", "update_remote_cfg_parse_error"}));
    // The list is refused before any member request, and the installed package is left holding
    // kOld.
    EXPECT_EQ(server->Requests().size(), 1u) << "the list only";
    EXPECT_TRUE(PackageHolds(kOld));
  }
}

TEST_F(ComponentRuns, DamagedInstalledFilesEndTheUpdateWithTheirWords) {
  Install(kOld);
  Publish(kNew);
  // A local list that does not inflate (behind a whole 16-byte header) is
  // reported after "update_checking".
  temp.Write("program/com/7.cfg", std::string("1.0.0,1.0.0\0\0\0\0\0not deflate", 27));
  platform::FakeClock clock;
  EXPECT_EQ(RunJob({.job = Job::kUpdate}, clock),
            (std::vector<std::string>{"update_start", "update_checking", "update_remote_cfg_parse_error"}));

  // A package that cannot be rebuilt leaves no new file behind.
  Install(kOld);
  // The text starts with "XPLV" but is not a package, so the rebuild fails after merging starts.
  temp.Write("program/com/7.vlp", "XPLV but not a package");
  EXPECT_EQ(RunJob({.job = Job::kUpdate}, clock),
            (std::vector<std::string>{"update_start", "update_checking", "update_downloading",
                                      "update_merging", "update_merging_error"}));
  // The failed rebuild leaves the damaged package, the list and the "com" folder exactly as they
  // were, with no temporary "__7.vlp".
  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.vlp")), "XPLV but not a package");
  EXPECT_FALSE(Exists(ProgramPath("com/__7.vlp")));
  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.cfg")), ComponentListFile(kOld));
}

}  // namespace
}  // namespace orv_test
