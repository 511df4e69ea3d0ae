// Script files and buffers, and what the UI state offers scripts after Init.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "engine/file/mounted_packages.h"
#include "engine/script/host/script_file_reader.h"
#include "engine/script/host/ui_script_state.h"
#include "platform/fs/path_resolver.h"
#include "tests/engine/package/golden_package.h"
#include "tests/engine/script/host/host_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using orv_test::ScriptHostTest;

// A script, layout or module file past the bound is refused before it is
// read, with a line naming it; smaller ones read as ever, from a package
// first, then from the disk.
TEST(BoundedScriptReader, RefusesFilesPastTheBoundUnreadWithALogLine) {
  orv::test::TempFolder program;
  const auto package = orv::test::GoldenPackage();
  program.Write("Content.vlp", std::string(package.begin(), package.end()));
  program.Write("Content/small.lua", "x = 1");
  // Sparse: reading it whole would take the 200 MB it claims.
  std::filesystem::resize_file(program.Write("Content/huge.xml", ""), uintmax_t{200} << 20);
  platform::fs::SetProgramFolder(program.path());
  VL3D::MountedPackages list;
  VL3D::MountedPackagesSetRoot(list, program.path());
  ASSERT_EQ(VL3D::OpenPackageByName("Content.vlp", list), S_OK);

  const VL3D::ScriptFileReader read = VL3D::MakeBoundedScriptReader(list);
  std::string bytes;
  EXPECT_EQ(read("Content\\small.lua", bytes), S_OK);
  EXPECT_EQ(bytes, "x = 1");
  EXPECT_EQ(read(orv::test::kGoldenPathRun, bytes), S_OK);
  EXPECT_EQ(bytes, "print(1)");
  EXPECT_NE(read("Content\\none.lua", bytes), S_OK);
  testing::internal::CaptureStderr();
  EXPECT_NE(read("Content\\huge.xml", bytes), S_OK);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("Content\\huge.xml refused: more than the 8388608 bytes"),
      std::string::npos);
  // A package member is measured by its directory entry.
  testing::internal::CaptureStderr();
  EXPECT_EQ(VL3D::MakeBoundedScriptReader(list, 4)(orv::test::kGoldenPathRun, bytes), E_FILE_TOO_LARGE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("run.lua refused: more than the 4 bytes"),
            std::string::npos);
}

// A package member that cannot be read falls back to the disk copy, which
// is another file with a size of its own: that size is checked, and a file
// refused for it is reported as too large, not as missing.
TEST_F(ScriptHostTest, AHugeDiskCopyBehindADamagedMemberIsRefusedAsTooLarge) {
  orv::test::TempFolder program;
  std::vector<uint8_t> package = orv::test::GoldenPackage();
  // The deflated member's data (the package's last 11 bytes) no longer inflates.
  std::fill(package.end() - 11, package.end(), uint8_t{0xFF});
  program.Write("Content.vlp", std::string(package.begin(), package.end()));
  // The member's path on disk, in UTF-8; sparse, 200 MB.
  std::filesystem::resize_file(
      program.Write("Content/\xe7\x95\x8c\xe9\x9d\xa2/\xe7\x99\xbb\xe5\xbd\x95.lua", ""),
      uintmax_t{200} << 20);
  platform::fs::SetProgramFolder(program.path());
  VL3D::MountedPackages list;
  VL3D::MountedPackagesSetRoot(list, program.path());
  ASSERT_EQ(VL3D::OpenPackageByName("Content.vlp", list), S_OK);
  manager.SetScriptFileReader(VL3D::MakeBoundedScriptReader(list));

  testing::internal::CaptureStderr();
  EXPECT_EQ(manager.RunScriptFile(orv::test::kGoldenPathGbk, true), E_FAIL);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("refused: more than"), std::string::npos);
  ASSERT_EQ(notifier.Messages().size(), 1u);
  // "%s过大" in GBK bytes.
  EXPECT_EQ(notifier.Messages()[0].text, std::string(orv::test::kGoldenPathGbk) + "\xb9\xfd\xb4\xf3");
  manager.SetScriptFileReader(nullptr);
}

TEST_F(ScriptHostTest, MissingScriptFileWithAndWithoutMessage) {
  EXPECT_EQ(manager.RunScriptFile("Content\\none.lua", false), E_FAIL);
  EXPECT_TRUE(notifier.Messages().empty());
  EXPECT_EQ(manager.RunScriptFile("Content\\none.lua", true), E_FAIL);
  ASSERT_EQ(notifier.Messages().size(), 1u);
  // "%s不存在" in GBK bytes.
  EXPECT_EQ(notifier.Messages()[0].text, "Content\\none.lua\xb2\xbb\xb4\xe6\xd4\xda");
  EXPECT_EQ(notifier.Messages()[0].title, "");
}

TEST_F(ScriptHostTest, MissingFileMessageIsBounded) {
  std::string path(2000, 'p');
  EXPECT_EQ(manager.RunScriptFile(path.c_str(), true), E_FAIL);
  ASSERT_EQ(notifier.Messages().size(), 1u);
  EXPECT_EQ(notifier.Messages()[0].text.size(), 519u);
}

TEST_F(ScriptHostTest, ScriptFileRunsOrReportsItsError) {
  files["Content\\ok.lua"] = "FromFile = 'ran'";
  files["Content\\syntax.lua"] = "FromFile = ";
  files["Content\\fails.lua"] = "error('file failed', 0)";
  EXPECT_EQ(manager.RunScriptFile("Content\\ok.lua", true), S_OK);
  EXPECT_EQ(GlobalString("FromFile"), "ran");
  EXPECT_EQ(manager.RunScriptFile("Content\\syntax.lua", false), E_FAIL);
  EXPECT_TRUE(notifier.Messages().empty());
  EXPECT_EQ(manager.RunScriptFile("Content\\syntax.lua", true), E_FAIL);
  EXPECT_EQ(manager.RunScriptFile("Content\\fails.lua", true), E_FAIL);
  ASSERT_EQ(notifier.Messages().size(), 2u);
  EXPECT_NE(notifier.Messages()[0].text.find("unexpected symbol"), std::string::npos)
      << notifier.Messages()[0].text;
  EXPECT_EQ(notifier.Messages()[1].text, "file failed");
}

TEST_F(ScriptHostTest, UiStateOffersOnlyTheFourLibraries) {
  Run("Present = {}\n"
      "for _, name in ipairs({'io', 'os', 'debug', 'package', 'require', 'module', 'loadfile', 'dofile',\n"
      "                       'serialize_table', 'slk', 'slt'}) do\n"
      "  if _G[name] ~= nil then Present[#Present + 1] = name end\n"
      "end\n"
      "Present = table.concat(Present, ',')\n"
      "Libraries = type(string.format) .. type(table.insert) .. type(math.floor) .. type(coroutine.wrap) ..\n"
      "            type(pcall) .. type(loadstring)");
  EXPECT_EQ(GlobalString("Present"), "");
  EXPECT_EQ(GlobalString("Libraries"), "functionfunctionfunctionfunctionfunctionfunction");
  // The serialize globals wait in the registry for the saved-table writer.
  for (const char* name : {"serialize_table", "slk", "slt"}) {
    lua_getfield(L(), LUA_REGISTRYINDEX, name);
    EXPECT_FALSE(lua_isnil(L(), -1)) << name;
    lua_pop(L(), 1);
  }
}

TEST_F(ScriptHostTest, PrecompiledChunksAreRefusedEverywhere) {
  Run("local code = string.dump(function() return 1 end)\n"
      "local f, message = loadstring(code)\n"
      "ViaLoadString = tostring(f) .. ' ' .. tostring(message)\n"
      "local given = false\n"
      "f, message = load(function() if given then return nil end given = true return code end)\n"
      "ViaLoad = tostring(f) .. ' ' .. tostring(message)\n"
      "local pieces = {'', code:sub(1, 1), code:sub(2)}\n"
      "local i = 0\n"
      "f = load(function() i = i + 1 return pieces[i] end)\n"
      "ViaPieces = tostring(f)\n"
      "Text = loadstring('return 7')()\n"
      "Pieces = load(function() i = i + 1 return ({'return ', '8'})[i - 3] end)()\n"
      "Code = code");
  EXPECT_EQ(GlobalString("ViaLoadString"), "nil precompiled chunks are not accepted");
  EXPECT_NE(GlobalString("ViaLoad").find("precompiled chunks are not accepted"), std::string::npos);
  EXPECT_EQ(GlobalString("ViaPieces"), "nil");
  EXPECT_EQ(GlobalNumber("Text"), 7);
  EXPECT_EQ(GlobalNumber("Pieces"), 8);

  std::string code = GlobalString("Code");
  ASSERT_EQ(code[0], '\x1b');
  files["Content\\compiled.lua"] = code;
  EXPECT_EQ(manager.RunScriptFile("Content\\compiled.lua", true), E_FAIL);
  EXPECT_EQ(manager.RunScriptBuffer(code.c_str()), E_FAIL);
}

// Scripts from an update server may never end or allocate without end: each
// call from native code has an instruction budget and the state a memory
// cap, whatever the script does to dodge them, and the state stays usable.
TEST_F(ScriptHostTest, RunawayScriptsFailWithAScriptErrorAndTheStateGoesOn) {
  VL3D::SetUiInstructionBudget(L(), 2'000'000);
  VL3D::SetUiMemoryCap(L(), 32u << 20);
  struct Case {
    const char* what;
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"loop", "while true do end", "instruction budget exhausted"},
      {"endless tail call", "local function f(n) return f(n + 1) end f(0)", "instruction budget exhausted"},
      {"loop that catches the error", "while true do pcall(function() while true do end end) end",
       "instruction budget exhausted"},
      {"error handler that loops",
       "xpcall(function() while true do end end, function() while true do end end)",
       "instruction budget exhausted"},
      {"coroutine", "coroutine.wrap(function() while true do end end)()", "instruction budget exhausted"},
      {"loadstring", "loadstring('while true do end')()", "instruction budget exhausted"},
      {"unbounded tables", "local t = {} while true do t[#t + 1] = {string.rep('x', 65536) .. #t} end",
       "not enough memory"},
      {"unbounded strings", "local s = 'x' while true do s = s .. s end", "not enough memory"},
  };
  for (const Case& c : cases) {
    notifier.Clear();
    Run("Errors = {} AddEventHandler('On_Script_Error', 'rec', function(tag, message) Errors[#Errors + 1] = "
        "message end)");
    EXPECT_EQ(manager.RunScriptBuffer(c.script), E_FAIL) << c.what;
    Run("Last = Errors[#Errors]");
    EXPECT_NE(GlobalString("Last").find(c.error), std::string::npos)
        << c.what << ": " << GlobalString("Last");
    // The next call has its own budget and room again.
    Run("local n = 0 for i = 1, 100000 do n = n + i end Sum = n Text = string.rep('z', 2 ^ 20)");
    EXPECT_EQ(GlobalNumber("Sum"), 5000050000.0) << c.what;
  }
  Run("Text = nil");
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_LT(VL3D::UiStateMemoryInUse(L()), 8u << 20);
  // newproxy's finalisers would run outside any protected call.
  Run("Proxy = type(newproxy)");
  EXPECT_EQ(GlobalString("Proxy"), "nil");
}

// An event handler that runs out of its budget, or that the memory cap
// refuses, is reported and taken off the event; the other handlers of the
// event still run with budgets of their own.
TEST_F(ScriptHostTest, AnEventHandlerThatRunsOutOfItsBudgetOrMemoryIsReportedAndDropped) {
  VL3D::SetUiInstructionBudget(L(), 2'000'000);
  VL3D::SetUiMemoryCap(L(), 32u << 20);
  struct Case {
    const char* what;
    const char* handler;
    const char* error;
  };
  const Case cases[] = {
      {"loop", "while true do end", "instruction budget exhausted"},
      {"hoarding", "local t = {} while true do t[#t + 1] = string.rep('x', 65536) .. #t end",
       "not enough memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notifier.Clear();
    manager.CreateEventTable("Tick");
    Run(std::string("Calls = 0 AddEventHandler('Tick', 'a', function() ") + c.handler + " end)\n" +
        "AddEventHandler('Tick', 'b', function()\n"
        "  local n = 0 for i = 1, 500000 do n = n + 1 end Calls = Calls + 1\n"
        "end)");
    manager.RaiseEvent("Tick", "");
    manager.RaiseEvent("Tick", "");
    EXPECT_EQ(GlobalNumber("Calls"), 2);
    ASSERT_EQ(notifier.Messages().size(), 1u);
    EXPECT_NE(notifier.Messages()[0].text.find(c.error), std::string::npos) << notifier.Messages()[0].text;
  }
}

// A handler the memory cap refuses after filling the state itself is taken
// off the event. The event's other handlers, which each build a 200 KB string,
// keep running: after the hoarder's garbage, which is collected before the
// next handler; and while a hoarder's global holds the state full they are
// refused but keep their binding, and run again once it is let go.
TEST_F(ScriptHostTest, HandlersRefusedBecauseAnotherFilledTheStateKeepTheirBinding) {
  VL3D::SetUiMemoryCap(L(), 32u << 20);
  struct Case {
    const char* what;
    const char* hoarder;
    int victimRunsAfterTheFirstRaise;
  };
  const Case cases[] = {
      {"garbage", "local t = {} while true do t[#t + 1] = string.rep('x', 65536) .. #t end", 6},
      {"global", "Hoard = {} while true do Hoard[#Hoard + 1] = string.rep('x', 65536) .. #Hoard end", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notifier.Clear();
    manager.CreateEventTable("Tick");
    Run(std::string("Hoards = 0 AddEventHandler('Tick', 'hoarder', function()\n"
                    "  Hoards = Hoards + 1 RunsBeforeHoarder = Runs\n") +
        c.hoarder + " end)\n" +
        "for i = 1, 6 do AddEventHandler('Tick', 'h' .. i, function()\n"
        "  local s = string.rep('v', 200000) .. i Runs = Runs + 1\n"
        "end) end");
    int runs[3] = {};
    for (int& run : runs) {
      Run("Runs = 0");
      manager.RaiseEvent("Tick", "");
      run = static_cast<int>(GlobalNumber("Runs"));
    }
    // The hoarder comes before the others, whom its garbage would refuse.
    ASSERT_EQ(GlobalNumber("RunsBeforeHoarder"), 0);
    EXPECT_EQ(runs[0], c.victimRunsAfterTheFirstRaise);
    EXPECT_EQ(runs[1], c.victimRunsAfterTheFirstRaise);
    EXPECT_EQ(runs[2], c.victimRunsAfterTheFirstRaise);
    EXPECT_EQ(GlobalNumber("Hoards"), 1);
    Run("Hoard = nil collectgarbage() Runs = 0");
    manager.RaiseEvent("Tick", "");
    EXPECT_EQ(GlobalNumber("Runs"), 6) << "a handler lost its binding";
    ASSERT_FALSE(notifier.Messages().empty());
    EXPECT_NE(notifier.Messages()[0].text.find("not enough memory"), std::string::npos);
  }
}

// Native work a handler starts before the hook first looks at its budget
// counts against its time budget: the handler is stopped at that look and
// taken off the event, as when the work comes later. The event's other
// handlers, each with native work well inside the budget before a loop (and
// together well past it), run to their end at every raise.
TEST_F(ScriptHostTest, NativeWorkBeforeAHandlersFirstLookCountsAgainstItsTimeBudget) {
  VL3D::SetUiTimeBudget(L(), 50);
  Run(orv_test::kNativeSearch);
  const std::string loop = " local n = 0 for i = 1, 20000 do n = n + i end ";
  struct Case {
    const char* what;
    std::string handler;
  };
  const Case cases[] = {
      {"at its start", "Search(13.5)" + loop},
      {"after 40,000 instructions", loop + " Search(13.5) " + loop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notifier.Clear();
    manager.CreateEventTable("Tick");
    Run("Stuck = 0 StuckEnded = 0\n"
        "AddEventHandler('Tick', 'stuck', function() Stuck = Stuck + 1 " +
        c.handler +
        " StuckEnded = StuckEnded + 1 end)\n"
        "for i = 1, 6 do AddEventHandler('Tick', 'h' .. i, function() Search(11) " +
        loop + " Runs = Runs + 1 end) end");
    for (int raise = 0; raise < 3; ++raise) {
      Run("Runs = 0");
      manager.RaiseEvent("Tick", "");
      EXPECT_EQ(GlobalNumber("Runs"), 6) << "raise " << raise + 1;
    }
    EXPECT_EQ(GlobalNumber("Stuck"), 1);
    EXPECT_EQ(GlobalNumber("StuckEnded"), 0);
    ASSERT_EQ(notifier.Messages().size(), 1u);
    EXPECT_NE(notifier.Messages()[0].text.find("time budget exhausted"), std::string::npos)
        << notifier.Messages()[0].text;
  }
}

TEST_F(ScriptHostTest, ResetUiKeepsEventHandlersAndForgetsTimersAndHttpCallbacks) {
  manager.CreateEventTable("Ev");
  Run("Hits = 0\nAddEventHandler('Ev', 'k', function() Hits = Hits + 1 end)");
  lua_getfield(L(), LUA_REGISTRYINDEX, "VLEVENT______TICK");
  lua_pushinteger(L(), 0);
  lua_setfield(L(), -2, "SomeControl");
  lua_pop(L(), 1);
  lua_getfield(L(), LUA_REGISTRYINDEX, "H9TeT9024fcbca519c0ad73b53af08a6ceeP");
  lua_newtable(L());
  lua_rawseti(L(), -2, 1);
  lua_pop(L(), 1);

  manager.ResetUI();
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Hits"), 1);
  for (const char* table : {"VLEVENT______TICK", "H9TeT9024fcbca519c0ad73b53af08a6ceeP"}) {
    lua_getfield(L(), LUA_REGISTRYINDEX, table);
    ASSERT_TRUE(lua_istable(L(), -1)) << table;
    lua_pushnil(L());
    EXPECT_EQ(lua_next(L(), -2), 0) << table << " still has entries";
    lua_pop(L(), 1);
  }
}

TEST_F(ScriptHostTest, InitCreatesTheHostEventsAndRegistryTablesOnce) {
  for (const char* table : {"VLEVENT______TICK", "VLEVENT______REQUEST", "VLEVENT______MUSIC_UPDATE",
                            "VLEVENT______On_Script_Error", "CB9e9024fcbca519c0ad73b53af08a6cee",
                            "H9TeT9024fcbca519c0ad73b53af08a6ceeP", "I9MeG9024fcbca519c0ad73b53af08a6ceeP",
                            "P9LeG9024fcbca519c0ad73b53af08a6cee", "P9Fe9024fcbca519c0ad73b53af08a6cee",
                            "LI9CeM9D024fcbca519c0ad73b53af08a6cee"}) {
    lua_getfield(L(), LUA_REGISTRYINDEX, table);
    EXPECT_TRUE(lua_istable(L(), -1)) << table;
    lua_pop(L(), 1);
  }
  EXPECT_EQ(VL3D::CVLPluginManager::FromState(L()), &manager);
  EXPECT_EQ(manager.Init(), E_UNEXPECTED);
}

TEST(ScriptHostStart, MissingSerializeScriptIsShownAndStartUpGoesOn) {
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  ASSERT_EQ(manager.Init(), S_OK);
  ASSERT_NE(manager.ScriptState(), nullptr);
  ASSERT_EQ(notifier.Messages().size(), 1u);
  EXPECT_EQ(notifier.Messages()[0].text,
            std::string("Content\\objlib\\serialize.lua") + "\xb2\xbb\xb4\xe6\xd4\xda");
}

}  // namespace
