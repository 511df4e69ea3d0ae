#include "engine/script/host/event_functions.h"

#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {
namespace {

int ReturnBoolean(lua_State* L, bool value) {
  lua_pushboolean(L, value);
  return 1;
}

// Pushes the event table named by the string in slot 1; false (nothing
// pushed) when the name is refused or no such table exists.
bool PushEventTable(lua_State* L) {
  size_t length = 0;
  const char* name = lua_tolstring(L, 1, &length);
  EventKey key;
  if (!MakeEventKey(name, length, key)) return false;
  lua_getfield(L, LUA_REGISTRYINDEX, key.text);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Numbers are accepted as keys in their string form, so 5 and "5" name the
// same handler.
void NormaliseHandlerKey(lua_State* L) {
  lua_tolstring(L, 2, nullptr);
}

bool HandlerStored(lua_State* L, int table) {
  lua_pushvalue(L, 2);
  lua_rawget(L, table);
  bool stored = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return stored;
}

}  // namespace

int ScriptAddEventHandler(lua_State* L) {
  if (lua_gettop(L) < 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2) || !lua_isfunction(L, 3)) {
    return ReturnBoolean(L, false);
  }
  NormaliseHandlerKey(L);
  if (!PushEventTable(L)) return ReturnBoolean(L, false);
  int table = lua_gettop(L);
  if (HandlerStored(L, table)) return ReturnBoolean(L, false);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_rawset(L, table);
  return ReturnBoolean(L, true);
}

int ScriptRemoveEventHandler(lua_State* L) {
  if (lua_gettop(L) < 2 || !lua_isstring(L, 1) || !lua_isstring(L, 2)) return ReturnBoolean(L, false);
  NormaliseHandlerKey(L);
  if (!PushEventTable(L)) return ReturnBoolean(L, false);
  int table = lua_gettop(L);
  if (!HandlerStored(L, table)) return ReturnBoolean(L, false);
  lua_pushvalue(L, 2);
  lua_pushnil(L);
  lua_rawset(L, table);
  if (CVLPluginManager* manager = CVLPluginManager::FromState(L)) manager->NoteHandlerRemoved();
  return ReturnBoolean(L, true);
}

}  // namespace VL3D
