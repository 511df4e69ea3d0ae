// The built client against a community server with a newer updater and a
// static server that sends the updater one byte a second: the login's
// download gives up at its low-speed bound, the login reports the download
// as too slow and the client closes, its old updater untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/texts.h"
#include "platform/text/codepage.h"
#include "tests/client/app/client_process.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/temp_folder.h"
#include "tools/standin/standin_server.h"

namespace {

class UpdaterDownloadEndToEnd : public e2e::StandInsFixture {
 protected:
  UpdaterDownloadEndToEnd() { server_.login.versionPair = "1.0,2.1"; }
};

TEST_F(UpdaterDownloadEndToEnd, AnUpdaterTrickledAtLoginIsReportedAsTooSlow) {
  web_->SetResponse("/rvmain/Wendrel.exe", standin::CannedResponse::Slow(1000, std::string(100'000, 'u')));
  folder_.Write("program/Wendrel", "old updater");
  char failed[128];
  std::snprintf(failed, sizeof failed, VL3D::Texts::kWendrelDownloadStoppedFormat,
                VL3D::Texts::kDownloadTooSlow);
  const std::string box =
      platform::text::GbkToUtf8(VL3D::Texts::kError) + ": " + platform::text::GbkToUtf8(failed);

  orv::test::ClientProcess client(root_, "", {"acc", "demo", e2e::Credential("secret")});
  ASSERT_TRUE(client.Started());
  // The limit only guards a hang: the low-speed bound ends the download.
  ASSERT_TRUE(client.WaitForOutput(box, 120)) << client.Output();
  int status = 0;
  ASSERT_TRUE(client.WaitFor(60, status)) << "the client closes after the failed download\n"
                                          << client.Output();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(orv::test::ReadAll(folder_ / "program/Wendrel"), "old updater");
  const auto requests = web_->Requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const standin::RecordedRequest& r) { return r.path == "/rvmain/Wendrel.exe"; }),
            1);
}

}  // namespace
