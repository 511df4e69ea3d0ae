// Edit mode of one's own home: switching it, saving the edit, the home's
// teleporter and scene, its pieces put in, taken out and selected, and the
// scene scripts' default goods.
#include <string>

#include "client/bridge/script_bridge.h"
#include "client/home/home_editor.h"
#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/script_paths.h"

namespace VL3D::Game {
namespace {

// Null when the state has no logic or the logic has no home editor. Every function below treats a
// null editor as failure rather than an error.
IHomeEditor* EditorOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? logic->HomeEditor() : nullptr;
}

// Expects the target table on top of the stack and leaves it there; the value goes in as a Lua
// number.
void SetIntegerField(lua_State* L, const char* key, uint32_t value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, key);
}

// {"objid", "gid"} of a piece.
void PushPieceIds(lua_State* L, uint32_t value, uint32_t goodsId) {
  // Leaves the new table on top of the stack, so the caller must store it with lua_setfield or
  // lua_rawseti.
  lua_createtable(L, 0, 2);
  SetIntegerField(L, "objid", value);
  SetIntegerField(L, "gid", goodsId);
}

using DefaultGoods = uint32_t (CRVScriptBridge::*)(int32_t);

// Each of the three default-goods functions passes its bridge method here. A missing kind gives no
// result, but a missing editor or bridge pushes 0, so the script still gets a number.
int PushDefaultGoods(lua_State* L, DefaultGoods ask) {
  ScriptArgs args(L);
  auto kind = args.Int(1);
  if (!kind) return 0;
  IHomeEditor* editor = EditorOf(L);
  CRVScriptBridge* bridge = editor ? editor->Bridge() : nullptr;
  lua_pushnumber(L, bridge ? (bridge->*ask)(*kind) : 0);
  return 1;
}

}  // namespace

// False both when there is no editor and when the editor refuses the switch.
int GameEnterEditMode(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  return ReturnBoolean(L, editor != nullptr && editor->SetEditMode(true));
}

int GameLeaveEditMode(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  return ReturnBoolean(L, editor != nullptr && editor->SetEditMode(false));
}

int GameSaveHomeDecoOnEditMode(lua_State* L) {
  if (IHomeEditor* editor = EditorOf(L)) editor->SaveHomeDeco();
  return 0;
}

int GameSetHomeOnEditMode(lua_State* L) {
  auto id = ScriptArgs(L).Bits(1);
  if (!id) return 0;
  IHomeEditor* editor = EditorOf(L);
  return ReturnBoolean(L, editor != nullptr && editor->SetHome(*id));
}

int GameSetSceneOnEditMode(lua_State* L) {
  auto id = ScriptArgs(L).Bits(1);
  if (!id) return 0;
  IHomeEditor* editor = EditorOf(L);
  return ReturnBoolean(L, editor != nullptr && editor->SetScene(*id));
}

// Builds {scene, home, objlist, portal}: "home" is always {objid=0, gid=0}, and "portal" is set
// only when the home has a teleporter. Each sub-table is pushed and then stored into the outer
// table before the next is built.
int GameGetHomeDecoInfoOnEditMode(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  const std::optional<EditInfo> info = editor ? editor->Info() : std::nullopt;
  if (!info) return 0;
  lua_createtable(L, 0, 4);
  PushPieceIds(L, info->sceneValue, info->sceneGoodsId);
  lua_setfield(L, -2, "scene");
  PushPieceIds(L, 0, 0);
  lua_setfield(L, -2, "home");
  lua_createtable(L, static_cast<int>(info->pieces.size()), 0);
  int row = 0;
  for (const EditPieceInfo& piece : info->pieces) {
    // The property goes in with lua_pushlstring, so bytes after an embedded zero are kept.
    PushPieceIds(L, piece.value, piece.goodsId);
    SetIntegerField(L, "index", piece.index);
    lua_pushlstring(L, piece.property.data(), piece.property.size());
    lua_setfield(L, -2, "property");
    // Rows count from 1 in the order of info->pieces, so objlist is a Lua sequence.
    lua_rawseti(L, -2, ++row);
  }
  lua_setfield(L, -2, "objlist");
  if (info->teleporter) {
    PushPieceIds(L, info->teleporter->value, info->teleporter->goodsId);
    lua_setfield(L, -2, "portal");
  }
  return 1;
}

int GameInsertHomeObjectOnEditMode(lua_State* L) {
  auto id = ScriptArgs(L).Bits(1);
  if (!id) return 0;
  IHomeEditor* editor = EditorOf(L);
  // Pushes whatever Insert returns, or 0 when there is no editor.
  lua_pushnumber(L, editor ? editor->Insert(*id) : 0);
  return 1;
}

int GameDeleteHomeObjectOnEditMode(lua_State* L) {
  ScriptArgs args(L);
  auto value = args.Bits(1);
  auto goods = args.Bits(2);
  auto index = args.Bits(3);
  IHomeEditor* editor = EditorOf(L);
  // Unlike most functions here, missing arguments give false rather than no result.
  if (!value || !goods || !index || editor == nullptr) return ReturnBoolean(L, false);
  return ReturnBoolean(L, editor->Delete(*value, *goods, *index));
}

int GameSelectObjectOnEditMode(lua_State* L) {
  ScriptArgs args(L);
  auto value = args.Bits(1);
  auto goods = args.Bits(2);
  auto index = args.Bits(3);
  const bool move = args.Boolean(4).value_or(false);
  IHomeEditor* editor = EditorOf(L);
  if (editor == nullptr) return ReturnBoolean(L, false);
  // If any of the three ids is missing, the selection is cleared instead of failing, so a call
  // without arguments deselects. The move flag defaults to false.
  if (!value || !goods || !index) return ReturnBoolean(L, editor->ClearSelection());
  return ReturnBoolean(L, editor->Select(*value, *goods, *index, move));
}

int GameGetDefaultSceneGoodsID(lua_State* L) {
  return PushDefaultGoods(L, &CRVScriptBridge::GetDefaultSceneGoodsID);
}
int GameGetDefaultHomeGoodsID(lua_State* L) {
  return PushDefaultGoods(L, &CRVScriptBridge::GetDefaultHomeGoodsID);
}
int GameGetDefaultPortalGoodsID(lua_State* L) {
  return PushDefaultGoods(L, &CRVScriptBridge::GetDefaultPortalGoodsID);
}

int GameSetAlbumPhoto(lua_State* L) {
  ScriptArgs args(L);
  auto layout = args.Int(1);
  auto path = args.String(2);
  auto prefix = args.Boolean(3);
  // The third argument must be a boolean; a missing one stops the call just as a missing path
  // does.
  if (!layout || !path || !prefix) return 0;
  // Web, drive and package names as given; a relative name stays below the
  // program folder.
  if (ImagePathTakesProgramFolder(*path) && !StaysBelowFolder(*path)) return 0;
  // The path string is copied before the call, and the prefix flag goes on as 1 or 0.
  if (IHomeEditor* editor = EditorOf(L)) editor->SetAlbumPhoto(std::string(*path), *layout, *prefix ? 1 : 0);
  return 0;
}

int GameIsEditHomeMode(lua_State* L) {
  IHomeEditor* editor = EditorOf(L);
  return ReturnBoolean(L, editor != nullptr && editor->EditMode());
}

}  // namespace VL3D::Game
