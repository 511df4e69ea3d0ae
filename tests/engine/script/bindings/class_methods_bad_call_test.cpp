// Every method of every control metatable, common and class methods alike,
// called with hostile arguments on a live window of the class, a window of
// another class, a freed and a forged object: none may crash or raise a
// script error (this runs under ASan too). The methods are read from the
// metatables themselves, so a class's table is covered as soon as it is
// registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/bindings/control_methods.h"
#include "engine/script/host/control_metatables.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using orv_test::CommonMethodsTest;

// Reads its colour channels with the script library's own checks, so a bad
// channel is the one script error a control method may raise.
bool MayRaise(const std::string& method) {
  return method == "SetSelectedColor";
}

constexpr char kHostileValues[] =
    "Hostile = {n = 0}\n"
    "local function add(v) Hostile.n = Hostile.n + 1; Hostile[Hostile.n] = v end\n"
    "for _, v in ipairs({true, false, 0, -1, 1, 3, 2^31, 2^40, -2^31, -2^63, 0/0, 1/0, -1/0, 0.5, '12', "
    "'-3.5',\n"
    "                    'abc', '', 'hover', 'OnClick', 'Live', 'left_top', 'http://x/y.png', 'wr|a',\n"
    "                    'C:\\\\x.png', 'Data\\\\missing.qmx', string.rep('x', 20000), {}, {[0] = 12345},\n"
    "                    {[0] = {}}, {1, 2, 3}, print, function() error('hostile callback') end,\n"
    "                    coroutine.create(function() end)}) do\n"
    "  add(v)\n"
    "end\n"
    "add(Live); add(Other); add(Stale); add(Forged); add(UIParent)\n";

const char* TypeName(uint32_t tag) {
  for (const ClassTagName& entry : kClassTagTable) {
    if (entry.tag == tag) return entry.typeName;
  }
  return nullptr;
}

class ClassMethodsBadCallTest : public CommonMethodsTest {
 protected:
  // The function names in the registry's metatable of that name, sorted.
  std::vector<std::string> MethodsOf(const char* registryName) {
    std::vector<std::string> names;
    lua_getfield(L(), LUA_REGISTRYINDEX, registryName);
    if (lua_istable(L(), -1)) {
      lua_pushnil(L());
      while (lua_next(L(), -2) != 0) {
        if (lua_type(L(), -2) == LUA_TSTRING && lua_isfunction(L(), -1))
          names.push_back(lua_tostring(L(), -2));
        lua_pop(L(), 1);
      }
    }
    lua_pop(L(), 1);
    std::sort(names.begin(), names.end());
    return names;
  }

  // A window of the class: the factory's when it makes the class, a plain
  // window carrying the tag when the class has no methods of its own.
  CVLWnd* MakeOfClass(const std::string& name, uint32_t tag) {
    const char* typeName = TypeName(tag);
    CVLWnd* window = typeName != nullptr ? MakeWidget(name.c_str(), typeName) : nullptr;
    if (window == nullptr && ControlClassMethods(tag) == nullptr) window = MakeWindow(name.c_str(), tag);
    return window;
  }

  // Calls the global Subject's method with each argument list; every call
  // must come back without an error.
  void Hammer(const std::string& cls, const std::string& method) {
    lua_getglobal(L(), "Hostile");
    const int hostile = lua_gettop(L());
    const int count = static_cast<int>(lua_objlen(L(), hostile));
    lua_getglobal(L(), "Live");
    lua_getfield(L(), -1, method.c_str());
    const int function = lua_gettop(L());
    auto call = [&](const char* what, int v, auto pushArguments) {
      const int base = lua_gettop(L());
      lua_pushvalue(L(), function);
      const int arguments = pushArguments();
      const int status = lua_pcall(L(), arguments, LUA_MULTRET, 0);
      if (status != 0 && !MayRaise(method)) {
        ADD_FAILURE() << cls << ":" << method << " " << what << " " << v << ": " << lua_tostring(L(), -1);
      }
      lua_settop(L(), base);
    };
    call("no arguments", 0, [] { return 0; });
    const char* selves[] = {"Live", "Other", "Stale", "Forged", "UIParent"};
    for (int v = 1; v <= count; ++v) {
      call("value as self x9", v, [&] {
        for (int i = 0; i < 9; ++i) lua_rawgeti(L(), hostile, v);
        return 9;
      });
      for (const char* self : selves) {
        for (int arguments : {1, 2, 3, 5, 9}) {
          call(self, v, [&] {
            lua_getglobal(L(), self);
            for (int i = 0; i < arguments; ++i) lua_rawgeti(L(), hostile, v);
            return 1 + arguments;
          });
        }
        call("mix", v, [&] {
          lua_getglobal(L(), self);
          for (int i = 0; i < 9; ++i) lua_rawgeti(L(), hostile, 1 + (v + i) % count);
          return 10;
        });
        // A plausible first argument (a state word, a name, an index), then
        // the hostile value.
        for (const char* first : {"normal", "Other", "1"}) {
          call(first, v, [&] {
            lua_getglobal(L(), self);
            lua_pushstring(L(), first);
            for (int i = 0; i < 8; ++i) lua_rawgeti(L(), hostile, v);
            return 10;
          });
        }
      }
    }
    lua_settop(L(), hostile - 1);
  }
};

TEST_F(ClassMethodsBadCallTest, EveryMethodOfEveryClassSurvivesHostileArguments) {
  int round = 0;
  for (const ControlMetatable& entry : kControlMetatables) {
    const std::vector<std::string> methods = MethodsOf(entry.registryName);
    ASSERT_GE(methods.size(), 84u) << entry.registryName;
    const char* typeName = TypeName(entry.tag);
    const std::string cls = typeName != nullptr ? typeName : "?";
    for (const std::string& method : methods) {
      ++round;
      const std::string live = "Live" + std::to_string(round);
      const std::string other = "Other" + std::to_string(round);
      const std::string doomed = "Doomed" + std::to_string(round);
      CVLWnd* window = MakeOfClass(live, entry.tag);
      if (window == nullptr) {
        ADD_FAILURE() << cls << " has methods of its own but the layout factory cannot make one";
        break;
      }
      // The other class: a bool box beside anything that is not one.
      MakeOfClass(other, entry.tag == kTagBoolBox ? kTagButton : kTagBoolBox);
      ASSERT_NE(MakeOfClass(doomed, entry.tag), nullptr);
      Run("Live, Other, Stale = " + live + ", " + other + ", " + doomed +
          "\n"
          "local saved = Stale[0]\n"
          "Stale:Free()\n"
          "Forged = setmetatable({[0] = saved}, getmetatable(Live))");
      Run(kHostileValues);
      if (method != "Free") Hammer(cls, method);
      // Whatever the calls left (handlers, timers, children) runs and goes.
      Run("Hammered = Live");
      CVLWnd* still = manager.GetControlByGlobalName("Hammered");
      if (still != nullptr) manager.FireControlEvent(still, kEventClick, WindowEventArgs{});
      Run("for _, o in ipairs({Live, Other, Stale, Forged}) do o:Free(); o:Free() end\n"
          "Live, Other, Stale, Forged, Hostile, Hammered = nil");
      manager.Tick(0.2f);
    }
  }
  // Hostile handlers bound along the way may have failed when events ran;
  // that is the handler's error, not the method's.
  Run("Errors = {}");
  manager.ResetUI();
  manager.Tick(0.2f);
}

}  // namespace
