// The main window, the servers and the login.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/http/http_request.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D::Game {
namespace {

// Command codes passed to PostWindowCommand by the three window bindings.
constexpr int32_t kMinimize = 1, kMaximize = 2, kRestore = 3;
// snprintf cuts longer page addresses to this many characters.
constexpr size_t kMaxPageUrl = 512;

// Does nothing without a logic object and returns no results to the script.
int WindowCommand(lua_State* L, int32_t command) {
  if (CRVLogic* logic = LogicOfState(L)) logic->Environment().PostWindowCommand(command);
  return 0;
}

}  // namespace

int GameMinimizeClient(lua_State* L) {
  return WindowCommand(L, kMinimize);
}

int GameMaximizeClient(lua_State* L) {
  return WindowCommand(L, kMaximize);
}

int GameGetNetDelay(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  // Pushes 0 when there is no logic object.
  lua_pushinteger(L, logic ? logic->NetworkDelay() : 0);
  return 1;
}

int GameRestoreClient(lua_State* L) {
  return WindowCommand(L, kRestore);
}

int GameGetMainServerHost(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  // An empty string rather than nil when there is no logic object.
  lua_pushstring(L, logic ? logic->WebServerHost().c_str() : "");
  return 1;
}

int GameBrowseOrvinePage(lua_State* L) {
  ScriptArgs args(L);
  const char* path = args.CString(1);
  CRVLogic* logic = LogicOfState(L);
  if (path == nullptr || logic == nullptr) return 0;
  char url[kMaxPageUrl + 1];
  // The scheme is fixed, then comes the web host, then the path exactly as given, so the path
  // needs its own leading slash.
  std::snprintf(url, sizeof url, "http://%s%s", logic->WebServerHost().c_str(), path);
  logic->Environment().OpenUrl(url);
  return 0;
}

int GameBrowsePage(lua_State* L) {
  ScriptArgs args(L);
  auto url = args.String(1);
  CRVLogic* logic = LogicOfState(L);
  // The opener refuses every scheme but http and https: these URLs come
  // from other users' chat too.
  if (!url || logic == nullptr) return 0;
  logic->Environment().OpenUrl(std::string(*url));
  return 0;
}

int GameGetStaticServerHost(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  lua_pushstring(L, logic ? logic->StaticServerHost().c_str() : "");
  return 1;
}

int GameSetServerInfo(lua_State* L) {
  ScriptArgs args(L);
  const char* host = args.CString(1);
  auto port = args.Bits(2);
  CRVLogic* logic = LogicOfState(L);
  if (host == nullptr || !port || logic == nullptr) return 0;
  // The port is narrowed to 16 bits, so 70000 becomes 4464. Connecting starts right after the
  // server is set.
  logic->SetServer(host, static_cast<uint16_t>(*port));
  logic->Connect();
  return 0;
}

int GameRV_Login_Go(lua_State* L) {
  ScriptArgs args(L);
  auto userId = args.UserId(1);
  const char* name = args.CString(2);
  const char* password = args.CString(3);
  auto option = args.Bits(4);
  CRVLogic* logic = LogicOfState(L);
  // A missing or mistyped argument returns nothing rather than false.
  if (!userId || name == nullptr || password == nullptr || !option || logic == nullptr) return 0;
  // False when the request was refused (a name longer than the login
  // carries, or a login already made), so the login screen does not wait.
  return ReturnBoolean(L, logic->LoginController().LoginGo(*userId, name, password, *option));
}

int GameRV_IsAutoLogin(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  // False when there is no logic object.
  return ReturnBoolean(L, logic != nullptr && logic->LoginController().IsAutoLogin());
}

int GameRV_StartAutoLogin(lua_State* L) {
  if (CRVLogic* logic = LogicOfState(L)) logic->LoginController().StartAutoLogin();
  return 0;
}

int GameRV_Reset(lua_State* L) {
  if (CRVLogic* logic = LogicOfState(L)) logic->Reset();
  return 0;
}

int GameRV_ValidateLogin(lua_State* L) {
  ScriptArgs args(L);
  CRVLogic* logic = LogicOfState(L);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  // Needs a function first and a second argument. The manager is given stack slots 1 and 2 along
  // with the request, and the binding itself returns nothing.
  if (args.Count() < 2 || !args.IsFunction(1) || logic == nullptr || manager == nullptr) return 0;
  auto request = std::make_unique<HTTP::HttpRequest>();
  request->kind = HTTP::kHttpFormPost;
  HTTP::HttpRequestSetHost(*request, logic->WebServerHost().c_str());
  HTTP::HttpRequestSetUrl(*request, "/passport/clientlogin.php");
  char userId[16];
  // 16 bytes hold the at most 10 digits of a uint32_t plus the terminator.
  std::snprintf(userId, sizeof userId, "%u", logic->CurrentUserId());
  HTTP::HttpFormPartsAddField(request->formParts, "u", userId);
  HTTP::HttpFormPartsAddField(request->formParts, "k", logic->LoginController().Credential().c_str());
  manager->StartHttpRequest(L, std::move(request), 1, 2, true);
  return 0;
}

int GameRV_ValidateLoginOK(lua_State* L) {
  ScriptArgs args(L);
  CRVLogic* logic = LogicOfState(L);
  if (logic == nullptr) return 0;
  std::vector<uint32_t> appIds;
  if (args.IsTable(1)) {
    // Raw reads: a metatable of the script's must not run here.
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
      if (lua_type(L, -1) == LUA_TNUMBER) {
        double id = lua_tonumber(L, -1);
        // Only values in 1..2^32-1 are kept: keys are ignored, fractions truncate and other value
        // types are skipped.
        if (id > 0 && id < 4294967296.0) appIds.push_back(static_cast<uint32_t>(id));
      }
      lua_pop(L, 1);
    }
  }
  // Runs even when the argument is not a table, then with no app ids.
  logic->LoadMainUI(appIds);
  return 0;
}

int GameGetUserID(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  lua_pushnumber(L, logic ? logic->CurrentUserId() : 0);
  return 1;
}

int GameGetUserName(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  // An empty string without a logic object.
  const std::string name = logic ? logic->LoginController().ServerUserName() : std::string();
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

}  // namespace VL3D::Game
