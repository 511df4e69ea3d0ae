#include "engine/script/bindings/self_check.h"

#include "engine/script/host/plugin_manager.h"
#include "engine/ui/window/window.h"

namespace VL3D {

UI::CVLWnd* CheckControl(lua_State* L, int index, uint32_t tag) {
  if (index < 1 || index > lua_gettop(L) || !lua_istable(L, index)) return nullptr;
  lua_rawgeti(L, index, 0);
  void* pointer = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
  lua_pop(L, 1);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  if (pointer == nullptr || manager == nullptr) return nullptr;
  auto* window = static_cast<UI::CVLWnd*>(pointer);
  // Only the registry's word is trusted: the pointer is not followed before
  // it is known to be a live window of this UI.
  if (!manager->UiHost().IsLive(window)) return nullptr;
  if (tag != 0 && window->ClassTag() != tag) return nullptr;
  return window;
}

}  // namespace VL3D
