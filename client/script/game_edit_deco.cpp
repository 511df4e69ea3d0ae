// The avatar's decoration: the user's own values and role, and the scene
// scripts' decoration rules, lists in and out as script arrays.
#include <string>
#include <vector>

#include "client/bridge/script_bridge.h"
#include "client/home/home_editor.h"
#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

// The same lookup as in game_edit.cpp, kept as its own copy in this file's unnamed namespace.
IHomeEditor* EditorOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? logic->HomeEditor() : nullptr;
}

// Null when there is no editor or the editor has no bridge; callers then push an empty list or
// nothing.
CRVScriptBridge* BridgeOf(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  return editor ? editor->Bridge() : nullptr;
}

// The array part of the table at `index`: numbers as integers, anything
// else 0; at most kScriptListMax entries. Nothing when it is not a table.
std::optional<std::vector<int32_t>> ReadList(lua_State* L, int index) {
  // The length is capped at kScriptListMax. Non-number entries and holes become 0; for example,
  // {5, "x", 7} reads as {5, 0, 7}. Each number goes through ScriptNumberToInt32.
  if (!ScriptArgs(L).IsTable(index)) return std::nullopt;
  const size_t length = std::min<size_t>(lua_objlen(L, index), kScriptListMax);
  std::vector<int32_t> list(length, 0);
  for (size_t i = 0; i < length; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i + 1));
    if (lua_type(L, -1) == LUA_TNUMBER) list[i] = ScriptNumberToInt32(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return list;
}

// A list that is not there pushes an empty table, so once its arguments are accepted a script
// always gets a table back. Always one result.
int PushList(lua_State* L, const std::optional<std::vector<int32_t>>& list) {
  const size_t size = list ? list->size() : 0;
  lua_createtable(L, static_cast<int>(size), 0);
  for (size_t i = 0; i < size; ++i) {
    lua_pushnumber(L, (*list)[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

}  // namespace

int GameGetUserDecoConfig(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  // Without an editor every value is zero, which gives an empty table.
  const std::array<uint32_t, 12> values = editor ? editor->UserDecoration() : std::array<uint32_t, 12>{};
  lua_createtable(L, 0, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    // Zero entries are left out, so the table can have holes; for example, values {3, 0, 5, 0, …}
    // give {[1]=3, [3]=5}.
    if (values[i] == 0) continue;
    lua_pushnumber(L, values[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

int GameComputeUserDeco(lua_State* L) {
  const std::optional<std::vector<int32_t>> list = ReadList(L, 1);
  if (!list) return 0;
  CRVScriptBridge* bridge = BridgeOf(L);
  return PushList(L, bridge ? bridge->ComputeUserDeco(*list) : std::nullopt);
}

int GameGetUserDecoInfo(lua_State* L) {
  ScriptArgs args(L);
  auto first = args.Int(1);
  auto second = args.Int(2);
  CRVScriptBridge* bridge = BridgeOf(L);
  if (!first || !second || bridge == nullptr) return 0;
  const std::optional<UserDecoInfo> info = bridge->GetUserDecoInfo(*first, *second);
  if (!info) return 0;
  // Four results in order: the list table, the value, and two texts, each of which is nil when it
  // is not there.
  PushList(L, info->list);
  lua_pushnumber(L, info->value);
  for (const std::optional<std::string>& text : {info->first, info->second}) {
    if (text)
      lua_pushlstring(L, text->data(), text->size());
    else
      lua_pushnil(L);
  }
  return 4;
}

int GameGetUserRoleID(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  lua_pushnumber(L, editor ? editor->UserRoleId() : 0);
  return 1;
}

int GameGetRoleModelPath(lua_State* L) {
  auto role = ScriptArgs(L).Bits(1);
  if (!role) return 0;
  CRVScriptBridge* bridge = BridgeOf(L);
  const std::optional<std::string> path = bridge ? bridge->RoleModelPath(*role) : std::nullopt;
  // An empty string stands for no bridge or no path, so a known role is not told apart from a
  // failure by nil.
  lua_pushstring(L, path ? path->c_str() : "");
  return 1;
}

int GameValidDecoListWithNew(lua_State* L) {
  const std::optional<std::vector<int32_t>> list = ReadList(L, 1);
  auto added = ScriptArgs(L).Int(2);
  if (!list || !added) return 0;
  CRVScriptBridge* bridge = BridgeOf(L);
  return PushList(L, bridge ? bridge->ValidDecoListWithNew(*list, *added) : std::nullopt);
}

int GameDecoConfigToDecoList(lua_State* L) {
  const std::optional<std::vector<int32_t>> list = ReadList(L, 1);
  if (!list) return 0;
  CRVScriptBridge* bridge = BridgeOf(L);
  return PushList(L, bridge ? bridge->DecoConfigToDecoList(*list) : std::nullopt);
}

int GameDecoListToDecoConfig(lua_State* L) {
  auto value = ScriptArgs(L).Int(1);
  const std::optional<std::vector<int32_t>> list = ReadList(L, 2);
  // The value comes first and the list second, the reverse of GameValidDecoListWithNew.
  if (!value || !list) return 0;
  CRVScriptBridge* bridge = BridgeOf(L);
  return PushList(L, bridge ? bridge->DecoListToDecoConfig(*value, *list) : std::nullopt);
}

}  // namespace VL3D::Game
