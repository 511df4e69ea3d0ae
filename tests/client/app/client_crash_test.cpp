// A crash of the built client: "err.log" in its program folder and the crash
// reporter found there, or nothing started when the log cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/client/app/client_process.h"
#include "tests/support/temp_folder.h"

namespace {

bool WaitForFile(const std::string& path, int tries) {
  for (int i = 0; i < tries && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return std::filesystem::exists(path);
}

}  // namespace

TEST(ClientCrash, WritesTheLogAndStartsTheReporterOnlyWhenItWasWritten) {
  for (bool writable : {true, false}) {
    orv::test::TempFolder folder;
    folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
    // The reporter in another letter case than the client asks for.
    folder.Write("DASTREL", "#!/bin/sh\necho \"$@\" > reporter-ran\n");
    chmod((folder / "DASTREL").c_str(), 0755);
    if (!writable) std::filesystem::create_directory(folder / "err.log");

    orv::test::ClientProcess client(folder.path());
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.WaitForOutput("Orvine: running")) << client.Output();
    client.Signal(SIGSEGV);
    const int status = client.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << client.Output();
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    if (!writable) {
      EXPECT_FALSE(WaitForFile(folder / "reporter-ran", 30));
      continue;
    }
    const std::string log = orv::test::ReadAll(folder / "err.log");
    EXPECT_TRUE(log.starts_with("orvine exception log(")) << log;
    EXPECT_NE(log.find("):\n code:C0000005\n flag:00000000\n exp-address:"), std::string::npos) << log;
    EXPECT_NE(log.find("\n context:\nContextFlags:"), std::string::npos) << log;
    EXPECT_NE(log.find("\n Register:"), std::string::npos) << log;
    EXPECT_NE(log.find("\n\naccess violation:"), std::string::npos) << log;
    ASSERT_TRUE(WaitForFile(folder / "reporter-ran", 3000));
    EXPECT_EQ(orv::test::ReadAll(folder / "reporter-ran"), "0 err.log\n");  // nobody logged in
  }
}
