// The UI's saved tables with whole clients against the stand-ins: a table
// changed while logged in is written to the user's cache folder when the
// connection ends and read back after the next login; a client that dies
// in the middle of that write leaves the old file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "client/home/home_messages.h"
#include "tests/client/app/client_process.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tools/community-server/server.h"

namespace {

using e2e::Client;
using SavedTablesEndToEnd = e2e::StandInsFixture;

TEST_F(SavedTablesEndToEnd, ATableChangedWhileLoggedInIsWrittenWhenTheConnectionEndsAndReadAtTheNextStart) {
  folder_.Write("program/Cache/1001/Counter.lua", "Counter = {n = 1}\n");
  const std::string saved = folder_ / "program/Cache/1001/Counter.lua";
  const std::string raised = "Counter = {\n  [\"n\"] = 2,\n}\n";
  std::string last;
  {
    Client demo(root_, "demo", "secret", false);
    ASSERT_TRUE(demo.Started());
    ASSERT_TRUE(demo.LuaUntil("local t = GetProfile('Counter') return t and t.n", "1", &last)) << last;
    demo.Lua("GetProfile('Counter').n = 2");
    server_.server.ForEachSession([](community_server::Session& session) { session.Close(); });
    ASSERT_TRUE(orv_test::WaitUntil(
        "the table written after the server closed the connection",
        [&] { return orv::test::ReadAll(saved) == raised; },
        [&] { demo.OnGameThread([](platform::gfx::IDevice*) {}); }, 3000,
        [&] { return orv::test::ReadAll(saved); }));
    // Still running: the write came with the end of the connection, not of the client.
    EXPECT_EQ(demo.Lua("return GetProfile('Counter').n"), "2");
  }
  Client again(root_, "demo", "secret", false);
  ASSERT_TRUE(again.Started());
  ASSERT_TRUE(again.LuaUntil("local t = GetProfile('Counter') return t and t.n", "2", &last)) << last;
}

// The client is stopped while logged in, which ends its connection and
// saves its tables; a file size limit below the table's size kills it with
// SIGXFSZ in the middle of writing that table.
TEST_F(SavedTablesEndToEnd, AClientKilledWhileSavingLeavesTheOldTableWhole) {
  const std::string old = "Big = {text = \"" + std::string(200'000, 'x') + "\"}\n";
  folder_.Write("program/Cache/1001/Big.lua", old);
  orv::test::ClientProcess client(root_, "", {"acc", "demo", e2e::Credential("secret")});
  ASSERT_TRUE(client.Started());
  // The main UI asks for the balance as it loads, after the user's tables were read.
  ASSERT_TRUE(server_.server.WaitForPackets(VL3D::Game::Home::kBalance, 1, 60'000)) << client.Output();
  const rlimit fileSize{100'000, 100'000}, noCore{0, 0};
  ASSERT_EQ(prlimit(client.Pid(), RLIMIT_CORE, &noCore, nullptr), 0);
  ASSERT_EQ(prlimit(client.Pid(), RLIMIT_FSIZE, &fileSize, nullptr), 0);
  client.Signal(SIGTERM);
  const int status = client.Wait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
      << "the client was to die writing the table; status " << status << "\n"
      << client.Output();
  EXPECT_EQ(orv::test::ReadAll(folder_ / "program/Cache/1001/Big.lua"), old);
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "program/Cache/1001")) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "Big.lua" || name.rfind("Big.lua.tmp", 0) == 0)
        << name << ": only the old table and the cut write beside it";
  }
}

}  // namespace
