// The client's game object runs a component's download on its job thread
// when the logic object asks for it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client/game/rv_game.h"
#include "platform/clock/clock.h"
#include "platform/fs/path_resolver.h"
#include "platform/web/gtk_thread.h"
#include "tests/client/component/component_fixture.h"

namespace orv_test {
namespace {

const MemberSet kMembers = {{"7.vuc", "#name:demo\r\n#appid:7\r\n"}, {"main.lua", "print(1)"}};

class ClientGameComponents : public ComponentFixture {};

TEST_F(ClientGameComponents, LogicRequestDownloadsOnTheJobThread) {
  Publish(kMembers);
  temp.Write("program/config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16) + "list");
  temp.Write("program/deploy.ini", "static_host = " + server->HostPort() + "\n");
  platform::fs::SetProgramFolder(program);
  // As the client's main does before any thread exists: the web pages'
  // start would otherwise set the environment while the game thread's audio
  // start-up reads it.
  platform::web::PrepareProcessForWebPages();

  platform::FakeClock clock;
  VL3D::Game::CRVGame game(clock);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, program.c_str()), S_OK);
  game.SetFirstFrameCallback([&game] { game.GameLogic().RequestComponentDownload(7); });
  ASSERT_EQ(game.StartThreads(), S_OK);
  const std::string served = orv::test::ReadAll(ServedPath("com/7.cfg"));
  for (int i = 0; i < 2000 && orv::test::ReadAll(ProgramPath("com/7.cfg")) != served; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  game.StopGameThread();

  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.cfg")), served);
  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.vlp")), orv::test::ReadAll(ServedPath("com/7.vlp")));
  EXPECT_TRUE(PackageHolds(kMembers));
}

}  // namespace
}  // namespace orv_test
