// Common control methods: visibility, enabling, focus, fading, alpha,
// freeing and the order among the parent's children.
#include <cmath>

#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/script_colors.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/window/window.h"

namespace VL3D::CommonMethods {

int SetVisible(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto show = args.Boolean(2);
  if (window == nullptr || !show) return 0;
  window->SetVisible(*show);
  return 0;
}

int SetEnable(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto enable = args.Boolean(2);
  if (window == nullptr || !enable) return 0;
  window->SetEnabled(*enable);
  window->SetVisualState(*enable ? UI::kStateNormal : UI::kStateDisabled);
  return 0;
}

int SetFocus(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto focus = args.Boolean(2);
  if (window == nullptr || !focus || window->Parent() == nullptr) return 0;
  window->Parent()->SetFocusChild(window, *focus);
  return 0;
}

int SetAutoFocus(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto on = args.Boolean(2);
  if (window == nullptr || !on) return 0;
  window->SetAutoFocus(*on);
  return 0;
}

int SetFade(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  // A missing, non-numeric or non-finite time leaves its time as it is.
  auto time = [&args](int i) {
    std::optional<double> value = args.Number(i);
    return value && std::isfinite(*value) ? static_cast<float>(*value) : -1.0f;
  };
  window->SetFade(time(2), time(3));
  return 0;
}

int GetFade(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  lua_pushnumber(L, window->FadeInTime());
  lua_pushnumber(L, window->FadeOutTime());
  return 2;
}

int SetAlpha(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto alpha = args.Number(2);
  if (window == nullptr || !alpha) return 0;
  // Clamped like every alpha from a script, so no NaN or out-of-range value
  // reaches the fade.
  float value = *alpha >= 0.00001 ? static_cast<float>(std::fmin(*alpha, 1.0)) : 0.0f;
  window->SetTargetAlpha(value);
  if (window->Fade() == UI::kFadeSteady) window->SetAlpha(value);
  return 0;
}

int GetVisible(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, window->IsVisible());
}

int GetEnable(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, window->IsEnabled());
}

int IsFocus(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, window->IsFocus());
}

int Free(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || window->Parent() == nullptr) return 0;
  // The frame defers the destruction while a handler of this window runs.
  window->Parent()->FreeChild(window);
  return 0;
}

int PlaceOnTop(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  if (!args.IsTable(2)) return ReturnBoolean(L, false);
  UI::CVLWnd* other = CheckControl(L, 2);
  if (other == nullptr || window->Parent() == nullptr || other->Parent() != window->Parent()) return 0;
  window->Parent()->PlaceChildAbove(window, other);
  return 0;
}

int TopMost(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  if (window->Parent() == nullptr) return ReturnBoolean(L, false);
  window->Parent()->BringChildToTop(window);
  return ReturnBoolean(L, true);
}

int EnableKeybordInput(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  auto on = args.Boolean(2);
  if (!on) return ReturnBoolean(L, false);
  window->SetTakesKeyboard(*on);
  return ReturnBoolean(L, true);
}

// A list or view scrolls by the wheel while the pointer rests on it, and the
// keys stay with the field or the scene that has them.
int SetHoverWheel(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  auto on = args.Boolean(2);
  if (!on) return ReturnBoolean(L, false);
  window->SetTakesHoverWheel(*on);
  return ReturnBoolean(L, true);
}

int IsEnableKeybordInput(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, window->TakesKeyboard());
}

}  // namespace VL3D::CommonMethods
