// Every common control method called with hostile arguments, on a live, a
// freed and a forged object: none may raise a script error or crash (this
// runs under ASan too).
#include <gtest/gtest.h>

#include <string>

#include "engine/script/bindings/control_methods.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"

namespace {

using orv_test::CommonMethodsTest;

constexpr char kHostileValues[] =
    "Hostile = {n = 0}\n"
    "local function add(v) Hostile.n = Hostile.n + 1; Hostile[Hostile.n] = v end\n"
    "for _, v in ipairs({true, false, 0, -1, 1, 2^40, -2^31, -2^63, 0/0, 1/0, -1/0, 0.5, '12', '-3.5',\n"
    "                    'abc', '', 'hover', 'OnClick', 'left_top', 'stretch', 'shadow', 'border',\n"
    "                    'http://x/y.png', 'wr|a', 'C:\\\\x.png', 'Data\\\\missing.png',\n"
    "                    string.rep('x', 100000), {}, {[0] = 12345}, {[0] = {}}, print,\n"
    "                    function() error('hostile callback') end, coroutine.create(function() end)}) do\n"
    "  add(v)\n"
    "end\n"
    "add(Live); add(Other); add(Stale); add(Forged); add(UIParent)\n";

TEST_F(CommonMethodsTest, EveryMethodSurvivesHostileArguments) {
  MakeWindow("Live");
  MakeWindow("Other");
  MakeWindow("Doomed");
  Run("Stale = Doomed\nSaved = Doomed[0]\nDoomed:Free()\n"
      "Forged = setmetatable({[0] = Saved}, getmetatable(Live))");
  Run(kHostileValues);
  lua_getglobal(L(), "Hostile");
  int hostile = lua_gettop(L());
  int count = static_cast<int>(lua_objlen(L(), hostile));
  ASSERT_GE(count, 35);
  const char* selves[] = {"Live", "Stale", "Forged", "UIParent"};

  for (const luaL_Reg* row = VL3D::kCommonControlMethods; row->name != nullptr; ++row) {
    if (std::string(row->name) == "Free") continue;  // run last, below
    auto call = [&](const std::string& what, auto pushArguments) {
      int base = lua_gettop(L());
      lua_pushcfunction(L(), row->func);
      int arguments = pushArguments();
      int status = lua_pcall(L(), arguments, LUA_MULTRET, 0);
      EXPECT_EQ(status, 0) << row->name << " " << what << ": " << lua_tostring(L(), -1);
      lua_settop(L(), base);
    };
    call("no arguments", [] { return 0; });
    for (int v = 1; v <= count; ++v) {
      // The hostile value as self, then in every slot.
      call("value " + std::to_string(v) + " x13", [&] {
        for (int i = 0; i < 13; ++i) lua_rawgeti(L(), hostile, v);
        return 13;
      });
      for (const char* self : selves) {
        // A self, then the value alone, then the value everywhere, then a mix.
        for (int arguments : {1, 2, 3, 4, 5, 6, 7, 13}) {
          call(std::string(self) + " + value " + std::to_string(v) + " x" + std::to_string(arguments), [&] {
            lua_getglobal(L(), self);
            for (int i = 0; i < arguments; ++i) lua_rawgeti(L(), hostile, v);
            return 1 + arguments;
          });
        }
        call(std::string(self) + " + mix from " + std::to_string(v), [&] {
          lua_getglobal(L(), self);
          for (int i = 0; i < 12; ++i) lua_rawgeti(L(), hostile, 1 + (v + i) % count);
          return 13;
        });
        // A state word first, as the layer and font methods expect.
        call(std::string(self) + " + 'normal' + value " + std::to_string(v), [&] {
          lua_getglobal(L(), self);
          lua_pushstring(L(), "normal");
          for (int i = 0; i < 11; ++i) lua_rawgeti(L(), hostile, v);
          return 13;
        });
      }
    }
  }
  lua_settop(L(), hostile - 1);
  // Handlers bound along the way run without trouble; the windows still free.
  manager.FireControlEvent(manager.GetControlByGlobalName("Live"), VL3D::UI::kEventClick,
                           VL3D::UI::WindowEventArgs{});
  Run("for _, o in ipairs({Stale, Forged, Live, Other}) do o:Free(); o:Free() end");
  EXPECT_EQ(GlobalString("Live"), "<nil>");
  manager.Tick(0.2f);
  manager.ResetUI();
  manager.Tick(0.2f);
}

}  // namespace
