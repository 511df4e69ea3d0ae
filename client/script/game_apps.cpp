// Saved tables, components and the request signature.
#include <cstdio>
#include <string>

#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "client/script/game_valid_code.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/registry_names.h"

namespace VL3D::Game {
namespace {

// The component configuration and the component being loaded, kept in the
// UI state's registry by the after-login step and the component loader.
constexpr char kUserAppConfig[] = "P8YhRvs49h31q6an79kg3ce7y73jkul4h63";
constexpr char kCurLoadingApp[] = "Y3UkQw6xh3o6d9465m0n28jsyw2u9dcz883";

// Pushes whatever the registry holds under the name, nil when nothing is stored there, and always
// reports one result, so a script gets nil rather than no value.
int RegistryValue(lua_State* L, const char* name) {
  lua_getfield(L, LUA_REGISTRYINDEX, name);
  return 1;
}

// Pushes the saved-tables table; false (nothing pushed) when there is none.
bool PushSavedTables(lua_State* L) {
  // Anything other than a table, nil included, is popped again so that the stack is left as it was
  // when there are no saved tables.
  lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSavedTables);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

}  // namespace

// Takes exactly one string argument, used as a raw key (no metamethods) into the saved-tables
// table. The entry is returned only when it is a table; otherwise there are zero results, and the
// values pushed so far are dropped by Lua on return.
int GameGetProfile(lua_State* L) {
  ScriptArgs args(L);
  auto name = args.String(1);
  if (args.Count() != 1 || !name || !PushSavedTables(L)) return 0;
  lua_pushlstring(L, name->data(), name->size());
  lua_rawget(L, -2);
  return lua_istable(L, -1) ? 1 : 0;
}

// Unlike GameGetProfile, extra arguments are ignored here. Registering under a name already
// present replaces its table, because rawset overwrites the key.
int GameRegisterProfile(lua_State* L) {
  ScriptArgs args(L);
  auto name = args.String(1);
  if (!name || !args.IsTable(2) || !PushSavedTables(L)) return 0;
  lua_pushlstring(L, name->data(), name->size());
  lua_pushvalue(L, 2);
  lua_rawset(L, -3);
  return ReturnBoolean(L, true);
}

int GameGetUserAppConfig(lua_State* L) {
  return RegistryValue(L, kUserAppConfig);
}

// A missing plug-in manager gives false, but a missing or non-integer id gives no result at all.
int GameIsAppLoaded(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  if (!id) return 0;
  return ReturnBoolean(L, manager != nullptr && manager->FindLoadedPlugin(*id) != nullptr);
}

int GameCheckLocalAppState(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  CRVLogic* logic = LogicOfState(L);
  if (!id || logic == nullptr) return 0;
  lua_pushstring(L, logic->ComponentStateText(*id).c_str());
  return 1;
}

int GameLoadLocalApp(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  CRVLogic* logic = LogicOfState(L);
  if (!id) return 0;
  // S_FALSE loaded nothing (the plug-in manager was busy): not true.
  return ReturnBoolean(L, logic != nullptr && logic->LoadComponent(*id) == S_OK);
}

// Same registry read as GameGetUserAppConfig, under the other name; nil when nothing is stored
// under it.
int GameGetCurLoadingAppID(lua_State* L) {
  return RegistryValue(L, kCurLoadingApp);
}

int GameGetAppRelPath(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  if (!id) return 0;
  // A negative id leaves the path empty. For example, id 42 gives "com\42", and 32 bytes hold the
  // prefix plus the digits and sign of any 32-bit int.
  char path[32] = "";
  if (*id >= 0) std::snprintf(path, sizeof path, "com\\%d", *id);
  lua_pushstring(L, path);
  return 1;
}

// Ids of zero or below, or a missing logic, are dropped without a sign. Both this function and
// GameInstallApp return nothing, so the script cannot see whether the request was made.
int GameUpdateApp(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  CRVLogic* logic = LogicOfState(L);
  if (id && *id > 0 && logic != nullptr) logic->RequestComponentUpdate(static_cast<uint32_t>(*id));
  return 0;
}

int GameInstallApp(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Int(1);
  CRVLogic* logic = LogicOfState(L);
  if (id && *id > 0 && logic != nullptr) logic->RequestComponentDownload(static_cast<uint32_t>(*id));
  return 0;
}

// The code is built from the three script arguments and the credential held by the login
// controller; any missing one gives no result.
int GameGetGameValidCode(lua_State* L) {
  ScriptArgs args(L);
  auto n = args.Int(1);
  auto a = args.String(2);
  auto b = args.String(3);
  CRVLogic* logic = LogicOfState(L);
  if (!n || !a || !b || logic == nullptr) return 0;
  std::string code = GameValidCode(*n, *a, *b, logic->LoginController().Credential());
  lua_pushstring(L, code.c_str());
  return 1;
}

}  // namespace VL3D::Game
