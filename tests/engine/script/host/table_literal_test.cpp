// The data-only reader of Lua table literals.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/host/protected_call.h"
#include "engine/script/host/table_literal.h"

namespace {

// Reads the text and dumps the table in a fixed order (keys sorted), or
// "refused".
std::string Read(const std::string& text) {
  // Each read gets a fresh state with the standard libraries open, so Dump can use string.format,
  // table.sort and table.concat, and closing it at the end keeps globals from one case out of the
  // next.
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Dump sorts keys by their tostring text, which is why 1, 2 and 3 come before "a" and "b" ("1"
  // sorts below "a"), and it prints strings with %q, so a newline inside a string shows as a
  // backslash followed by a newline.
  luaL_dostring(L,
                "function Dump(v)\n"
                "  if type(v) ~= 'table' then return type(v) == 'string' and string.format('%q', v) or "
                "tostring(v) end\n"
                "  local keys = {}\n"
                "  for k in pairs(v) do keys[#keys + 1] = k end\n"
                "  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)\n"
                "  local out = {}\n"
                "  for _, k in ipairs(keys) do out[#out + 1] = Dump(k) .. '=' .. Dump(v[k]) end\n"
                "  return '{' .. table.concat(out, ',') .. '}'\n"
                "end");
  // The result stays "refused" unless the body reaches its last line, so both a false return from
  // PushTableLiteral and an error raised inside the call give "refused".
  std::string out = "refused";
  auto body = [&](lua_State* S) {
    if (!VL3D::PushTableLiteral(S, text)) return;
    lua_getglobal(S, "Dump");
    // On a successful read the table is on top; Dump is pushed above it and then moved beneath it,
    // giving the function-then-argument order that lua_call needs.
    lua_insert(S, -2);
    lua_call(S, 1, 1);
    out = lua_tostring(S, -1);
  };
  VL3D::CallProtected(L, body);
  lua_close(L);
  return out;
}

TEST(TableLiteral, ReadsData) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{}", "{}"},
      {" -- c\n{ a = 1, ['b'] = 'x'; [3] = true, 'p', \"q\", } --[[ end ]]",
       "{1=\"p\",2=\"q\",3=true,\"a\"=1,\"b\"=\"x\"}"},
      {"{x = {y = {z = -2.5e1}}, h = 0x1F, d = .5}", "{\"d\"=0.5,\"h\"=31,\"x\"={\"y\"={\"z\"=-25}}}"},
      {"{'\\65\\066\\n\\\\\\'', [[long\n]], [==[a]]b]==]}", "{1=\"AB\\\n\\\\'\",2=\"long\\\n\",3=\"a]]b\"}"},
      {"{a = nil, b = false}", "{\"b\"=false}"},
      {"{[1.5] = 'f', [false] = 0}", "{1.5=\"f\",false=0}"},
  };
  // Streaming the input text makes a failing expectation name the case it came from.
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(TableLiteral, RefusesAnythingButData) {
  const char* refused[] = {
      "{(function() X = 1 end)()}",
      "{a = os}",
      "{a = 1 + 1}",
      "{a = 'x' .. 'y'}",
      "{} X = 1",
      "{a = 1",
      "{[nil] = 1}",
      "{['a' = 1}",
      "{a == 1}",
      "{a = f()}",
      "{a = {b = 1}",
      "x = {}",
      "{'unfinished}",
      "{'\\300'}",
      "{a = 1 b = 2}",
      "{[[x}",
      "{0x}",
      "{1e}",
      "{a = -}",
      "{a = - 'x'}",
      "{a = true.b}",
      "",
      "{\"a\nb\"}",
      "{--[[ open }",
  };
  for (const char* text : refused) EXPECT_EQ(Read(text), "refused") << text;
}

TEST(TableLiteral, DepthIsBounded) {
  // Exactly kTableLiteralMaxDepth nested braces must still be read, while 100000 of them must be
  // refused.
  std::string deep(VL3D::kTableLiteralMaxDepth, '{');
  deep += std::string(VL3D::kTableLiteralMaxDepth, '}');
  EXPECT_NE(Read(deep), "refused");
  std::string deeper(100000, '{');
  deeper += std::string(100000, '}');
  EXPECT_EQ(Read(deeper), "refused");
}

}  // namespace
