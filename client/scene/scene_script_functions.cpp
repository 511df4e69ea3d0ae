#include "client/scene/scene_script_functions.h"

#include <memory>

#include "client/bridge/home_object.h"
#include "client/scene/scene_script_args.h"
#include "client/scene/scene_script_lights.h"
#include "engine/math/matrix.h"

namespace VL3D::Game {

using namespace SceneArgs;

namespace {

// A model from a path (under the program folder when the flag is set),
// bound, with its layouts, at the origin, playing its first action looped.
std::unique_ptr<CVLModel> NewSceneModel(CRVSceneManager& scene, const std::string& path, bool underProgram) {
  auto model = std::make_unique<CVLModel>();
  model->AddRef();  // counted once, so it animates
  model->BindResource(LoadModelByPath(scene.ResourceManager(), path.c_str(), underProgram));
  model->LoadAllLayouts();
  model->SetPosition({});
  model->UpdateTransform();
  model->PlayActionByIndex(1, 0, 0);
  return model;
}

// The flag at the top of the stack: true unless it is the boolean false.
bool TrailingFlag(lua_State* L) {
  return lua_type(L, -1) != LUA_TBOOLEAN || lua_toboolean(L, -1) != 0;
}

// Placement read from an info table's keys 0 to 12.
struct Placement {
  float values[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
};

// False when a key holds a number that is not finite or does not fit a float.
bool ReadPlacement(lua_State* L, int table, Placement& placement) {
  for (int key = 0; key < 13; ++key) {
    lua_rawgeti(L, table, key);  // raw: a table's metamethods are not run
    const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
    const bool ok = !isNumber || Float(L, -1, placement.values[key]);
    lua_pop(L, 1);
    if (!ok) return false;
  }
  return true;
}

int SceneSetSkyBoxModel(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  std::string path;
  if (scene == nullptr || lua_gettop(L) < 2 || !Text(L, -2, kScenePathMax, path)) return 0;
  scene->SetSkyBox(NewSceneModel(*scene, path, TrailingFlag(L)));
  return 0;
}

int SceneInsertObjectByInfo(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  std::string name, path;
  Placement placement;
  if (scene == nullptr || lua_gettop(L) < 4 || lua_type(L, -2) != LUA_TTABLE ||
      !Text(L, -4, kSceneObjectNameMax, name) || !Text(L, -3, kScenePathMax, path) ||
      !ReadPlacement(L, lua_gettop(L) - 1, placement) || scene->FindObject(name.c_str()) != nullptr) {
    lua_pushboolean(L, 0);
    return 1;
  }
  const float* v = placement.values;
  const Quaternion rotation = DecorationRotation({v[9], v[10], v[11], v[12]});
  std::unique_ptr<CVLModel> model = NewSceneModel(*scene, path, TrailingFlag(L));
  model->SetPosition({v[0], v[1], v[2]});
  model->SetRotationMatrix({v[3], v[4], v[5]}, MatrixRotationQuaternion(rotation));
  model->SetScale({v[6], v[7], v[8]});
  model->UpdateTransform();
  const bool added = scene->AddObject(name.c_str(), model.get()) != 0;
  if (added) model.release();  // the scene owns it now
  lua_pushboolean(L, added ? 1 : 0);
  return 1;
}

int SceneOpenEnvFromFile(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  std::string path;
  if (scene != nullptr && Text(L, -1, kScenePathMax, path)) scene->StartLoading(path.c_str(), 0, 0);
  return 0;
}

int SceneRunScriptFile(lua_State* L) {
  CRVSceneManager* scene = Scene(L);
  std::string path;
  if (scene != nullptr && Text(L, -1, kScenePathMax, path)) scene->Script().RunFile(path.c_str());
  return 0;
}

// Ground, sky attachments and fog are not part of the scene.
int SceneIgnored(lua_State*) {
  return 0;
}

const luaL_Reg kFunctions[] = {
    {"SetSkyBoxModel", SceneSetSkyBoxModel},
    {"SetGroundModel", SceneIgnored},
    {"AttachGroundModel", SceneIgnored},
    {"AttachSkyModel", SceneIgnored},
    {"InsertObjectByInfo", SceneInsertObjectByInfo},
    {"SetFogColor", SceneIgnored},
    {"SetFogStart", SceneIgnored},
    {"SetFogEnd", SceneIgnored},
    {"OpenEnvFromFile", SceneOpenEnvFromFile},
    {"RunScriptFile", SceneRunScriptFile},
    {"SetLighting", SceneSetLighting},
    {"SetAmbient", SceneSetAmbient},
    {"SetDiffuse", SceneSetDiffuse},
    {"AddDirLight", SceneAddDirLight},
    {"AddPointLight", SceneAddPointLight},
    {"SetLightDirection", SceneSetLightDirection},
    {"SetLightColor", SceneSetLightColor},
    {"SetLightPos", SceneSetLightPos},
    {"SetLightRange", SceneSetLightRange},
    {"SetLightAttenuation", SceneSetLightAttenuation},
    {"DeleteLight", SceneDeleteLight},
    {"ClearLight", SceneClearLight},
    {"EnableSpecular", SceneEnableSpecular},
    {"SetSpecular", SceneSetSpecular},
    {"SetSpecularPower", SceneSetSpecularPower},
    {nullptr, nullptr},
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == kSceneScriptFunctionCount + 1);

}  // namespace

const luaL_Reg* SceneScriptFunctions() {
  return kFunctions;
}

}  // namespace VL3D::Game
