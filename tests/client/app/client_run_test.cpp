// The built client in a program folder: it runs frames until SIGTERM or
// SIGINT closes its window, then ends with code 0, every thread joined and
// no crash log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/client/app/client_process.h"
#include "tests/support/temp_folder.h"

namespace {

std::string VersionFile() {
  return std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16);
}

}  // namespace

TEST(ClientRun, AStopSignalEndsTheClientNormally) {
  for (int signal : {SIGTERM, SIGINT}) {
    orv::test::TempFolder folder;
    folder.Write("config.vlp", VersionFile());
    orv::test::ClientProcess client(folder.path());
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.WaitForOutput("Orvine: running")) << client.Output();
    client.Signal(signal);
    const int status = client.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << ": " << client.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(client.Output().find("Orvine: ended after "), std::string::npos) << client.Output();
    EXPECT_FALSE(std::filesystem::exists(folder / "err.log"));
  }
}
