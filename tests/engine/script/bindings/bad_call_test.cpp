// Every global function called with hostile arguments: none may raise a
// script error or crash (this runs under ASan too).
#include <string>

#include "engine/script/bindings/global_functions.h"
#include "tests/engine/script/bindings/globals_fixture.h"

namespace {

using orv_test::GlobalsTest;

constexpr char kHostileValues[] =
    "Hostile = {n = 0}\n"
    "local function add(v) Hostile.n = Hostile.n + 1; Hostile[Hostile.n] = v end\n"
    "for _, v in ipairs({true, false, 0, -1, 2^40, -2^63, 0/0, 1/0, -1/0, 0.5, '12', '-3.5', 'abc', '', "
    "'50%',\n"
    "                    '..\\\\..\\\\etc\\\\passwd', string.rep('x', 100000), {}, {[0] = 12345}, {[0] = "
    "{}},\n"
    "                    {'file'}, {f = print}, print, function() error('hostile callback') end,\n"
    "                    coroutine.create(function() end)}) do add(v) end\n"
    "add(Freed)\n";

TEST_F(GlobalsTest, EveryGlobalSurvivesHostileArguments) {
  // A control whose window is gone: its object must fail every check.
  auto* window = new VL3D::UI::CVLWnd(&manager.UiHost());
  Publish("Freed", window);
  manager.UiHost().Destroy(window);
  Run(kHostileValues);
  lua_getglobal(L(), "Hostile");
  int hostile = lua_gettop(L());
  int count = static_cast<int>(lua_objlen(L(), hostile));
  ASSERT_GE(count, 25);

  for (const luaL_Reg* table :
       {VL3D::kScriptAndClientFunctions, VL3D::kUiAndHttpFunctions, VL3D::kEventAndDialogFunctions}) {
    for (const luaL_Reg* row = table; row->name != nullptr; ++row) {
      auto call = [&](const std::string& what, auto pushArguments) {
        int base = lua_gettop(L());
        lua_pushcfunction(L(), row->func);
        int arguments = pushArguments();
        int status = lua_pcall(L(), arguments, LUA_MULTRET, 0);
        EXPECT_EQ(status, 0) << row->name << " " << what << ": " << lua_tostring(L(), -1);
        lua_settop(L(), base);
      };
      call("no arguments", [] { return 0; });
      call("nil", [&] {
        lua_pushnil(L());
        return 1;
      });
      for (int v = 1; v <= count; ++v) {
        // The same hostile value in every slot.
        call("value " + std::to_string(v) + " x12", [&] {
          for (int i = 0; i < 12; ++i) lua_rawgeti(L(), hostile, v);
          return 12;
        });
        // A mix: twelve values starting at v.
        call("mix from " + std::to_string(v), [&] {
          for (int i = 0; i < 12; ++i) lua_rawgeti(L(), hostile, 1 + (v + i) % count);
          return 12;
        });
        // A plausible first argument followed by hostile ones.
        call("string then " + std::to_string(v), [&] {
          lua_pushstring(L(), "Content\\x");
          for (int i = 0; i < 7; ++i) lua_rawgeti(L(), hostile, v);
          return 8;
        });
      }
    }
  }
  lua_settop(L(), hostile - 1);
  // Whatever got queued is delivered without trouble too.
  manager.Tick(0.2f);
  manager.ResetUI();
  manager.Tick(0.2f);
}

}  // namespace
