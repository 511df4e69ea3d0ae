// Render-to-texture methods: the preview's model, its layouts and actions,
// its camera, and starting and stopping the rendering.
#include "engine/script/bindings/class_render_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using namespace RenderMethods;
using UI::CVLRenderToTexture;
// Passed to Self and to every camera template in the table below, so argument 1 is always checked
// against the render-to-texture tag.
constexpr uint32_t kTag = UI::kTagRenderToTexture;

// Argument 1 as the preview, or null when the check fails; every method here then returns no
// values to Lua.
CVLRenderToTexture* Preview(lua_State* L) {
  return Self<CVLRenderToTexture, kTag>(L);
}

int StartRenderModel(lua_State* L) {
  if (CVLRenderToTexture* preview = Preview(L)) preview->StartRenderModel();
  return 0;
}

int StopRenderModel(lua_State* L) {
  if (CVLRenderToTexture* preview = Preview(L)) preview->StopRenderModel();
  return 0;
}

// loadAll (default true) also makes the load asynchronous.
int SetModel(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToTexture* preview = Preview(L);
  const char* file = args.CString(2);
  // A missing or non-string path drops the whole call, even when a valid loadAll follows.
  if (preview == nullptr || file == nullptr) return 0;
  bool loadAll = true;
  if (args.Has(3)) {
    auto flag = args.Boolean(3);
    // A third argument that is present but not a boolean refuses the call instead of falling back
    // to the default of true.
    if (!flag) return 0;
    loadAll = *flag;
  }
  preview->SetModel(file, loadAll);
  return 0;
}

int ClearLayout(lua_State* L) {
  CVLRenderToTexture* preview = Preview(L);
  // Model() can return null; the layouts are then left alone and nothing is returned.
  if (preview != nullptr && preview->Model() != nullptr) preview->Model()->ClearLayouts();
  return 0;
}

int LoadAllLayout(lua_State* L) {
  CVLRenderToTexture* preview = Preview(L);
  if (preview != nullptr && preview->Model() != nullptr) preview->Model()->LoadAllLayouts();
  return 0;
}

// The texture, or the resource's default without one.
int AddLayout(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToTexture* preview = Preview(L);
  auto id = args.Int(2);
  // The layout id is required: a missing id or a missing model gives no call at all.
  if (preview == nullptr || !id || preview->Model() == nullptr) return 0;
  const char* texture = args.CString(3);
  // A third argument that is given but is not a string is refused; when it is absent, texture
  // stays null and is passed on as is.
  if (args.Has(3) && texture == nullptr) return 0;
  preview->Model()->AddLayout(texture, *id, 1);
  return 0;
}

int GetActionCount(lua_State* L) {
  CVLRenderToTexture* preview = Preview(L);
  if (preview == nullptr) return 0;
  lua_pushinteger(L, preview->GetActionCount());
  return 1;
}

// An index, or the name of an action played looping.
int PlayAction(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToTexture* preview = Preview(L);
  if (preview == nullptr || !args.Has(2)) return 0;
  // The branch follows the Lua type of argument 2, so "3" plays the action named "3", not index 3;
  // booleans, tables and other types are ignored without a result.
  if (lua_type(L, 2) == LUA_TNUMBER) {
    if (auto index = args.Int(2)) preview->PlayAction(*index);
  } else if (lua_type(L, 2) == LUA_TSTRING) {
    preview->PlayActionByName(args.CString(2));
  }
  return 0;
}

int PlayRandPrefixAction(lua_State* L) {
  ScriptArgs args(L);
  CVLRenderToTexture* preview = Preview(L);
  if (preview == nullptr) return 0;
  // ReadPrefixAction reads the prefix, the number and the cross-fade from argument 2 on. Bad
  // arguments return false to Lua, while a failed self check returns no values at all.
  auto action = ReadPrefixAction(args, 2);
  if (!action) return ReturnBoolean(L, false);
  return ReturnBoolean(L, preview->PlayRandomPrefixAction(action->prefix, action->number, action->crossFade));
}

}  // namespace

// Each row maps a Lua method name to a bound function. The camera rows reuse the shared templates
// instantiated for this class and tag, and the null pair ends the table as luaL_Reg lists require.
const luaL_Reg kRenderToTextureMethods[] = {
    {"StartRenderModel", Bind<StartRenderModel>},
    {"StopRenderModel", Bind<StopRenderModel>},
    {"SetModel", Bind<SetModel>},
    {"ClearLayout", Bind<ClearLayout>},
    {"LoadAllLayout", Bind<LoadAllLayout>},
    {"AddLayout", Bind<AddLayout>},
    {"GetActionCount", Bind<GetActionCount>},
    {"PlayAction", Bind<PlayAction>},
    {"PlayRandPrefixAction", Bind<PlayRandPrefixAction>},
    {"SetCameraParam", Bind<SetCameraParam<CVLRenderToTexture, kTag>>},
    {"GetCameraParam", Bind<GetCameraParam<CVLRenderToTexture, kTag>>},
    {"StartRotateCamera", Bind<StartRotateCamera<CVLRenderToTexture, kTag>>},
    {"StopRotateCamera", Bind<StopRotateCamera<CVLRenderToTexture, kTag>>},
    {"ResetCamera", Bind<ResetCamera<CVLRenderToTexture, kTag>>},
    {nullptr, nullptr},
};

}  // namespace VL3D
