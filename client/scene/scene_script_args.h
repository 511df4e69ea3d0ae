// Argument checks shared by the scene script functions. None raises a script
// error and none converts a value in place: a value of the wrong type is
// refused. Numbers must be finite and fit a float.
#pragma once
#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "client/bridge/scene_script.h"
#include "client/scene/rv_scene.h"

namespace VL3D::Game::SceneArgs {

// The scene the script state was opened for; null when it has none.
inline CRVSceneManager* Scene(lua_State* L) {
  return static_cast<CRVSceneManager*>(CRVSceneScript::Context(L));
}

inline bool Float(lua_State* L, int index, float& out) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const double value = lua_tonumber(L, index);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  out = static_cast<float>(value);
  return true;
}

// n numbers from index on.
inline bool Floats(lua_State* L, int index, int n, float* out) {
  for (int i = 0; i < n; ++i)
    if (!Float(L, index + i, out[i])) return false;
  return true;
}

// A light's index: a number, truncated, inside what a list can hold.
inline bool LightIndex(lua_State* L, int index, int32_t& out) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const double value = lua_tonumber(L, index);
  if (!(value > -1.0 && value < 65536.0)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

inline bool Boolean(lua_State* L, int index, bool& out) {
  if (lua_type(L, index) != LUA_TBOOLEAN) return false;
  out = lua_toboolean(L, index) != 0;
  return true;
}

// A text of 1 to max bytes without a NUL inside.
inline bool Text(lua_State* L, int index, size_t max, std::string& out) {
  if (lua_type(L, index) != LUA_TSTRING) return false;
  size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  if (size == 0 || size > max || std::char_traits<char>::find(text, size, '\0') != nullptr) return false;
  out.assign(text, size);
  return true;
}

}  // namespace VL3D::Game::SceneArgs
