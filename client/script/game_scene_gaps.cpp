// Rows whose work belongs to the home scene, the avatar's decoration rules
// and the in-scene web view. Until those are attached every row answers as
// with no scene: false for the rows that report success, 0 or "" or an empty
// table for the queries, nothing for the commands.
#include "client/script/game_functions.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

int NoValue(lua_State*) {
  return 0;
}

int False(lua_State* L) {
  return ReturnBoolean(L, false);
}

int Zero(lua_State* L) {
  lua_pushinteger(L, 0);
  return 1;
}

int EmptyTable(lua_State* L) {
  lua_newtable(L);
  return 1;
}

}  // namespace

int GameGetUserDecoConfig(lua_State* L) {
  return EmptyTable(L);
}
int GameComputeUserDeco(lua_State* L) {
  return EmptyTable(L);
}
int GameGetUserDecoInfo(lua_State* L) {
  return NoValue(L);
}
int GameGetUserRoleID(lua_State* L) {
  return Zero(L);
}
int GameGetRoleModelPath(lua_State* L) {
  lua_pushstring(L, "");
  return 1;
}
int GameValidDecoListWithNew(lua_State* L) {
  return EmptyTable(L);
}
int GameDecoConfigToDecoList(lua_State* L) {
  return EmptyTable(L);
}
int GameDecoListToDecoConfig(lua_State* L) {
  return EmptyTable(L);
}

int GameEnterEditMode(lua_State* L) {
  return False(L);
}
int GameLeaveEditMode(lua_State* L) {
  return False(L);
}
int GameSaveHomeDecoOnEditMode(lua_State* L) {
  return NoValue(L);
}
int GameSetHomeOnEditMode(lua_State* L) {
  return False(L);
}
int GameSetSceneOnEditMode(lua_State* L) {
  return False(L);
}
int GameGetHomeDecoInfoOnEditMode(lua_State* L) {
  return NoValue(L);
}
int GameInsertHomeObjectOnEditMode(lua_State* L) {
  return Zero(L);
}
int GameDeleteHomeObjectOnEditMode(lua_State* L) {
  return False(L);
}
int GameSelectObjectOnEditMode(lua_State* L) {
  return False(L);
}
int GameMoveCameraOnEditMode(lua_State* L) {
  return NoValue(L);
}
int GameEasyFarCamera(lua_State* L) {
  return NoValue(L);
}
int GameEasyRotateCamera(lua_State* L) {
  return NoValue(L);
}
int GameGetDefaultSceneGoodsID(lua_State* L) {
  return Zero(L);
}
int GameGetDefaultHomeGoodsID(lua_State* L) {
  return Zero(L);
}
int GameGetDefaultPortalGoodsID(lua_State* L) {
  return Zero(L);
}

int GamePlayVideoWeb(lua_State* L) {
  return False(L);
}
int GameSyncVideoWebOnTV(lua_State* L) {
  return False(L);
}
int GamePostMessageToFlashControl(lua_State* L) {
  return NoValue(L);
}
int GamePostMessageToWebControl(lua_State* L) {
  return NoValue(L);
}
int GameSetAlbumPhoto(lua_State* L) {
  return NoValue(L);
}

int GameRequestRenderHome(lua_State* L) {
  return NoValue(L);
}
int GameIsRenderingHome(lua_State* L) {
  return False(L);
}
int GameIsEditHomeMode(lua_State* L) {
  return False(L);
}

}  // namespace VL3D::Game
