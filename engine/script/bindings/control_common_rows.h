// The functions behind the common control methods, split by what they reach
// (control_common_*.cpp); control_common.cpp lists them in table order.
#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>

#include "engine/script/bindings/args.h"

namespace VL3D::UI {
class CVLWnd;
}

namespace VL3D::CommonMethods {

// A visual-state word in slot i: "hover", "pressed", "disabled" (any case);
// anything else, or nothing, is the normal state.
int32_t StateWord(const ScriptArgs& args, int i);

// Pixel values from scripts (offsets, sizes, margins, source rectangles,
// effect offsets) are held to +-2^20, far beyond any screen or image, so the
// window's sums of them stay inside 32 bits.
inline constexpr int32_t kMaxScriptPixels = 1 << 20;
inline int32_t Pixels(int32_t value) {
  return value < -kMaxScriptPixels ? -kMaxScriptPixels : value > kMaxScriptPixels ? kMaxScriptPixels : value;
}

// Pushes the global named name (a published control's object), or nil for
// an empty name.
void PushGlobalControl(lua_State* L, const char* name);

// Text, identity and handlers.
int SetText(lua_State* L);
int SetTag(lua_State* L);
int SetCursorType(lua_State* L);
int SetStyle(lua_State* L);
int SetTextAlign(lua_State* L);
int SetTextHMargin(lua_State* L);
int SetTextVMargin(lua_State* L);
int SetEventHandler(lua_State* L);
int GetControlType(lua_State* L);
int GetText(lua_State* L);
int GetName(lua_State* L);
int GetParent(lua_State* L);
int GetTag(lua_State* L);
int EnableTimer(lua_State* L);
int DisableTimer(lua_State* L);

// Geometry and placement.
int SetOffset(lua_State* L);
int SetX(lua_State* L);
int SetY(lua_State* L);
int SetRelative(lua_State* L);
int SetSize(lua_State* L);
int SetWidth(lua_State* L);
int SetHeight(lua_State* L);
int GetX(lua_State* L);
int GetY(lua_State* L);
int GetRelative(lua_State* L);
int GetAbsLeft(lua_State* L);
int GetAbsTop(lua_State* L);
int GetAbsRight(lua_State* L);
int GetAbsBottom(lua_State* L);
int GetWidth(lua_State* L);
int GetHeight(lua_State* L);

// Visibility, state, fading, focus and child order.
int SetVisible(lua_State* L);
int SetEnable(lua_State* L);
int SetFocus(lua_State* L);
int SetAutoFocus(lua_State* L);
int SetFade(lua_State* L);
int GetFade(lua_State* L);
int SetAlpha(lua_State* L);
int GetVisible(lua_State* L);
int GetEnable(lua_State* L);
int IsFocus(lua_State* L);
int Free(lua_State* L);
int PlaceOnTop(lua_State* L);
int TopMost(lua_State* L);
int EnableKeybordInput(lua_State* L);
int IsEnableKeybordInput(lua_State* L);
int SetHoverWheel(lua_State* L);

// Image layers (Background: true for the BG rows, false for the FG rows).
template <bool Background>
int SetLayer(lua_State* L);
template <bool Background>
int SetLayerStyle(lua_State* L);
template <bool Background>
int SetLayerSrcRect(lua_State* L);
template <bool Background>
int SetLayerPosition(lua_State* L);
template <bool Background>
int SetLayerAlign(lua_State* L);
template <bool Background>
int SetLayerColor(lua_State* L);
template <bool Background>
int SetLayerAlpha(lua_State* L);
template <bool Background>
int SetLayerStepState(lua_State* L);
template <bool Background>
int GetLayerStepState(lua_State* L);
template <bool Background>
int SetLayerStep(lua_State* L);
template <bool Background>
int GetLayerState(lua_State* L);
template <bool Background>
int GetLayerSize(lua_State* L);

// Fonts.
int SetFontStyle(lua_State* L);
int SetFont(lua_State* L);
int GetFont(lua_State* L);
int SetFontColor(lua_State* L);
int SetFontBold(lua_State* L);
int SetFontItalic(lua_State* L);
int SetFontSize(lua_State* L);
int SetFontEffect(lua_State* L);

}  // namespace VL3D::CommonMethods
