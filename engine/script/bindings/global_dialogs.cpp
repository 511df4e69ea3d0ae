// The file and colour dialog requests and the link registrations.
#include "engine/frame/thread_messages.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/registry_names.h"

namespace VL3D {
namespace {

// Shared body of the three file requests. The type must be a string and the callback slot a
// function. A missing manager or a refused dialog answers false as well, so every failure returns
// false rather than raising. The manager gets the message that picks the dialog and the callback's
// stack index.
int RequestFile(lua_State* L, uint32_t message, int typeIndex, int callbackIndex) {
  ScriptArgs args(L);
  const char* type = args.CString(typeIndex);
  if (type == nullptr || !args.IsFunction(callbackIndex)) return ReturnBoolean(L, false);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  return ReturnBoolean(L, manager != nullptr && manager->RequestFileDialog(L, message, type, callbackIndex));
}

}  // namespace

int ScriptRequestOpenFile(lua_State* L) {
  if (lua_gettop(L) < 2) return ReturnBoolean(L, false);
  return RequestFile(L, Game::WMU_OPEN_FILE, 1, 2);
}

int ScriptRequestOpenMultiFiles(lua_State* L) {
  if (lua_gettop(L) < 2) return ReturnBoolean(L, false);
  return RequestFile(L, Game::WMU_OPEN_FILES, 1, 2);
}

int ScriptRequestSaveFile(lua_State* L) {
  int count = lua_gettop(L);
  if (count < 2) return ReturnBoolean(L, false);
  // The type and callback are the last two arguments, so extra leading ones are skipped. With four
  // arguments, slot 3 is the type and slot 4 the callback.
  return RequestFile(L, Game::WMU_SAVE_FILE, count - 1, count);
}

int ScriptRequestSelColor(lua_State* L) {
  ScriptArgs args(L);
  if (!args.IsFunction(1)) return 0;
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  if (manager == nullptr) return 0;
  lua_pushvalue(L, 1);
  // The callback is kept under one fixed registry key, so a second request replaces the callback
  // of the first.
  lua_setfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSelectColorCallback);
  // When Bits yields no value for argument 2, the dialog starts from 0.
  uint32_t initial = args.Bits(2).value_or(0);
  manager->RequestSelectColor(initial);
  return 0;
}

int ScriptRegisterLinkFirewall(lua_State* L) {
  ScriptArgs args(L);
  if (!args.IsFunction(1)) return 0;
  lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kLinkFirewall);
  bool stored = lua_isfunction(L, -1);
  lua_pop(L, 1);
  // Only the first firewall function is kept, and later registrations leave it in place.
  if (stored) return 0;
  lua_pushvalue(L, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kLinkFirewall);
  return 0;
}

int ScriptRegisterLinkCommand(lua_State* L) {
  ScriptArgs args(L);
  auto group = args.Int(1);
  auto name = args.String(2);
  if (!group || *group < 0 || !name || name->empty() || !args.IsFunction(3)) return 0;
  lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kLinkCommands);
  // The commands table must already be in the registry: it is never created here, and the call
  // does nothing without it.
  if (!lua_istable(L, -1)) return 0;
  int commands = lua_gettop(L);
  lua_rawgeti(L, commands, *group);
  // Each group number has its own table mapping names to functions. The first command of a group
  // creates that table, stores it under the group and keeps a copy on the stack to fill.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawseti(L, commands, *group);
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  bool stored = lua_isfunction(L, -1);
  lua_pop(L, 1);
  // A name already bound in its group keeps its first function. Registering group 2 "open" twice
  // keeps the first callback.
  if (!stored) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
  }
  return 0;
}

}  // namespace VL3D
