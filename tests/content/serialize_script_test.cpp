// The content's table serializer: what it writes loads back as the same table
// in a script state with the UI's libraries (base, string, table, math).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

class SerializeScript : public testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    const lua_CFunction libraries[] = {luaopen_base, luaopen_string, luaopen_table, luaopen_math};
    for (lua_CFunction open : libraries) {
      lua_pushcfunction(L, open);
      lua_call(L, 0, 0);
    }
    const std::string source =
        orv::test::ReadAll(std::string(ORV_SOURCE_DIR) + "/content/files/Content/objlib/serialize.lua");
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "serialize.lua"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk and gives its one result as a string ("" on an error).
  std::string Run(const std::string& chunk) {
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_pop(L, 1);
      return "";
    }
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not a string)";
    lua_pop(L, 1);
    return result;
  }

  lua_State* L = nullptr;
};

TEST_F(SerializeScript, WritesTablesThatLoadBackTheSame) {
  // As the saved tables are read: "local " in front, the text, then the variable.
  const std::string check = Run(R"(
    local t = {1, 2.5, -7, "a\nb\"c\0d", true, false, name = "x", [10] = {deep = {1e300, -1/0}},
               big = 2^53, frac = 0.1, f = function() end}
    t.self = t
    local text = serialize_table("prefs", t)
    local load = loadstring("local " .. text .. "\nreturn prefs")
    if not load then return "does not load: " .. text end
    local u = load()
    if u[1] ~= 1 or u[2] ~= 2.5 or u[3] ~= -7 or u[4] ~= "a\nb\"c\0d" then return "list: " .. text end
    if u[5] ~= true or u[6] ~= false or u.name ~= "x" then return "values: " .. text end
    if u[10].deep[1] ~= 1e300 or u[10].deep[2] ~= -1/0 then return "nested: " .. text end
    if u.big ~= 2^53 or u.frac ~= 0.1 then return "numbers: " .. text end
    if u.f ~= nil or u.self ~= nil then return "kept what it cannot write: " .. text end
    return "ok")");
  EXPECT_EQ(check, "ok");
}

TEST_F(SerializeScript, RefusesWhatIsNotANamedTable) {
  EXPECT_EQ(Run("return tostring(serialize_table(1, {}))"), "nil");
  EXPECT_EQ(Run("return tostring(serialize_table('x', 5))"), "nil");
  EXPECT_EQ(Run("return serialize_table('empty', {})"), "empty = {\n}\n");
  EXPECT_EQ(Run("return slk('a') .. slk(3) .. tostring(slk(print))"), "[\"a\"][3]nil");
}

}  // namespace
