// The built client given hostile UI content, as an update server could
// deliver it: a layout nested far too deeply, layouts with extreme offsets
// and sizes, a module that multiplies its nested modules, scripts that loop
// or allocate without end at load, and a timer handler that never returns.
// Each ends in a clear error; the client keeps running its frames and a
// SIGTERM still ends it normally within seconds.
#include <gtest/gtest.h>

#include <string>

#include "tests/client/app/client_process.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr char kLogin[] = "Content/vluisys/lg/Login/";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void WriteHostileLoginUi(const orv::test::TempFolder& folder) {
  const std::string login = kLogin;
  folder.Write(login + "Login.vuc",
               "#name:Login\n#version:1.0\ndeep.xml\nhuge.xml\n*fan\nloop.lua\ntail.lua\ngrow.lua\n"
               "catch.lua\ntimer.xml\nlast.lua\n");
  folder.Write(login + "deep.xml", "<vlui>" + Repeat("<inc>", 100000) + Repeat("</inc>", 100000) + "</vlui>");
  folder.Write(login + "huge.xml",
               "<vlui><frames><frame name='Huge' closed='false'><offset x='2147483647' y='-2147483648'/>"
               "<size x='2147483647' y='2147483647'/><children><button name='HugeChild'>"
               "<offset x='-2147483648' y='2147483647' relative='@PREV' point='right_bottom'/>"
               "<size x='-2147483648%' y='2147483647%'/></button></children></frame></frames></vlui>");
  // Four nested modules at every level, sixteen levels deep.
  const std::string fourNested = Repeat("<module path='m'/>", 4);
  folder.Write(login + "fan/fan.mod", "<module>" + fourNested + "</module>");
  std::string level = login + "fan/m";
  for (int depth = 1; depth < 16; ++depth) {
    folder.Write(level + "/m.mod", "<module><script file='n.lua'/>" + fourNested + "</module>");
    folder.Write(level + "/n.lua", "Modules = (Modules or 0) + 1");
    level += "/m";
  }
  folder.Write(login + "loop.lua", "while true do end");
  folder.Write(login + "tail.lua", "local function f(n) return f(n + 1) end f(0)");
  folder.Write(login + "grow.lua",
               "local t = {} while true do t[#t + 1] = string.rep('x', 16777216) .. #t end");
  folder.Write(login + "catch.lua", "while true do pcall(function() while true do end end) end");
  folder.Write(login + "timer.xml",
               "<vlui><frames><frame name='Stuck'><scripts><ontimer>while true do end</ontimer></scripts>"
               "</frame></frames></vlui>");
  // The timer's failure reaches the script error event; its handler passes it
  // on as an error of its own, which the client writes to standard error.
  folder.Write(login + "last.lua",
               "AddEventHandler('On_Script_Error', 'relay', function(tag, message)\n"
               "  error('relayed [' .. tostring(tag) .. '] ' .. tostring(message), 0)\n"
               "end)\n"
               "Stuck:EnableTimer()\n"
               "error('start-up went on after ' .. tostring(Modules) .. ' modules', 0)\n");
}

TEST(ClientHostileContent, EveryCaseEndsInAClearErrorAndSigtermStillEndsTheClient) {
  orv::test::TempFolder folder;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  WriteHostileLoginUi(folder);
  orv::test::ClientProcess client(folder.path());
  ASSERT_TRUE(client.Started());
  const std::string expected[] = {
      "deep.xml refused: elements nested deeper than 1000 levels",
      "m.mod refused: more than 256 module files in one load",
      // Script files are named by their first line.
      "while true do end\"]:1: instruction budget exhausted",
      "f(0...\"]:1: instruction budget exhausted",
      ": not enough memory",
      "while true do pcall(function() while true d...\"]:1: instruction budget exhausted",
      // 255 of the 256 module files are the nested ones with a script.
      "start-up went on after 255 modules",
      "Orvine: running",
      "relayed [Stuck] ",
  };
  for (const std::string& line : expected)
    ASSERT_TRUE(client.WaitForOutput(line)) << line << "\n" << client.Output();
  client.Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(client.WaitFor(10, status)) << client.Output();
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(client.Output().find("Orvine: ended after "), std::string::npos) << client.Output();
  // The broken timer handler was switched off after its first failure.
  const std::string& output = client.Output();
  EXPECT_EQ(output.find("relayed [Stuck] "), output.rfind("relayed [Stuck] ")) << output;
}

}  // namespace
