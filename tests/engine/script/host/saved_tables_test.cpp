// Saved tables: written by the content's serializer under identifier names,
// read back at the next start, and a table that cannot be written is
// reported and leaves its old file whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/script/host/saved_tables.h"
#include "platform/fs/path_resolver.h"
#include "tests/engine/script/host/host_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using orv_test::ScriptHostTest;

// A serializer like the content's: string keys and string values.
constexpr char kSerializer[] =
    "function serialize_table(name, t)\n"
    "  local parts = {name, ' = {'}\n"
    "  for k, v in pairs(t) do parts[#parts + 1] = string.format('[%q]=%q,', k, v) end\n"
    "  parts[#parts + 1] = '}'\n"
    "  return table.concat(parts)\n"
    "end";

class SavedTablesTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    platform::fs::SetProgramFolder(program.path() + "/");
    std::filesystem::create_directories(program / "cfg");
    Run(kSerializer);
    manager.MoveGlobalToRegistry("serialize_table");
  }

  // Stores a table of n entries under a name, as RegisterProfile does.
  void SetSaved(const std::string& name, int entries, int valueLength) {
    SetSavedFrom(name, "Pending = {}; for i = 1, " + std::to_string(entries) +
                           " do Pending['k' .. i] = string.rep('v', " + std::to_string(valueLength) +
                           ") end");
  }

  // Stores the table that Lua text leaves in the global Pending.
  void SetSavedFrom(const std::string& name, const std::string& lua) {
    Run(lua);
    lua_getfield(L(), LUA_REGISTRYINDEX, "P9Fe9024fcbca519c0ad73b53af08a6cee");
    lua_getglobal(L(), "Pending");
    lua_setfield(L(), -2, name.c_str());
    lua_pop(L(), 1);
  }

  // The serializer that ships with the content, in place of the fixture's.
  void UseContentSerializer() {
    Run(orv::test::ReadAll(std::string(ORV_SOURCE_DIR) + "/content/files/Content/objlib/serialize.lua"));
    for (const char* name : {"serialize_table", "slk", "slt"}) manager.MoveGlobalToRegistry(name);
  }

  // A fresh manager that has read the tables of "cfg", as the next start does.
  std::unique_ptr<VL3D::CVLPluginManager> NextStart() {
    auto next = std::make_unique<VL3D::CVLPluginManager>();
    EXPECT_EQ(next->Init(), S_OK);
    next->LoadSavedTables("cfg");
    return next;
  }

  // What saving the tables wrote to stderr.
  std::string SaveReported(const char* folder) {
    testing::internal::CaptureStderr();
    manager.SaveTables(folder);
    return testing::internal::GetCapturedStderr();
  }

  std::vector<std::string> FilesOnDisk() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(program / "cfg")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  orv::test::TempFolder program;
};

TEST_F(SavedTablesTest, TableOverOneMebibyteRoundTrips) {
  SetSaved("Big", 20000, 60);  // about 1.4 MB of text
  SetSaved("ab", 2, 3);
  manager.SaveTables("cfg");
  ASSERT_EQ(FilesOnDisk(), (std::vector<std::string>{"Big.lua", "ab.lua"}));
  EXPECT_GT(std::filesystem::file_size(program / "cfg/Big.lua"), 1u << 20);
  // The writer's globals stay visible after saving.
  lua_getglobal(L(), "serialize_table");
  EXPECT_TRUE(lua_isfunction(L(), -1));
  lua_pop(L(), 1);

  // A fresh state reads both back.
  const std::unique_ptr<VL3D::CVLPluginManager> second = NextStart();
  lua_State* S = second->ScriptState();
  lua_getfield(S, LUA_REGISTRYINDEX, "P9Fe9024fcbca519c0ad73b53af08a6cee");
  lua_getfield(S, -1, "Big");
  ASSERT_TRUE(lua_istable(S, -1));
  lua_getfield(S, -1, "k20000");
  EXPECT_EQ(std::string(lua_tostring(S, -1)), std::string(60, 'v'));
  lua_pop(S, 2);
  lua_getfield(S, -1, "ab");
  lua_getfield(S, -1, "k2");
  EXPECT_STREQ(lua_tostring(S, -1), "vvv");
  lua_pop(S, 3);
  lua_getglobal(S, "P9Fe9024fcbca519c0ad73b53af08a6cee");
  EXPECT_TRUE(lua_isnil(S, -1));
  lua_pop(S, 1);
}

TEST_F(SavedTablesTest, OnlyIdentifierNamesAreWrittenOrRead) {
  for (const char* name : {"..\\evil", "../evil", "a", "x y", "1abc", "", "ok\\..\\up"}) SetSaved(name, 1, 1);
  lua_getfield(L(), LUA_REGISTRYINDEX, "P9Fe9024fcbca519c0ad73b53af08a6cee");
  lua_pushinteger(L(), 5);  // a number key produces no file either
  lua_newtable(L());
  lua_settable(L(), -3);
  lua_pop(L(), 1);
  SetSaved("good_1", 1, 1);
  const std::string reported = SaveReported("cfg");
  EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"good_1.lua"}));
  // Each refused name is named in a line of its own, its bytes shown safely.
  for (const char* line : {"saved table \"..\\evil\" not written: its name is not an identifier of 2 to 64",
                           "saved table \"x y\" not written", "saved table \"\" not written",
                           "saved table [5] not written: its key is not a name"}) {
    EXPECT_NE(reported.find(line), std::string::npos) << line << " in\n" << reported;
  }
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 8) << reported;
  EXPECT_FALSE(std::filesystem::exists(program / "evil.lua"));

  // Files whose names are no identifiers are not read.
  program.Write("cfg/x.lua", "x = {v = 1}");
  program.Write("cfg/a-b.lua", "a = {v = 1}");
  program.Write("cfg/bad1.lua", "bad1 = {(function() error('boom') end)()}");
  program.Write("cfg/.hidden.lua", "hidden = {}");
  program.Write("cfg/four.lua", "four = {v = 4}");
  program.Write("cfg/upper.LUA", "upper = {v = 5}");
  manager.LoadSavedTables("cfg");
  lua_getfield(L(), LUA_REGISTRYINDEX, "P9Fe9024fcbca519c0ad73b53af08a6cee");
  std::vector<std::string> names;
  lua_pushnil(L());
  while (lua_next(L(), -2) != 0) {
    if (lua_type(L(), -2) == LUA_TSTRING) names.push_back(lua_tostring(L(), -2));
    lua_pop(L(), 1);
  }
  lua_pop(L(), 1);
  std::sort(names.begin(), names.end());
  // The invalid names set above stay in memory; from disk came four, good_1, upper.
  EXPECT_NE(std::find(names.begin(), names.end(), "four"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "upper"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "x"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "bad1"), names.end());
}

TEST_F(SavedTablesTest, TextTooLargeToReadIsNotWritten) {
  SetSaved("Keep", 1, 1);
  manager.SaveTables("cfg");
  std::string before;
  std::getline(std::ifstream(program / "cfg/Keep.lua"), before);
  SetSaved("Keep", 1, static_cast<int>(VL3D::kSavedTableMaxBytes));
  manager.SaveTables("cfg");
  std::string after;
  std::getline(std::ifstream(program / "cfg/Keep.lua"), after);
  EXPECT_EQ(after, before);
}

// The content's serializer writes a sub-table out at each reference and
// leaves out a table met again on the way down; such a table reads back with
// equal copies where it had one table.
TEST_F(SavedTablesTest, SharedSubTablesAreWrittenAtEachReferenceAndReadBack) {
  UseContentSerializer();
  SetSavedFrom("Prefs",
               "local shared = {x = 'y', list = {1, 2}}\n"
               "local tree = {v = 1}; for i = 1, 10 do tree = {l = tree, r = tree} end\n"
               "Pending = {a = shared, b = shared, n = 1, tree = tree}\n"
               "shared.up = Pending; Pending.self = Pending");
  EXPECT_EQ(SaveReported("cfg"), "");
  ASSERT_EQ(FilesOnDisk(), (std::vector<std::string>{"Prefs.lua"}));

  const std::unique_ptr<VL3D::CVLPluginManager> second = NextStart();
  lua_State* S = second->ScriptState();
  lua_getfield(S, LUA_REGISTRYINDEX, "P9Fe9024fcbca519c0ad73b53af08a6cee");
  lua_getfield(S, -1, "Prefs");
  lua_setglobal(S, "Prefs");
  lua_pop(S, 1);
  ASSERT_EQ(second->RunScriptBuffer("local p, t = Prefs, Prefs.tree\n"
                                    "for i = 1, 10 do t = (i % 2 == 0) and t.l or t.r end\n"
                                    "Read = p.a.x .. p.b.x .. p.a.list[2] .. p.b.list[1] .. p.n .. t.v ..\n"
                                    "  tostring(p.self) .. tostring(p.a.up)"),
            S_OK);
  lua_getglobal(S, "Read");
  EXPECT_STREQ(lua_tostring(S, -1), "yy2111nilnil");
  lua_pop(S, 1);
}

// Every cause for which a table is not written: one line names the table and
// the cause, and the file of the last save stays as it was.
TEST_F(SavedTablesTest, ATableThatCannotBeWrittenIsReportedAndItsOldFileStays) {
  const std::string tooLong = std::to_string(VL3D::kSavedTableMaxBytes);
  struct Case {
    const char* what;
    const char* serializer;  // replaces the fixture's; "" keeps it, null takes the content's
    std::string table;       // Lua text that leaves the table in Pending
    const char* folder;
    std::string line;
  };
  const Case cases[] = {
      {"text too large, known before writing", "", "Pending = {k = string.rep('v', " + tooLong + ")}", "cfg",
       "its text would be more than the " + tooLong + " bytes read back"},
      {"text too large, found after writing",
       "function serialize_table(name) return name .. ' = {}' .. string.rep(' ', 16 * 2^20) end",
       "Pending = {k = 1}", "cfg",
       "its text of 16777225 bytes is more than the " + tooLong + " bytes read back"},
      {"a sub-table shared at every level", nullptr,
       "Pending = {v = 1}; for i = 1, 24 do Pending = {l = Pending, r = Pending} end", "cfg",
       "with its shared sub-tables written out at each reference, its text would be more than the " +
           tooLong},
      {"nested deeper than a chunk may be", nullptr,
       "Pending = {}; for i = 1, 199 do Pending = {c = Pending} end", "cfg",
       "the next start could not read its text: saved table:199: chunk has too many syntax levels"},
      {"more constants than a chunk may have", "",
       "Pending = {}; for i = 1, 132000 do Pending['k' .. i] = 'v' .. i end", "cfg",
       "the next start could not read its text: constant table overflow"},
      {"a value the serializer cannot write", "", "Pending = {k = print}", "cfg",
       "serialize_table failed: [string \"function serialize_table(name, t)...\"]:3: bad argument #3 to "
       "'format'"},
      {"no text from the serializer", "function serialize_table() return nil end", "Pending = {k = 1}", "cfg",
       "serialize_table gave no text"},
      {"the folder is a file", "", "Pending = {k = 'new'}", "cfg\\Keep.lua",
       "cannot write cfg\\Keep.lua\\Keep.lua (error 3)"},
  };
  const std::string old = "Keep = {old = 'yes'}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.serializer == nullptr) {
      UseContentSerializer();
    } else {
      Run(*c.serializer != '\0' ? c.serializer : kSerializer);
      manager.MoveGlobalToRegistry("serialize_table");
    }
    program.Write("cfg/Keep.lua", old);
    SetSavedFrom("Keep", c.table);
    const std::string reported = SaveReported(c.folder);
    EXPECT_EQ(reported.rfind("saved table Keep not written: ", 0), 0u) << reported;
    EXPECT_NE(reported.find(c.line), std::string::npos) << reported;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_EQ(orv::test::ReadAll(program / "cfg/Keep.lua"), old);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"Keep.lua"}));
  }
}

// Saves as a user who may not write the folder (a root process would write
// through its permissions) and ends the forked process.
void SaveAsAnotherUser(VL3D::CVLPluginManager& manager, const char* folder) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    std::fprintf(stderr, "could not leave the root user\n");
    std::_Exit(2);
  }
  manager.SaveTables(folder);
  std::_Exit(0);
}

TEST_F(SavedTablesTest, AFolderThatMayNotBeWrittenIsReportedAndItsOldFileStays) {
  const std::string old = "Keep = {old = 'yes'}\n";
  program.Write("cfg/Keep.lua", old);
  SetSaved("Keep", 1, 1);
  namespace fs = std::filesystem;
  fs::permissions(program.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(program / "cfg", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EXIT(SaveAsAnotherUser(manager, "cfg"), testing::ExitedWithCode(0),
              "saved table Keep not written: cannot write cfg\\\\Keep\\.lua \\(error 5\\)");
  fs::permissions(program / "cfg", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(orv::test::ReadAll(program / "cfg/Keep.lua"), old);
  EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"Keep.lua"}));
}

TEST(SavedTableName, Identifiers) {
  for (const char* good : {"ab", "_x", "Profile_2", "A1"}) EXPECT_TRUE(VL3D::IsSavedTableName(good)) << good;
  for (const char* bad : {"a", "", "1a", "a.b", "a\\b", "..", "a b", "\xb0\xa1x"}) {
    EXPECT_FALSE(VL3D::IsSavedTableName(bad)) << bad;
  }
  EXPECT_FALSE(VL3D::IsSavedTableName(std::string(65, 'a')));
}

}  // namespace
