// The worker run in-process where a test must reach inside: a failing final
// rename, Cancel during a download, the restore of an interrupted swap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/texts.h"
#include "engine/http/download_budget.h"
#include "platform/clock/clock.h"
#include "tests/updater/update_fixture.h"
#include "updater/core/headless_session.h"
#include "updater/core/http_downloader.h"
#include "updater/core/program_files.h"
#include "updater/core/update_worker.h"

namespace orv_test {
namespace {

namespace T = VL3D::Texts;
using namespace Wendrel;

const FileSet kInstalled = {
    {"content\\ui\\main.lua", "print('old main')"},
    {"content\\ui\\keep.xml", "<keep/>"},
    {"readme.txt", "old readme"},
};

// The rename that puts the rebuilt package in place fails.
class FailingSwapFiles : public ProgramFiles {
 public:
  using ProgramFiles::ProgramFiles;

 protected:
  // Fails only the rename whose source is __Content.vlp. Every other rename, including the move to
  // the backup, goes through.
  int RenameFile(const std::string& from, const std::string& to) override {
    if (from.ends_with("/__Content.vlp")) return -1;
    return ProgramFiles::RenameFile(from, to);
  }
};

// A file system without hard links: no backup can be made.
class NoLinkFiles : public ProgramFiles {
 public:
  using ProgramFiles::ProgramFiles;

 protected:
  // Every link fails, so the swap must work without a hard-linked backup.
  int LinkFile(const std::string&, const std::string&) override { return -1; }
};

class UpdateInProcess : public UpdateFixture {
 protected:
  // The downloader is built on the status's cancel flag, so RequestCancel can break off a
  // transfer. FakeClock means waits cost no real time. The start callback only counts client
  // starts and reports success.
  int Run(ProgramFiles& files, UpdateStatus& status,
          size_t downloadBudget = VL3D::HTTP::kUpdateRunBudgetBytes) {
    HttpDownloader downloader(status.CancelFlag());
    platform::FakeClock clock;
    UpdateWorker worker({server->HostPort(), 100, downloadBudget}, downloader, files, status, clock);
    return RunHeadless(worker, status, [this] {
      ++clientStarts;
      return true;
    });
  }
  // How many times RunHeadless asked for the client to start. 0 means the client was never
  // launched.
  int clientStarts = 0;
};

TEST_F(UpdateInProcess, FailedFinalRenameKeepsTheOldPackageAndVersionFile) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  published[2].second = "new readme";
  Publish(published);
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));

  FailingSwapFiles files(program_);
  UpdateStatus status;
  std::vector<std::string> texts;
  status.SetTextSink([&](const std::string& s) { texts.push_back(s); });

  EXPECT_EQ(Run(files, status), 1);
  // The sink receives the raw text, so it is compared without Line.
  EXPECT_EQ(texts.back(), T::kUpdaterWritePackageFailed);
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), "print('old main')");
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  // After the failed rename, neither the rebuilt package nor a backup may remain, and the old
  // package is intact.
  EXPECT_FALSE(Exists(ProgramPath("__Content.vlp")));
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));
  EXPECT_EQ(clientStarts, 0);
}

TEST_F(UpdateInProcess, SwapWithoutHardLinksStillReplacesThePackage) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  Publish(published);
  NoLinkFiles files(program_);
  UpdateStatus status;

  EXPECT_EQ(Run(files, status), 0);
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), "print('new main')");
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), ReadDisk(server_ + "/config.vlp"));
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));
  EXPECT_FALSE(Exists(ProgramPath("__Content.vlp")));
  // The client starts once, just as after a swap with a backup.
  EXPECT_EQ(clientStarts, 1);
}

TEST_F(UpdateInProcess, FullWaitsAreTakenOnTheClock) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";
  Publish(published);
  ProgramFiles files(program_);
  UpdateStatus status;
  HttpDownloader downloader(status.CancelFlag());
  platform::FakeClock clock;
  // No budget is given, so the worker uses its default. worker.Run is called directly instead of
  // RunHeadless.
  UpdateWorker worker({server->HostPort(), 100}, downloader, files, status, clock);
  worker.Run();
  EXPECT_TRUE(status.Done());
  // The run sleeps 10000 ms in total on the fake clock, in waits of 2000, 6000 and 2000.
  EXPECT_EQ(clock.TotalSleptMs(), 2000 + 6000 + 2000);
}

TEST_F(UpdateInProcess, CancelStopsTheDownloadAndWritesNothing) {
  Install(kInstalled);
  Publish(kInstalled);
  // config.vlp is answered slowly, so the cancel arrives while it is still downloading.
  server->SetResponse("/rvmain/config.vlp", standin::CannedResponse::Slow(200));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));
  ProgramFiles files(program_);
  UpdateStatus status;

  std::thread canceller([&] {
    // The cancel is sent only after the updater has asked for config.vlp. It must succeed because
    // the worker has not yet disallowed cancelling.
    EXPECT_TRUE(AskedFor("/rvmain/config.vlp"));
    EXPECT_TRUE(status.RequestCancel());
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(files, status), 1);
  canceller.join();
  // Finishing within 5 seconds shows the slow transfer was broken off and not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // A cancelled run exits with 1 but is not reported as an error.
  EXPECT_FALSE(status.ErrorReported());
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(clientStarts, 0);
}

// Each changed file alone fits the budget; together they must fit it too.
TEST_F(UpdateInProcess, FilesOutgrowingTheRunsBudgetFailTheDownloadAndChangeNothing) {
  Install(kInstalled);
  FileSet published = kInstalled;
  published[0].second = "print('new main')";  // 17 bytes
  published[2].second = "new readme";         // 10 bytes
  Publish(published);
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  const std::string config = ReadDisk(ProgramPath("config.vlp"));
  char failedTail[256];
  // The body that would outgrow the budget is refused by the transfer itself.
  std::snprintf(failedTail, sizeof failedTail, T::kUpdaterDownloadTransferFailedFormat, "",
                T::kDownloadTooLarge);

  ProgramFiles files(program_);
  UpdateStatus refused;
  std::vector<std::string> texts;
  refused.SetTextSink([&](const std::string& s) { texts.push_back(s); });
  // The two changed files total 17 + 10 = 27 bytes. With a budget of 26 each file fits alone but
  // not both together, so the run fails and writes nothing.
  EXPECT_EQ(Run(files, refused, 26), 1);
  ASSERT_FALSE(texts.empty());
  // The line names whichever file pushed the total over the budget, so only the /rvmain/ prefix is
  // checked.
  EXPECT_TRUE(texts.back().starts_with(server->Url("/rvmain/"))) << texts.back();
  EXPECT_TRUE(texts.back().ends_with(failedTail)) << texts.back();
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_EQ(ReadDisk(ProgramPath("config.vlp")), config);
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "old readme");
  EXPECT_EQ(clientStarts, 0);

  UpdateStatus exact;
  // A budget of exactly 27 is enough, so a total equal to the budget is allowed. The same files
  // object is reused for this second run.
  EXPECT_EQ(Run(files, exact, 27), 0);
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), "print('new main')");
  EXPECT_EQ(ReadDisk(ProgramPath("readme.txt")), "new readme");
  EXPECT_EQ(clientStarts, 1);
}

TEST_F(UpdateInProcess, InterruptedSwapIsRestoredAtStart) {
  Install(kInstalled);
  const std::string package = ReadDisk(ProgramPath("Content.vlp"));
  std::filesystem::rename(ProgramPath("Content.vlp"), ProgramPath("Content_bak.vlp"));
  ProgramFiles files(program_);
  // Only the backup exists, so it is moved back to Content.vlp and no backup remains.
  files.RestoreInterruptedSwap();
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
  EXPECT_FALSE(Exists(ProgramPath("Content_bak.vlp")));

  // With the package in place a stale backup is left alone.
  std::filesystem::copy_file(ProgramPath("Content.vlp"), ProgramPath("Content_bak.vlp"));
  files.RestoreInterruptedSwap();
  EXPECT_EQ(ReadDisk(ProgramPath("Content.vlp")), package);
}

// The downloads are held once: the rebuild takes the members' bytes over
// instead of copying them, and leaves the loose files' for their writes.
TEST_F(UpdateInProcess, RebuildTakesTheMembersBytesOverAndKeepsTheLooseFiles) {
  Install(kInstalled);
  ProgramFiles files(program_);
  std::vector<UpdateRecord> records(2);
  // The two records differ in name, in the third field and in data size. After the rebuild only
  // the record with false has its data emptied.
  records[0] = {"content\\ui\\main.lua", 'U', false, "", std::vector<uint8_t>(4096, 'm')};
  records[1] = {"readme.txt", 'U', true, "", std::vector<uint8_t>(10, 'r')};

  // The empty second argument means no deletions.
  ASSERT_EQ(files.RebuildPackage(records, {}), S_OK);

  EXPECT_TRUE(records[0].data.empty());
  EXPECT_EQ(records[1].data.size(), 10u);
  // The swap must put in place the package rebuilt from the moved bytes. main.lua then reads back
  // all 4096 bytes.
  ASSERT_EQ(files.SwapInRebuiltPackage(), S_OK);
  EXPECT_EQ(ReadMember("content\\ui\\main.lua"), std::string(4096, 'm'));
}

}  // namespace
}  // namespace orv_test
