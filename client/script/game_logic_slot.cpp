/*
 * Ties a Lua state to one logic object by storing its pointer in the registry under a private
 * byte's address, and exposes both function tables as globals. Every binding recovers the pointer
 * through LogicOfState.
 */
#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"

namespace VL3D::Game {
namespace {

// The registry key is this variable's address: no script can forge it.
const char kLogicKey = 0;

}  // namespace

void RegisterGameScriptInterface(lua_State* L, CRVLogic& logic) {
  lua_pushlightuserdata(L, const_cast<char*>(&kLogicKey));
  lua_pushlightuserdata(L, &logic);
  lua_rawset(L, LUA_REGISTRYINDEX);
  for (const luaL_Reg* table : {kGameScriptFunctions, kGameScriptExtensions}) {
    // Each table ends at the first row with a null name or function.
    for (const luaL_Reg* row = table; row->name != nullptr && row->func != nullptr; ++row) {
      lua_pushcfunction(L, row->func);
      lua_setglobal(L, row->name);
    }
  }
}

CRVLogic* LogicOfState(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kLogicKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  // Null when the key was never set in this state.
  void* logic = lua_touserdata(L, -1);
  lua_pop(L, 1);
  return static_cast<CRVLogic*>(logic);
}

}  // namespace VL3D::Game
