// Rows whose work belongs to the home scene's camera and drawing and the
// in-scene web view. Until those are attached every row answers as
// with no scene: false for the rows that report success, nothing for the
// commands.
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

}  // namespace

int GameMoveCameraOnEditMode(lua_State* L) {
  return NoValue(L);
}
int GameEasyFarCamera(lua_State* L) {
  return NoValue(L);
}
int GameEasyRotateCamera(lua_State* L) {
  return NoValue(L);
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

int GameRequestRenderHome(lua_State* L) {
  return NoValue(L);
}
int GameIsRenderingHome(lua_State* L) {
  return False(L);
}

}  // namespace VL3D::Game
