// CreateUIControl, ActiveToolTip and InactiveToolTip.
#include <cstring>
#include <string>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/control_words.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

// The same three classes as the container words accepted by IsCreatableClass.
bool IsContainer(const UI::CVLWnd& window) {
  uint32_t tag = window.ClassTag();
  return tag == UI::kTagFrame || tag == UI::kTagRenderToScene || tag == UI::kTagScrollFrame;
}

// Argument i as a coordinate: a number (pixels) or a layout coordinate text.
std::optional<LayoutCoordinate> Coordinate(const ScriptArgs& args, int i) {
  // A number argument is taken as plain pixels; any other argument must be text for
  // ParseLayoutCoordinate, which is where percent values come from.
  if (!args.Has(i)) return std::nullopt;
  if (lua_type(args.L(), i) == LUA_TNUMBER) {
    auto value = args.Int(i);
    if (!value) return std::nullopt;
    return LayoutCoordinate{*value, false};
  }
  auto text = args.String(i);
  if (!text) return std::nullopt;
  return ParseLayoutCoordinate(*text);
}

// Pops the value it pushed, so the stack is left as it was found.
bool GlobalExists(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  bool exists = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return exists;
}

// A missing or unknown word keeps the fallback, because ParseAlignWord returns 0 for words it does
// not know.
uint32_t AlignArgument(const ScriptArgs& args, int i, uint32_t fallback) {
  auto word = args.String(i);
  if (!word) return fallback;
  uint32_t value = ParseAlignWord(*word);
  return value != 0 ? value : fallback;
}

// Clears the tool-tip's text and fades it out, or hides it at once.
void RetireToolTip(UI::CVLWnd& tip) {
  tip.SetTextA("", true);
  tip.SetVisible(false);
}

}  // namespace

// At least 8 arguments are required. Checks run in order: the parent must resolve through the
// windowOf hook and be a container, the name must pass IsControlName and not already be a global,
// and the class must be creatable under the parent's name. Any failure returns no value.
int ScriptCreateUIControl(lua_State* L) {
  ScriptArgs args(L);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  if (args.Count() < 8 || manager == nullptr) return 0;
  const ScriptControlHooks& hooks = manager->ControlHooks();
  UI::CVLWnd* parent = hooks.windowOf ? hooks.windowOf(L, 1) : nullptr;
  auto classWord = args.String(2);
  auto name = args.String(3);
  if (parent == nullptr || !IsContainer(*parent) || !classWord || !name) return 0;
  if (!IsControlName(*name) || GlobalExists(L, args.CString(3))) return 0;
  if (!IsCreatableClass(*classWord, parent->Name())) return 0;
  auto x = Coordinate(args, 5);
  auto y = Coordinate(args, 6);
  auto width = Coordinate(args, 7);
  auto height = Coordinate(args, 8);
  if (!x || !y || !width || !height) return 0;

  ControlSpec spec;
  spec.parent = parent;
  spec.classWord = args.CString(2);
  spec.name = args.CString(3);
  // The style is taken only when slot 4 is really a string; anything else gives a null style.
  spec.style = lua_type(L, 4) == LUA_TSTRING ? lua_tostring(L, 4) : nullptr;
  spec.x = x->value;
  spec.xPercent = x->percent;
  spec.y = y->value;
  spec.yPercent = y->percent;
  spec.width = width->value;
  spec.widthPercent = width->percent;
  spec.height = height->value;
  spec.heightPercent = height->percent;
  // Enabled and visible default to false when missing; the align defaults are the values the spec
  // starts with.
  spec.enabled = args.Boolean(9).value_or(false);
  spec.visible = args.Boolean(10).value_or(false);
  spec.horizontalAlign = AlignArgument(args, 11, spec.horizontalAlign);
  spec.verticalAlign = AlignArgument(args, 12, spec.verticalAlign);
  // One result is returned only when the create hook exists and reports success.
  if (!hooks.create || !hooks.create(L, spec)) return 0;
  return 1;
}

// The tip must be one of the manager's tool-tip windows, matched by exact, case-sensitive name.
// Slot 7 is optional and sets the display time, 0 when it is absent; a slot 7 that is present but
// not a number aborts the call.
int ScriptActiveToolTip(lua_State* L) {
  ScriptArgs args(L);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  const char* name = args.CString(1);
  const char* text = args.CString(2);
  auto x = args.Int(3);
  auto y = args.Int(4);
  auto width = args.Int(5);
  auto height = args.Int(6);
  if (args.Count() < 6 || manager == nullptr || name == nullptr || text == nullptr || !x || !y || !width ||
      !height) {
    return 0;
  }
  float displayTime = 0.0f;
  if (args.Has(7)) {
    auto time = args.Number(7);
    if (!time) return 0;
    displayTime = static_cast<float>(*time);
  }
  UI::CVLWnd* frame = nullptr;
  const PtrArray& tips = manager->ToolTips();
  for (int32_t i = 0; i < tips.count && frame == nullptr; ++i) {
    auto* tip = tips.At<UI::CVLWnd>(i);
    if (std::strcmp(tip->Name(), name) == 0) frame = tip;
  }
  if (frame == nullptr) return 0;
  // Handlers raised on the way may free the frame: it is checked after each.
  UI::CVLUiHost& host = manager->UiHost();
  // The reference is taken before the old tip is retired, because retiring can run handlers that
  // free this frame.
  UI::WindowRef ref = host.Ref(frame);
  if (UI::CVLWnd* active = manager->ActiveToolTip()) RetireToolTip(*active);
  if (!host.IsLive(ref)) return 0;
  // Slots 8 and 9 each go through SetAlign; a present value that is not a string sets 0.
  if (args.Has(8)) frame->SetAlign(args.String(8) ? ParseAlignWord(*args.String(8)) : 0);
  if (args.Has(9)) frame->SetAlign(args.String(9) ? ParseAlignWord(*args.String(9)) : 0);
  frame->SetOffset(*x, *y);
  frame->UpdateLayout();
  // A zero width or height keeps the frame's current size; only the offset changes.
  if (*width != 0 && *height != 0) {
    frame->SetSize(*width, *height, false, false);
    frame->UpdateLayout();
  }
  frame->SetTextA(text, true);
  if (!host.IsLive(ref)) return 0;
  frame->SetVisible(true);
  if (!host.IsLive(ref)) return 0;
  manager->ActivateToolTip(frame, displayTime);
  return 0;
}

// Retires only when the named tip is the active one; any other name is ignored.
int ScriptInactiveToolTip(lua_State* L) {
  ScriptArgs args(L);
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  const char* name = args.CString(1);
  if (manager == nullptr || name == nullptr) return 0;
  UI::CVLWnd* active = manager->ActiveToolTip();
  if (active != nullptr && std::strcmp(active->Name(), name) == 0) RetireToolTip(*active);
  return 0;
}

}  // namespace VL3D
