// getglobal, ExecScriptFile, GetRelativePath and the main window's functions.
#include <string>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/bindings/script_paths.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {
namespace {

// Null when no manager is tied to this state; every caller then skips the service call.
IScriptClientServices* Client(lua_State* L) {
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  return manager != nullptr ? &manager->Client() : nullptr;
}

}  // namespace

// The name comes from the last argument, so any earlier ones are ignored; one value is always
// returned, nil when that argument is not a string.
int ScriptGetGlobal(lua_State* L) {
  ScriptArgs args(L);
  const char* name = args.CString(args.Count());
  if (name == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  lua_getglobal(L, name);
  return 1;
}

// Both the first and the last argument must be strings, and the path must pass StaysBelowFolder.
// The result is true only when a manager exists and RunScriptFile returns S_OK.
int ScriptExecScriptFile(lua_State* L) {
  ScriptArgs args(L);
  auto path = args.String(1);
  if (!path || !args.String(args.Count()) || !StaysBelowFolder(*path)) return ReturnBoolean(L, false);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  std::string copy(*path);
  return ReturnBoolean(L, manager != nullptr && manager->RunScriptFile(copy.c_str(), true) == S_OK);
}

// Always returns two values: whether the last argument could be made relative to the program
// folder, then that relative path or an empty string.
int ScriptGetRelativePath(lua_State* L) {
  ScriptArgs args(L);
  auto path = args.String(args.Count());
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  std::optional<std::string> relative;
  if (path && manager != nullptr) relative = RelativeToFolder(*path, manager->ProgramFolder());
  lua_pushboolean(L, relative.has_value());
  lua_pushstring(L, relative ? relative->c_str() : "");
  return 2;
}

// Returns 0, 0 when there is no client service.
int ScriptGetCursorPos(lua_State* L) {
  int32_t x = 0;
  int32_t y = 0;
  if (IScriptClientServices* client = Client(L)) client->GetCursorPos(x, y);
  lua_pushinteger(L, x);
  lua_pushinteger(L, y);
  return 2;
}

int ScriptExitClient(lua_State* L) {
  if (IScriptClientServices* client = Client(L)) client->ExitClient();
  return 0;
}

// All four integers are required; with fewer arguments, or any one of them not an integer, nothing
// is set.
int ScriptSetHitTestCaptionRect(lua_State* L) {
  ScriptArgs args(L);
  auto left = args.Int(1);
  auto top = args.Int(2);
  auto right = args.Int(3);
  auto bottom = args.Int(4);
  if (args.Count() < 4 || !left || !top || !right || !bottom) return 0;
  if (IScriptClientServices* client = Client(L)) client->SetHitTestCaptionRect(*left, *top, *right, *bottom);
  return 0;
}

int ScriptSetHitTestSizeBoxSize(lua_State* L) {
  ScriptArgs args(L);
  auto width = args.Int(1);
  auto height = args.Int(2);
  if (!width || !height) return 0;
  if (IScriptClientServices* client = Client(L)) client->SetHitTestSizeBoxSize(*width, *height);
  return 0;
}

// Returns 0 when there is no client service.
int ScriptGetFPS(lua_State* L) {
  IScriptClientServices* client = Client(L);
  lua_pushnumber(L, client != nullptr ? client->Fps() : 0.0);
  return 1;
}

int ScriptFlashWindow(lua_State* L) {
  ScriptArgs args(L);
  auto flash = args.Boolean(1);
  if (!flash) return 0;
  if (IScriptClientServices* client = Client(L)) client->FlashWindow(*flash);
  return 0;
}

}  // namespace VL3D
