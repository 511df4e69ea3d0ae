// The demo component that the build publishes for the static-content
// stand-in (build/server/com) installs and updates as any component does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/component/component_fetcher.h"
#include "client/component/component_files.h"
#include "client/component/component_jobs.h"
#include "engine/package/package.h"
#include "platform/clock/clock.h"
#include "tests/client/component/component_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/standin/standin_server.h"

namespace orv_test {
namespace {

using namespace VL3D::Game;

// Skips unless the build produced server/com/7.vlp, then serves that folder and runs a download
// followed by an update into an empty program folder.
TEST(DemoComponent, InstallsFromTheDemoServerFolderAndIsThenUpToDate) {
  const std::string served = std::string(ORV_BINARY_DIR) + "/server";
  if (!std::filesystem::exists(served + "/com/7.vlp")) GTEST_SKIP() << "the demo content is not built";
  standin::Server server({.root = served});
  ASSERT_TRUE(server.Start());
  orv::test::TempFolder program;
  ComponentFiles files(program.path());
  HttpComponentFetcher fetcher;
  WordLog log;
  platform::FakeClock clock;
  // The jobs share the server address, the files, the fetcher, the log and a fake clock; the log
  // records each step as a word, in order.
  ComponentJobs jobs(server.HostPort(), files, fetcher, log, clock);

  jobs.DownloadComponent(7);
  jobs.UpdateComponent(7);
  EXPECT_EQ(log.words,
            (std::vector<std::string>{"download_start", "download_ok", "update_start", "update_checking",
                                      "update_downloading", "update_merging", "update_ok"}));

  // The client finds the manifest as the plug-in loader asks for it.
  VL3D::Package package;
  VL3D::PackageInit(package);
  // Opened under its engine name, so members are then asked for by backslash names under com\7\.
  ASSERT_EQ(VL3D::PackageOpenFile(package, program / "com/7.vlp", "com\\7.vlp"), S_OK);
  VL3D::FileBuffer manifest;
  ASSERT_EQ(VL3D::PackageReadMember("com\\7\\7.vuc", package, manifest), S_OK);
  // Thirteen bytes are the 11 of "#name:Hello" plus the CR LF after them.
  EXPECT_EQ(manifest.view().substr(0, 13), "#name:Hello\r\n");
  EXPECT_TRUE(VL3D::PackageHasMember(package, "com\\7\\hello.lua"));
  VL3D::PackageRelease(package);
}

}  // namespace
}  // namespace orv_test
