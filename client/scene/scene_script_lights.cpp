// Scene script functions of the lights, the ambient colour, the scene
// material and the lighting and specular switches.
#include "client/scene/scene_script_lights.h"

#include "client/scene/scene_script_args.h"
#include "engine/math/vector.h"

namespace VL3D::Game {

using namespace SceneArgs;

namespace {

// The scene and `count` numbers from argument 1 on; false when any is missing.
bool SceneAndFloats(lua_State* L, int count, CRVSceneManager*& scene, float* out) {
  scene = Scene(L);
  return scene != nullptr && lua_gettop(L) >= count && Floats(L, 1, count, out);
}

// The scene, a light index (argument 1) and `count` numbers after it.
bool SceneLightAndFloats(lua_State* L, int count, CRVSceneManager*& scene, int32_t& index, float* out) {
  scene = Scene(L);
  return scene != nullptr && lua_gettop(L) >= count + 1 && LightIndex(L, 1, index) &&
         Floats(L, 2, count, out);
}

bool HasLength(const float* v) {
  return Vec3Length({v[0], v[1], v[2]}) > 0.0f;
}

}  // namespace

int SceneSetLighting(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  bool on = false;
  if (scene != nullptr && Boolean(L, 1, on)) scene->SetLighting(on);
  return 0;
}

int SceneEnableSpecular(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  bool on = false;
  if (scene != nullptr && Boolean(L, 1, on)) scene->EnableSpecular(on);
  return 0;
}

int SceneSetAmbient(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float c[4];
  if (SceneAndFloats(L, 4, scene, c)) scene->SetAmbient(c[0], c[1], c[2], c[3]);
  return 0;
}

int SceneSetDiffuse(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float c[4];
  if (SceneAndFloats(L, 4, scene, c)) scene->SetSceneDiffuse({c[0], c[1], c[2], c[3]});
  return 0;
}

int SceneSetSpecular(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float c[4];
  if (SceneAndFloats(L, 4, scene, c)) scene->SetSceneSpecular({c[0], c[1], c[2], c[3]});
  return 0;
}

int SceneSetSpecularPower(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float power = 0.0f;
  if (SceneAndFloats(L, 1, scene, &power) && power >= 0.0f) scene->SetScenePower(power);
  return 0;
}

int SceneAddDirLight(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float d[3];
  // A light without a direction would light nothing.
  if (SceneAndFloats(L, 3, scene, d) && HasLength(d)) scene->AddDirLight(d[0], d[1], d[2]);
  return 0;
}

int SceneAddPointLight(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  float p[3];
  if (SceneAndFloats(L, 3, scene, p)) scene->AddPointLight(p[0], p[1], p[2]);
  return 0;
}

int SceneSetLightDirection(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  int32_t index = 0;
  float d[3];
  if (SceneLightAndFloats(L, 3, scene, index, d)) scene->SetLightDirection(index, d[0], d[1], d[2]);
  return 0;
}

int SceneSetLightColor(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  int32_t index = 0;
  float c[4];
  if (SceneLightAndFloats(L, 4, scene, index, c)) scene->SetLightColor(index, {c[0], c[1], c[2], c[3]});
  return 0;
}

int SceneSetLightPos(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  int32_t index = 0;
  float p[3];
  if (SceneLightAndFloats(L, 3, scene, index, p)) scene->SetLightPosition(index, p[0], p[1], p[2]);
  return 0;
}

int SceneSetLightRange(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  int32_t index = 0;
  float range = 0.0f;
  // The device takes ranges up to the square root of the largest float.
  if (SceneLightAndFloats(L, 1, scene, index, &range) && range >= 0.0f && range <= kMaxLightRange)
    scene->SetLightRange(index, range);
  return 0;
}

int SceneSetLightAttenuation(lua_State* L) {
  CRVSceneManager* scene = nullptr;
  int32_t index = 0;
  float a[3];
  if (!SceneLightAndFloats(L, 3, scene, index, a)) return 0;
  // Negative factors light more with distance; all three zero divide by zero.
  if (a[0] < 0.0f || a[1] < 0.0f || a[2] < 0.0f || (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f)) return 0;
  scene->SetLightAttenuation(index, a[0], a[1], a[2]);
  return 0;
}

int SceneDeleteLight(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  int32_t index = 0;
  if (scene != nullptr && LightIndex(L, 1, index)) scene->DeleteLight(index);
  return 0;
}

int SceneClearLight(lua_State* L) {
  if (CRVSceneManager* scene = Scene(L)) scene->ClearLights();
  return 0;
}

}  // namespace VL3D::Game
