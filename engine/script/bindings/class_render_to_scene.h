// The render-to-scene methods: the rows on named models live in
// class_render_to_scene_models.cpp, the camera, lights, material and scene
// rows and the table in class_render_to_scene.cpp.
#pragma once
#include "engine/script/bindings/class_render_rows.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::RenderToSceneMethods {

using namespace RenderMethods;
using UI::CVLRenderToScene;
// This is the tag that Self receives through Scene and through the camera template arguments in
// the table, and that WithFrameRows receives. It is how the shared rows check for this class.
inline constexpr uint32_t kTag = UI::kTagRenderToScene;

// Returns null when slot 1 is not a control with kTag. Every render-to-scene method then returns
// no values, which is how a wrong class differs from a false result.
inline CVLRenderToScene* Scene(lua_State* L) {
  return Self<CVLRenderToScene, kTag>(L);
}

// Model rows.
int AddModel(lua_State* L);
// Except for Clear, each of these takes the control in slot 1 and reads a model name from slot 2.
int DeleteModel(lua_State* L);
int IsModelExist(lua_State* L);
int Clear(lua_State* L);
int SetModelVector(lua_State* L);
int SetModelPosition(lua_State* L);
int SetModelRotation(lua_State* L);
int SetModelScale(lua_State* L);
int SetModelDirection(lua_State* L);
int SetModelLighting(lua_State* L);
int GetModelVector(lua_State* L);
int GetModelPosition(lua_State* L);
int GetModeloRot(lua_State* L);
int GetModelDirection(lua_State* L);
int GetModelMoveState(lua_State* L);
int GetModelRotateState(lua_State* L);
int MoveModel(lua_State* L);
int StopModelMove(lua_State* L);
int RotateModel(lua_State* L);
int StopRotateModel(lua_State* L);
int PlayModelAction(lua_State* L);
int PlayModelRandPrefixAction(lua_State* L);
int GetModelCurActionName(lua_State* L);
int GetModelActionCount(lua_State* L);
int ClearModelLayout(lua_State* L);
int AddModelLayout(lua_State* L);
int ChangeModelLayout(lua_State* L);
int RemoveModelLayout(lua_State* L);
int AttachModelToModel(lua_State* L);
int DettachModelFromModel(lua_State* L);
int LoadAllModelLayout(lua_State* L);
int SetModelVisible(lua_State* L);
int GetModelVisible(lua_State* L);
int SetModelFarDistance(lua_State* L);
int GetModelFarDistance(lua_State* L);
int SetModelReflect(lua_State* L);
int GetModelReflect(lua_State* L);
int EnableModelSpecular(lua_State* L);
int GetModelSpecularEnable(lua_State* L);

}  // namespace VL3D::RenderToSceneMethods
