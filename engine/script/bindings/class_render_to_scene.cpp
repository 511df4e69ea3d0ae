// Render-to-scene methods: the frame rows behind the class's tag, starting
// and stopping the rendering, the camera, lights, material, texture filter
// and background colour, and the table of all 91 entries in their order
// (two names are listed twice, as scripts know them).
#include "engine/script/bindings/class_render_to_scene.h"

#include "engine/script/bindings/class_frame_rows.h"
#include "engine/script/bindings/control_methods.h"

namespace VL3D {
namespace RenderToSceneMethods {
namespace {

namespace gfx = platform::gfx;

// Starts the scene's rendering. As in every method here, a wrong class in slot 1 makes Scene
// return null, and the call then returns no values.
int StartRender(lua_State* L) {
  if (CVLRenderToScene* scene = Scene(L)) scene->StartRender();
  return 0;
}

// Counterpart of StartRender. It returns nothing whether or not slot 1 is a render-to-scene
// control.
int StopRender(lua_State* L) {
  if (CVLRenderToScene* scene = Scene(L)) scene->StopRender();
  return 0;
}

// ---- camera ----

int SetCameraFieldOfView(lua_State* L) {
  // Slot 2 is the angle. A missing or non-finite angle leaves the camera as it was and, like a
  // wrong class, returns no value, so a script cannot tell whether the change took place.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto angle = Finite(args, 2);
  if (scene != nullptr && angle) UI::SetControlFieldOfView(scene->Camera(), *angle);
  return 0;
}

// Reads the camera's fieldOfView member directly, the value SetCameraFieldOfView passes through
// UI::SetControlFieldOfView.
int GetCameraFieldOfView(lua_State* L) {
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  lua_pushnumber(L, scene->Camera().fieldOfView);
  return 1;
}

// StartRotateCamera only stores turn speeds; this hands yaw and pitch to the scene once and
// returns the scene's own answer. Slots 2 and 3 must both be finite, otherwise the result is
// false.
int RotateCamera(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  auto yaw = Finite(args, 2);
  auto pitch = Finite(args, 3);
  if (!yaw || !pitch) return ReturnBoolean(L, false);
  return ReturnBoolean(L, scene->RotateCamera(*yaw, *pitch));
}

// ---- switches ----

template <bool CVLRenderToScene::*Switch>
int SetSwitch(lua_State* L) {
  // There is one instantiation per bool member of the scene: lighting, specular and
  // highTextureFilter in the table below. args.Boolean yields an optional, so false is a value
  // that gets written; only a non-boolean slot 2 leaves the switch unchanged.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto on = args.Boolean(2);
  if (scene != nullptr && on) scene->*Switch = *on;
  return 0;
}

// Returns the stored switch as is; the setter does not transform it, so a set followed by a get
// gives back the same boolean.
template <bool CVLRenderToScene::*Switch>
int GetSwitch(lua_State* L) {
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  return ReturnBoolean(L, scene->*Switch);
}

// ---- material ----

std::optional<gfx::ColorValue> ReadColor(const ScriptArgs& args, int i) {
  // All four components must pass Finite or the whole colour is rejected. Finite also clamps to
  // ±3.0e38 so the float cast stays finite: 1e39 arrives as 3.0e38. No 0 to 1 range is enforced.
  auto r = Finite(args, i), g = Finite(args, i + 1), b = Finite(args, i + 2), a = Finite(args, i + 3);
  if (!r || !g || !b || !a) return std::nullopt;
  return gfx::ColorValue{*r, *g, *b, *a};
}

// Pushes r, g, b, a in the order ReadColor takes them and reports four results.
int PushColor(lua_State* L, const gfx::ColorValue& c) {
  return PushNumbers(L, {c.r, c.g, c.b, c.a});
}

// Part points at one ColorValue member of gfx::Material, so ambient, diffuse and specular share
// this body. The write goes to the material that scene->Material() gives.
template <gfx::ColorValue gfx::Material::*Part>
int SetMaterialColor(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto color = ReadColor(args, 2);
  if (scene != nullptr && color) scene->Material().*Part = *color;
  return 0;
}

// Gives four numbers for the right class and none for a wrong one.
template <gfx::ColorValue gfx::Material::*Part>
int GetMaterialColor(lua_State* L) {
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  return PushColor(L, scene->Material().*Part);
}

// Any finite power is stored, zero and negatives included; missing or non-finite input is ignored.
int SetSpecularPower(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto power = Finite(args, 2);
  if (scene != nullptr && power) scene->Material().power = *power;
  return 0;
}

// Reads back the value SetSpecularPower stored.
int GetSpecularPower(lua_State* L) {
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  lua_pushnumber(L, scene->Material().power);
  return 1;
}

// ---- lights: by their place in the list; bad places do nothing or read
// zeros ----

// The scene and the light in slot 2 (null light for a bad place); false
// for a wrong class or an index that is not a number.
bool LightArgs(lua_State* L, const ScriptArgs& args, CVLRenderToScene*& scene, UI::SceneLight*& light) {
  // A true result does not mean the light exists: for a place the scene lacks, light is null and
  // each caller tests it. Only a wrong class or a non-number slot 2 give false.
  scene = Scene(L);
  auto index = args.Int(2);
  if (scene == nullptr || !index) return false;
  light = scene->Light(*index);
  return true;
}

// Slot 3 is read before LightArgs. A wrong class, a non-number index, an unknown place or a
// non-boolean slot 3 each leave every light untouched, and nothing is returned.
int EnableLight(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto on = args.Boolean(3);
  if (LightArgs(L, args, scene, light) && light != nullptr && on) light->enabled = *on;
  return 0;
}

// Scene is checked first so that a wrong class returns no value. Past that, a non-number index or
// an unknown place both answer false, the same as a disabled light.
int IsLightEnable(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  if (Scene(L) == nullptr) return 0;
  const bool read = LightArgs(L, args, scene, light);
  return ReturnBoolean(L, read && light != nullptr && light->enabled);
}

// Pushes what AddDirectionalLight returns, or -1 without calling it when slots 2 to 4 are not
// three finite numbers.
int AddDirLight(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  auto direction = FiniteVector(args, 2);
  lua_pushinteger(L, direction ? scene->AddDirectionalLight(*direction) : -1);
  return 1;
}

// Same shape as AddDirLight with a position: -1 when slots 2 to 4 are not three finite numbers.
int AddPointLight(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  auto position = FiniteVector(args, 2);
  lua_pushinteger(L, position ? scene->AddPointLight(*position) : -1);
  return 1;
}

// Unlike the other light setters, light is not tested for null here; the index goes to
// scene->SetLightDirection, which handles an unknown place. LightArgs returns true only when slot
// 2 read as an integer, so *args.Int(2) reads that same index again.
int SetLightDirection(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto direction = FiniteVector(args, 3);
  if (LightArgs(L, args, scene, light) && direction) scene->SetLightDirection(*args.Int(2), *direction);
  return 0;
}

// A light's value read through Read, zeros for a bad place.
template <class Read>
int GetLightValue(lua_State* L, int count, Read read) {
  // A wrong class or a non-number index gives no values. An unknown place gives count zeros, so
  // the script gets as many results as for a real light: GetLightColor on a missing light yields
  // 0, 0, 0, 0. Otherwise read pushes the fields and its count is returned.
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  if (!LightArgs(L, args, scene, light)) return 0;
  if (light == nullptr) {
    for (int i = 0; i < count; ++i) lua_pushnumber(L, 0.0);
    return count;
  }
  return read(light->light);
}

// Three components of the light's direction vector.
int GetLightDirection(lua_State* L) {
  return GetLightValue(L, 3, [L](const gfx::Light& l) {
    return PushNumbers(L, {l.direction.x, l.direction.y, l.direction.z});
  });
}

// Only the light's diffuse colour is written, and GetLightColor reads that same member; no other
// light colour is reachable through these methods.
int SetLightColor(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto color = ReadColor(args, 3);
  if (LightArgs(L, args, scene, light) && light != nullptr && color) light->light.diffuse = *color;
  return 0;
}

int GetLightColor(lua_State* L) {
  return GetLightValue(L, 4, [L](const gfx::Light& l) { return PushColor(L, l.diffuse); });
}

// The position is built from x, y, z rather than assigned as a Vector3, so the light's own
// position type receives the three components.
int SetLightPos(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto position = FiniteVector(args, 3);
  if (LightArgs(L, args, scene, light) && light != nullptr && position)
    light->light.position = {position->x, position->y, position->z};
  return 0;
}

// Reads back the position SetLightPos wrote.
int GetLightPos(lua_State* L) {
  return GetLightValue(L, 3, [L](const gfx::Light& l) {
    return PushNumbers(L, {l.position.x, l.position.y, l.position.z});
  });
}

// Any finite range is stored, zero and negatives included.
int SetLightRange(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto range = Finite(args, 3);
  if (LightArgs(L, args, scene, light) && light != nullptr && range) light->light.range = *range;
  return 0;
}

int GetLightRange(lua_State* L) {
  return GetLightValue(L, 1, [L](const gfx::Light& l) { return PushNumbers(L, {l.range}); });
}

// Slots 3 to 5 map in order to attenuation0, attenuation1 and attenuation2. All three must be
// finite, or none is written.
int SetLightAttenuation(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = nullptr;
  UI::SceneLight* light = nullptr;
  auto a = FiniteVector(args, 3);
  if (LightArgs(L, args, scene, light) && light != nullptr && a) {
    light->light.attenuation0 = a->x;
    light->light.attenuation1 = a->y;
    light->light.attenuation2 = a->z;
  }
  return 0;
}

// The three attenuation factors, in the order SetLightAttenuation takes them.
int GetLightAttenuation(lua_State* L) {
  return GetLightValue(L, 3, [L](const gfx::Light& l) {
    return PushNumbers(L, {l.attenuation0, l.attenuation1, l.attenuation2});
  });
}

// The number is truncated: 0.9 deletes light 0.
int DeleteLight(lua_State* L) {
  // A wrong class or a non-number index does nothing. An unknown place is left to
  // scene->DeleteLight, and the script gets no result either way.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto index = args.Int(2);
  if (scene != nullptr && index) scene->DeleteLight(*index);
  return 0;
}

// Removes all lights through ClearLights and returns nothing.
int ClearLight(lua_State* L) {
  if (CVLRenderToScene* scene = Scene(L)) scene->ClearLights();
  return 0;
}

// ---- background ----

// Only the low 24 bits are kept.
int SetBackBufferColor(lua_State* L) {
  // A slot 2 that Bits rejects, or a wrong class, leaves the colour unchanged. Under the 24-bit
  // rule, 0x1FF0000 ends as 0xFF0000.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  auto rgb = args.Bits(2);
  if (scene != nullptr && rgb) scene->SetBackgroundColor(*rgb);
  return 0;
}

// Pushes what BackgroundColor returns as an integer, unchanged.
int GetBackBufferColor(lua_State* L) {
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  lua_pushinteger(L, static_cast<lua_Integer>(scene->BackgroundColor()));
  return 1;
}

}  // namespace
}  // namespace RenderToSceneMethods

using namespace RenderToSceneMethods;
using UI::CVLRenderToScene;
namespace gfx = platform::gfx;

// Each name scripts call is bound through Bind to its function. The shared camera templates are
// instantiated with CVLRenderToScene and kTag, so they check for this class. A name listed twice
// maps to the same function both times. The closing {nullptr, nullptr} must stay last, because
// luaL_Reg arrays are read up to a null name.
constexpr luaL_Reg kOwnRows[] = {
    {"StartRender", Bind<StartRender>},
    {"StopRender", Bind<StopRender>},
    {"AddModel", Bind<AddModel>},
    {"DeleteModel", Bind<DeleteModel>},
    {"IsModelExist", Bind<IsModelExist>},
    {"Clear", Bind<Clear>},
    {"SetModelPosition", Bind<SetModelPosition>},
    {"SetModelRotation", Bind<SetModelRotation>},
    {"SetModelDirection", Bind<SetModelDirection>},
    {"SetModelScale", Bind<SetModelScale>},
    {"SetModelLighting", Bind<SetModelLighting>},
    {"GetModelPosition", Bind<GetModelPosition>},
    {"GetModeloRot", Bind<GetModeloRot>},
    {"GetModelDirection", Bind<GetModelDirection>},
    {"GetModelMoveState", Bind<GetModelMoveState>},
    {"GetModelRotateState", Bind<GetModelRotateState>},
    {"MoveModel", Bind<MoveModel>},
    {"StopModelMove", Bind<StopModelMove>},
    {"RotateModel", Bind<RotateModel>},
    {"StopRotateModel", Bind<StopRotateModel>},
    {"PlayModelAction", Bind<PlayModelAction>},
    {"PlayModelAction", Bind<PlayModelAction>},
    {"PlayModelRandPrefixAction", Bind<PlayModelRandPrefixAction>},
    {"GetModelCurActionName", Bind<GetModelCurActionName>},
    {"GetModelActionCount", Bind<GetModelActionCount>},
    {"ClearModelLayout", Bind<ClearModelLayout>},
    {"AddModelLayout", Bind<AddModelLayout>},
    {"ChangeModelLayout", Bind<ChangeModelLayout>},
    {"RemoveModelLayout", Bind<RemoveModelLayout>},
    {"AttachModelToModel", Bind<AttachModelToModel>},
    {"DettachModelFromModel", Bind<DettachModelFromModel>},
    {"LoadAllModelLayout", Bind<LoadAllModelLayout>},
    {"SetModelVisible", Bind<SetModelVisible>},
    {"GetModelVisible", Bind<GetModelVisible>},
    {"SetModelFarDistance", Bind<SetModelFarDistance>},
    {"GetModelFarDistance", Bind<GetModelFarDistance>},
    {"SetModelReflect", Bind<SetModelReflect>},
    {"GetModelReflect", Bind<GetModelReflect>},
    {"SetCameraParam", Bind<SetCameraParam<CVLRenderToScene, kTag>>},
    {"GetCameraParam", Bind<GetCameraParam<CVLRenderToScene, kTag>>},
    {"SetCameraFieldOfView", Bind<SetCameraFieldOfView>},
    {"SetCameraFieldOfView", Bind<SetCameraFieldOfView>},
    {"GetCameraFieldOfView", Bind<GetCameraFieldOfView>},
    {"StartRotateCamera", Bind<StartRotateCamera<CVLRenderToScene, kTag>>},
    {"StopRotateCamera", Bind<StopRotateCamera<CVLRenderToScene, kTag>>},
    {"RotateCamera", Bind<RotateCamera>},
    {"ResetCamera", Bind<ResetCamera<CVLRenderToScene, kTag>>},
    {"SetLighting", Bind<SetSwitch<&CVLRenderToScene::lighting>>},
    {"SetAmbient", Bind<SetMaterialColor<&gfx::Material::ambient>>},
    {"SetDiffuse", Bind<SetMaterialColor<&gfx::Material::diffuse>>},
    {"EnableSpecular", Bind<SetSwitch<&CVLRenderToScene::specular>>},
    {"SetSpecular", Bind<SetMaterialColor<&gfx::Material::specular>>},
    {"SetSpecularPower", Bind<SetSpecularPower>},
    {"GetLighting", Bind<GetSwitch<&CVLRenderToScene::lighting>>},
    {"GetAmbient", Bind<GetMaterialColor<&gfx::Material::ambient>>},
    {"GetDiffuse", Bind<GetMaterialColor<&gfx::Material::diffuse>>},
    {"GetSpecular", Bind<GetMaterialColor<&gfx::Material::specular>>},
    {"GetSpecularEnabled", Bind<GetSwitch<&CVLRenderToScene::specular>>},
    {"GetSpecularPower", Bind<GetSpecularPower>},
    {"EnableLight", Bind<EnableLight>},
    {"IsLightEnable", Bind<IsLightEnable>},
    {"AddDirLight", Bind<AddDirLight>},
    {"AddPointLight", Bind<AddPointLight>},
    {"SetLightDirection", Bind<SetLightDirection>},
    {"GetLightDirection", Bind<GetLightDirection>},
    {"SetLightColor", Bind<SetLightColor>},
    {"GetLightColor", Bind<GetLightColor>},
    {"SetLightPos", Bind<SetLightPos>},
    {"GetLightPos", Bind<GetLightPos>},
    {"SetLightRange", Bind<SetLightRange>},
    {"GetLightRange", Bind<GetLightRange>},
    {"SetLightAttenuation", Bind<SetLightAttenuation>},
    {"GetLightAttenuation", Bind<GetLightAttenuation>},
    {"DeleteLight", Bind<DeleteLight>},
    {"ClearLight", Bind<ClearLight>},
    {"EnableModelSpecular", Bind<EnableModelSpecular>},
    {"GetModelSpecularEnable", Bind<GetModelSpecularEnable>},
    {"IsEnableHightLevelTextureFilter", Bind<GetSwitch<&CVLRenderToScene::highTextureFilter>>},
    {"EnableHightLevelTextureFilter", Bind<SetSwitch<&CVLRenderToScene::highTextureFilter>>},
    {"SetBackBufferColor", Bind<SetBackBufferColor>},
    {"GetBackBufferColor", Bind<GetBackBufferColor>},
    {nullptr, nullptr},
};

// WithFrameRows joins the frame rows for kTag with this table in a constexpr evaluation. kAllRows
// is a namespace-scope constant, so the pointer taken from it below stays valid for the program's
// life.
constexpr auto kAllRows = FrameMethods::WithFrameRows<kTag>(kOwnRows);
// The exported entry point: the first row of the combined table.
const luaL_Reg* const kRenderToSceneMethods = kAllRows.data();

}  // namespace VL3D
