// The built client whose UI script holds the game thread in native work: a
// string search that would run for ages inside one call, and a timer
// handler whose few instructions copy megabytes of text. The first is out of
// any script budget's reach, yet SIGTERM ends the client within seconds; the
// second runs out of its time budget, is reported and switched off, and the
// client goes on and ends normally.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/client/app/client_process.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr char kLogin[] = "Content/vluisys/lg/Login/";

// A login plug-in whose one window runs `handler` every frame; the handler
// first reports `mark` as a script error, so the test knows the work has
// begun. A handler's failure reaches the script error event, whose handler
// passes it on as an error of its own; both reach standard error.
void WriteLoginUi(const orv::test::TempFolder& folder, const std::string& handler, const std::string& mark) {
  const std::string login = kLogin;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  folder.Write(login + "Login.vuc", "#name:Login\n#version:1.0\nwork.xml\nstart.lua\n");
  folder.Write(login + "mark.lua", "error('" + mark + "', 0)");
  folder.Write(login + "work.xml",
               "<vlui><frames><frame name='Worker'><scripts><ontimer>"
               "ExecScriptFile('Content\\\\vluisys\\\\lg\\\\Login\\\\mark.lua') " +
                   handler + "</ontimer></scripts></frame></frames></vlui>");
  folder.Write(login + "start.lua",
               "AddEventHandler('On_Script_Error', 'relay', function(tag, message)\n"
               "  error('relayed [' .. tostring(tag) .. '] ' .. tostring(message), 0)\n"
               "end)\n"
               "Worker:EnableTimer()\n");
}

}  // namespace

TEST(ClientNativeWork, SigtermEndsAClientHeldInANativeStringSearch) {
  orv::test::TempFolder folder;
  WriteLoginUi(folder, "string.find(string.rep('a', 3000), string.rep('a*', 12) .. 'b')", "search begins");
  orv::test::ClientProcess client(folder.path());
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(client.WaitForOutput("search begins")) << client.Output();
  const auto asked = std::chrono::steady_clock::now();
  client.Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(client.WaitFor(15, status)) << client.Output();
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  // Ended as the signal ends any program, and said why.
  ASSERT_TRUE(WIFSIGNALED(status)) << client.Output();
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(client.Output().find("did not take up the stop"), std::string::npos) << client.Output();
  std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(took.count()));
}

TEST(ClientNativeWork, ATimerHandlerThatHoldsTheFrameTooLongIsDroppedAndTheClientGoesOn) {
  orv::test::TempFolder folder;
  WriteLoginUi(folder, "local t = {} while true do t[#t + 2] = string.rep('xe t', 65535) .. #t end",
               "copying begins");
  orv::test::ClientProcess client(folder.path());
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(client.WaitForOutput("relayed [Worker] ")) << client.Output();
  EXPECT_NE(client.Output().find("time budget exhausted"), std::string::npos) << client.Output();
  // Switched off after that one failure: the work never begins again.
  const std::string& output = client.Output();
  EXPECT_EQ(output.find("copying begins"), output.rfind("copying begins")) << output;
  client.Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(client.WaitFor(15, status)) << client.Output();
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(client.Output().find("copying begins"), client.Output().rfind("copying begins"))
      << client.Output();
}
