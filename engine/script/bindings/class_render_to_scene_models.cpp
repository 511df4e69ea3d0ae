// Render-to-scene methods on the scene's named models. Each checks the
// class, reads the name and its arguments, finds the model and acts: true
// when done, false for a bad argument or an unknown name (a wrong class
// gives no value).
#include "engine/script/bindings/class_render_to_scene.h"

namespace VL3D::RenderToSceneMethods {

using UI::CVLUIModel;

namespace {

// The model named in slot 2, or null.
CVLUIModel* Named(CVLRenderToScene& scene, const ScriptArgs& args) {
  // FindModel receives whatever CString read from slot 2. A null result means no model, which each
  // caller turns into false, nil, 0 or -1.
  return scene.FindModel(args.CString(2));
}

// Pushes x, y, z and reports three results.
int PushVector(lua_State* L, const Vector3& v) {
  return PushNumbers(L, {v.x, v.y, v.z});
}

// A true boolean from slot i.
template <class Apply>
int SetFlag(lua_State* L, Apply apply) {
  // Slot 3 must be a boolean, and false is applied just as true is. A non-boolean or an unknown
  // name answers false before apply runs, so the model is left unchanged.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto on = args.Boolean(3);
  if (model == nullptr || !on) return ReturnBoolean(L, false);
  apply(*model, *on);
  return ReturnBoolean(L, true);
}

template <class Read>
int GetFlag(lua_State* L, Read read) {
  // An unknown name answers false, the same as a found model whose flag is false. IsModelExist
  // uses this by reading true for any found model.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  return ReturnBoolean(L, model != nullptr && read(*model));
}

// A model operation with nothing but the name.
template <class Apply>
int OnModel(lua_State* L, Apply apply) {
  // Returns whatever apply returns. Every lambda passed here in this file returns true, so the
  // result is false only for an unknown name.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr) return ReturnBoolean(L, false);
  return ReturnBoolean(L, apply(*model));
}

// A layout id and an optional texture (the resource's default without).
template <class Apply>
int OnLayout(lua_State* L, Apply apply) {
  // Slot 3 must be an integer id. Slot 4 may be absent, which passes a null texture on; if present
  // it must be a string, or the call fails. apply's outcome is not reported, so the answer is true
  // once the arguments pass.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto id = args.Int(3);
  const char* texture = args.CString(4);
  if (model == nullptr || !id || (args.Has(4) && texture == nullptr)) return ReturnBoolean(L, false);
  apply(*model, *id, texture);
  return ReturnBoolean(L, true);
}

}  // namespace

// name, file, x, y, z, [ax, ay, az], [loadAll]
int AddModel(lua_State* L) {
  // Slots run name 2, file 3, position 4 to 6, so at least six values including the control are
  // needed. Angles are read only with nine or more values; if one is not finite they stay
  // default-constructed instead of failing the call. loadAll stays true unless slot 10 is a
  // boolean: ten values ending in false add the model without loading all.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  const char* name = args.CString(2);
  const char* file = args.CString(3);
  auto position = FiniteVector(args, 4);
  if (args.Count() < 6 || name == nullptr || file == nullptr || !position) return ReturnBoolean(L, false);
  Vector3 angles;
  if (args.Count() >= 9) {
    if (auto read = FiniteVector(args, 7)) angles = *read;
  }
  bool loadAll = true;
  if (args.Count() >= 10) {
    if (auto flag = args.Boolean(10)) loadAll = *flag;
  }
  return ReturnBoolean(L, scene->AddModel(name, file, *position, angles, loadAll));
}

// The name goes to scene->DeleteModel as read, and that call's answer is returned.
int DeleteModel(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  return ReturnBoolean(L, scene->DeleteModel(args.CString(2)));
}

// A found model gives true and an unknown name false, through GetFlag.
int IsModelExist(lua_State* L) {
  return GetFlag(L, [](CVLUIModel&) { return true; });
}

// Unlike the other model methods, returns no value even for the right class.
int Clear(lua_State* L) {
  if (CVLRenderToScene* scene = Scene(L)) scene->ClearModels();
  return 0;
}

namespace {
// Three numbers after the name, then the model's own update.
template <void (*Apply)(CVLUIModel&, const Vector3&)>
int SetModelVector(lua_State* L) {
  // Apply is a function pointer fixed at compile time, one per setter below. UpdateTransform runs
  // after it, so Place, Turn and Scale only store their value and the transform is refreshed once
  // here.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto v = FiniteVector(args, 3);
  if (model == nullptr || !v) return ReturnBoolean(L, false);
  Apply(*model, *v);
  model->UpdateTransform();
  return ReturnBoolean(L, true);
}
}  // namespace

namespace {
void Place(CVLUIModel& model, const Vector3& v) {
  model.SetPosition(v);
}
// The vector's x, y, z become SetRotation's three separate arguments, in that order.
void Turn(CVLUIModel& model, const Vector3& v) {
  model.SetRotation(v.x, v.y, v.z);
}
void Scale(CVLUIModel& model, const Vector3& v) {
  model.SetScale(v);
}
}  // namespace

// Each public setter picks its helper; the script passes name, x, y, z.
int SetModelPosition(lua_State* L) {
  return SetModelVector<Place>(L);
}
int SetModelRotation(lua_State* L) {
  return SetModelVector<Turn>(L);
}
int SetModelScale(lua_State* L) {
  return SetModelVector<Scale>(L);
}

// name, x, y, z, x2, y2, z2: the second three must be numbers, unused.
int SetModelDirection(lua_State* L) {
  // Eight values are needed: control, name, three direction numbers and three more. Slots 6 to 8
  // go through Number, not Finite, so they only need to be numbers, and their values are dropped.
  // The name is not checked here; scene->SetModelDirection gets it as read, and its answer is
  // returned.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  auto direction = FiniteVector(args, 3);
  if (args.Count() < 8 || !direction || !args.Number(6) || !args.Number(7) || !args.Number(8))
    return ReturnBoolean(L, false);
  return ReturnBoolean(L, scene->SetModelDirection(args.CString(2), *direction));
}

int SetModelLighting(lua_State* L) {
  return SetFlag(L, [](CVLUIModel& m, bool on) { m.lit = on; });
}

namespace {
template <Vector3 (*Read)(const CVLUIModel&)>
int GetModelVector(lua_State* L) {
  // Gives one false for an unknown name, otherwise three numbers, so a script tells the two apart
  // by the first result's type.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr) return ReturnBoolean(L, false);
  return PushVector(L, Read(*model));
}
}  // namespace
namespace {
Vector3 PositionOf(const CVLUIModel& m) {
  return m.Position();
}
// The angles as RotationAngles reports them; GetModeloRot returns these.
Vector3 AnglesOf(const CVLUIModel& m) {
  return m.RotationAngles();
}
}  // namespace
int GetModelPosition(lua_State* L) {
  return GetModelVector<PositionOf>(L);
}
int GetModeloRot(lua_State* L) {
  return GetModelVector<AnglesOf>(L);
}

// The facing, then the second axis of the model's frame.
int GetModelDirection(lua_State* L) {
  // Six numbers: Facing's x, y, z, then Right's. An unknown name gives a single false.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr) return ReturnBoolean(L, false);
  const Vector3 f = model->Facing(), r = model->Right();
  return PushNumbers(L, {f.x, f.y, f.z, r.x, r.y, r.z});
}

// The time left of the move.
int GetModelMoveState(lua_State* L) {
  // False both for an unknown name and for a model that is not moving; a number means a move is
  // under way.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr || !model->IsMoving()) return ReturnBoolean(L, false);
  lua_pushnumber(L, model->MoveTimeLeft());
  return 1;
}

// The turn's rates (radians per second about x, y, z).
int GetModelRotateState(lua_State* L) {
  // False for an unknown name or a model not turning; otherwise three numbers from TurnRates.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr || !model->IsTurning()) return ReturnBoolean(L, false);
  return PushVector(L, model->TurnRates());
}

// Slot 3 is the distance and slot 4 the time, each finite with any sign. StartMove's answer is
// returned, so it can still refuse them.
int MoveModel(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto distance = Finite(args, 3);
  auto time = Finite(args, 4);
  if (model == nullptr || !distance || !time) return ReturnBoolean(L, false);
  return ReturnBoolean(L, model->StartMove(*distance, *time));
}

// Stops the move and answers true for any found model.
int StopModelMove(lua_State* L) {
  return OnModel(L, [](CVLUIModel& m) {
    m.StopMove();
    return true;
  });
}

// Slots 3 to 5 are the angles and slot 6 the time. The angles go as separate arguments, and
// StartTurn's answer is returned.
int RotateModel(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto angles = FiniteVector(args, 3);
  auto time = Finite(args, 6);
  if (model == nullptr || !angles || !time) return ReturnBoolean(L, false);
  return ReturnBoolean(L, model->StartTurn(angles->x, angles->y, angles->z, *time));
}

int StopRotateModel(lua_State* L) {
  return OnModel(L, [](CVLUIModel& m) {
    m.StopTurn();
    return true;
  });
}

// name, action (an index, or a name played with cross-fade and kept until
// the model is built), [loop, default true].
int PlayModelAction(lua_State* L) {
  // Slot 4, when given, must be a boolean or the call fails; without it the action loops. The kind
  // is chosen by lua_type, so the string "2" plays as a name, not index 2, and a nil or table in
  // slot 3 answers false. Both paths pass loop as 1 or 0 and a final 1.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (args.Count() < 3 || model == nullptr) return ReturnBoolean(L, false);
  bool loop = true;
  if (args.Has(4)) {
    auto flag = args.Boolean(4);
    if (!flag) return ReturnBoolean(L, false);
    loop = *flag;
  }
  const int kind = lua_type(L, 3);
  if (kind == LUA_TNUMBER) {
    auto index = args.Int(3);
    if (!index) return ReturnBoolean(L, false);
    model->PlayActionByIndex(loop ? 1 : 0, *index, 1);
    return ReturnBoolean(L, true);
  }
  if (kind != LUA_TSTRING) return ReturnBoolean(L, false);
  model->PlayActionByName(args.CString(3), loop ? 1 : 0, 1);
  return ReturnBoolean(L, true);
}

// Slot 3 is the prefix string. Slots 4 and 5 count only together, as an integer and a finite
// number; otherwise -1 and 0.5 apply. Succeeded turns the model's result into the returned
// boolean.
int PlayModelRandPrefixAction(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto action = ReadPrefixAction(args, 3);
  if (model == nullptr || !action) return ReturnBoolean(L, false);
  return ReturnBoolean(
      L, Succeeded(model->PlayRandomPrefixAction(action->prefix, action->number, action->crossFade)));
}

// nil covers three cases: unknown name, no resource, and an empty action name. Only a non-empty
// name comes back as a string.
int GetModelCurActionName(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr || model->Resource() == nullptr || model->ActionName().empty()) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushstring(L, model->ActionName().c_str());
  return 1;
}

// EnsureReady must succeed before Resource() is read. The count is the size of the resource's
// sequences, and 0 stands for both an unknown name and a model that could not be made ready.
int GetModelActionCount(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  const bool built = model != nullptr && model->EnsureReady();
  lua_pushinteger(L, built ? static_cast<lua_Integer>(model->Resource()->Records().sequences.size()) : 0);
  return 1;
}

// Clears all layouts and answers true for any found model.
int ClearModelLayout(lua_State* L) {
  return OnModel(L, [](CVLUIModel& m) {
    m.ClearLayouts();
    return true;
  });
}

// The texture, the id and a fixed 1 go to AddLayout; the texture may be null, as OnLayout allows.
int AddModelLayout(lua_State* L) {
  return OnLayout(L, [](CVLUIModel& m, int32_t id, const char* texture) { m.AddLayout(texture, id, 1); });
}

// Takes the same arguments as AddModelLayout and passes them to ChangeLayout.
int ChangeModelLayout(lua_State* L) {
  return OnLayout(L, [](CVLUIModel& m, int32_t id, const char* texture) { m.ChangeLayout(texture, id, 1); });
}

// Needs only the name and an integer id; unlike the add and change rows, there is no texture slot.
int RemoveModelLayout(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  auto id = args.Int(3);
  if (model == nullptr || !id) return ReturnBoolean(L, false);
  model->RemoveLayout(*id);
  return ReturnBoolean(L, true);
}

// name, parent point, child point, model file, [flag, default true].
int AttachModelToModel(lua_State* L) {
  // Slots are name 2, parent point 3, child point 4 and file 5, all strings. Slot 6 is optional
  // but must be a boolean when present. A non-zero result from AttachModel means true.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  const char* parentPoint = args.CString(3);
  const char* childPoint = args.CString(4);
  const char* file = args.CString(5);
  if (model == nullptr || parentPoint == nullptr || childPoint == nullptr || file == nullptr)
    return ReturnBoolean(L, false);
  bool flag = true;
  if (args.Has(6)) {
    auto read = args.Boolean(6);
    if (!read) return ReturnBoolean(L, false);
    flag = *read;
  }
  return ReturnBoolean(L, model->AttachModel(parentPoint, childPoint, file, flag ? 1 : 0) != 0);
}

// Slot 3 names the point to detach; a non-zero result from DetachModel means true.
int DettachModelFromModel(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  const char* point = args.CString(3);
  if (model == nullptr || point == nullptr) return ReturnBoolean(L, false);
  return ReturnBoolean(L, model->DetachModel(point) != 0);
}

// Loads all layouts and answers true for any found model.
int LoadAllModelLayout(lua_State* L) {
  return OnModel(L, [](CVLUIModel& m) {
    m.LoadAllLayouts();
    return true;
  });
}

// Writes the model's visible field, which GetModelVisible reads back.
int SetModelVisible(lua_State* L) {
  return SetFlag(L, [](CVLUIModel& m, bool on) { m.visible = on; });
}

int GetModelVisible(lua_State* L) {
  return GetFlag(L, [](CVLUIModel& m) { return m.visible; });
}

// A number, or a boolean for none (-1).
int SetModelFarDistance(lua_State* L) {
  // The boolean test comes first and checks only that slot 3 is a boolean, so false also sets -1,
  // as in SetModelFarDistance(self, "m", false). Otherwise any finite number, negatives included,
  // is stored; anything else answers false.
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  if (model == nullptr) return ReturnBoolean(L, false);
  if (args.Boolean(3)) {
    model->farDistance = -1.0f;
  } else if (auto distance = Finite(args, 3)) {
    model->farDistance = *distance;
  } else {
    return ReturnBoolean(L, false);
  }
  return ReturnBoolean(L, true);
}

// An unknown name reads -1, the same value a boolean sets, so it cannot be told apart from a model
// with no distance.
int GetModelFarDistance(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToScene* scene = Scene(L);
  if (scene == nullptr) return 0;
  CVLUIModel* model = Named(*scene, args);
  lua_pushnumber(L, model != nullptr ? model->farDistance : -1.0);
  return 1;
}

// Unlike visible and lit, reflection goes through SetReflect and Reflect rather than a field.
int SetModelReflect(lua_State* L) {
  return SetFlag(L, [](CVLUIModel& m, bool on) { m.SetReflect(on); });
}

int GetModelReflect(lua_State* L) {
  return GetFlag(L, [](CVLUIModel& m) { return m.Reflect(); });
}

// Writes the model's own specular field, separate from the scene-wide switch that EnableSpecular
// sets.
int EnableModelSpecular(lua_State* L) {
  return SetFlag(L, [](CVLUIModel& m, bool on) { m.specular = on; });
}

int GetModelSpecularEnable(lua_State* L) {
  return GetFlag(L, [](CVLUIModel& m) { return m.specular; });
}

}  // namespace VL3D::RenderToSceneMethods
