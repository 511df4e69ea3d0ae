// Scene script functions of the lights, the ambient colour, the scene
// material and the lighting and specular switches (registered through
// scene_script_functions.h).
#pragma once
#include <lua.hpp>

namespace VL3D::Game {

// Largest light range the device takes: the square root of the largest float.
inline constexpr float kMaxLightRange = 1.8446743e19f;

int SceneSetLighting(lua_State* L);
int SceneEnableSpecular(lua_State* L);
int SceneSetAmbient(lua_State* L);
int SceneSetDiffuse(lua_State* L);
int SceneSetSpecular(lua_State* L);
int SceneSetSpecularPower(lua_State* L);
int SceneAddDirLight(lua_State* L);
int SceneAddPointLight(lua_State* L);
int SceneSetLightDirection(lua_State* L);
int SceneSetLightColor(lua_State* L);
int SceneSetLightPos(lua_State* L);
int SceneSetLightRange(lua_State* L);
int SceneSetLightAttenuation(lua_State* L);
int SceneDeleteLight(lua_State* L);
int SceneClearLight(lua_State* L);

}  // namespace VL3D::Game
