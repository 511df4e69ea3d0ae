// The methods every control has. Rows join this table in their listed order
// as the toolkit operations they expose arrive.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/window/window.h"

namespace VL3D {
namespace {

int ScriptGetName(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  lua_pushstring(L, window->Name());
  return 1;
}

int ScriptEnableTimer(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, CVLPluginManager::FromState(L)->EnableTimer(window->Name()) != 0);
}

int ScriptDisableTimer(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, CVLPluginManager::FromState(L)->DisableTimer(window->Name()) != 0);
}

int ScriptFree(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || window->Parent() == nullptr) return 0;
  // The frame defers the destruction while a handler of this window runs.
  window->Parent()->FreeChild(window);
  return 0;
}

}  // namespace

const luaL_Reg kCommonControlMethods[] = {
    {"GetName", Bind<ScriptGetName>},
    {"EnableTimer", Bind<ScriptEnableTimer>},
    {"DisableTimer", Bind<ScriptDisableTimer>},
    {"Free", Bind<ScriptFree>},
    {nullptr, nullptr},
};

const luaL_Reg* ControlClassMethods(uint32_t tag) {
  // Each class's table is returned here for its tag once it exists.
  (void)tag;
  return nullptr;
}

}  // namespace VL3D
