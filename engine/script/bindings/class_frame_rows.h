// The frame methods that the frame, the scroll frame and the render-to-scene
// view each carry behind their own class tag: opening and closing, moving,
// the children and creating controls in the frame. Each row is a function
// template over the tag, so every copy checks its own class.
#pragma once
#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/frame/frame.h"

namespace VL3D::FrameMethods {

template <uint32_t Tag>
UI::CVLFrame* Self(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1, Tag);
  return window != nullptr ? window->AsFrame() : nullptr;
}

template <uint32_t Tag>
int Close(lua_State* L) {
  if (UI::CVLFrame* frame = Self<Tag>(L)) frame->Close();
  return 0;
}

// takeFocus defaults to true; anything but a boolean is a bad call.
template <uint32_t Tag>
int Open(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLFrame* frame = Self<Tag>(L);
  if (frame == nullptr) return 0;
  bool takeFocus = true;
  if (args.Has(2)) {
    auto flag = args.Boolean(2);
    if (!flag) return 0;
    takeFocus = *flag;
  }
  frame->Open(takeFocus);
  return 0;
}

template <uint32_t Tag>
int IsClosed(lua_State* L) {
  UI::CVLFrame* frame = Self<Tag>(L);
  if (frame == nullptr) return 0;
  return ReturnBoolean(L, frame->IsClosed());
}

template <uint32_t Tag>
int SetMovable(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLFrame* frame = Self<Tag>(L);
  auto on = args.Boolean(2);
  if (frame == nullptr || !on) return 0;
  frame->SetMovable(*on);
  return 0;
}

template <uint32_t Tag>
int GetMovable(lua_State* L) {
  UI::CVLFrame* frame = Self<Tag>(L);
  if (frame == nullptr) return 0;
  return ReturnBoolean(L, frame->IsMovable());
}

template <uint32_t Tag>
int GetChildCount(lua_State* L) {
  UI::CVLFrame* frame = Self<Tag>(L);
  if (frame == nullptr) return 0;
  lua_pushinteger(L, frame->ChildCount());
  return 1;
}

// The child's published object; nothing for a bad index or a child that
// belongs to a widget (embedded).
template <uint32_t Tag>
int GetChildByIndex(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLFrame* frame = Self<Tag>(L);
  auto index = args.Int(2);
  if (frame == nullptr || !index) return 0;
  UI::CVLWnd* child = frame->GetChildByIndex(*index);
  if (child == nullptr || child->IsEmbedded()) return 0;
  CommonMethods::PushGlobalControl(L, child->Name());
  return 1;
}

template <uint32_t Tag>
int RemoveChild(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLFrame* frame = Self<Tag>(L);
  const char* name = args.CString(2);
  if (frame == nullptr || name == nullptr) return 0;
  return ReturnBoolean(L, frame->RemoveChild(name) != 0);
}

template <uint32_t Tag>
int RemoveAllChild(lua_State* L) {
  if (UI::CVLFrame* frame = Self<Tag>(L)) frame->RemoveAllChild();
  return 0;
}

// The frame is the parent CreateUIControl takes as its first argument.
template <uint32_t Tag>
int AddControl(lua_State* L) {
  if (Self<Tag>(L) == nullptr) return 0;
  return ScriptCreateUIControl(L);
}

// The frame rows in the order scripts know them, first in each table of the
// three classes.
template <uint32_t Tag>
constexpr std::array<luaL_Reg, 10> kRows = {{
    {"Close", Bind<Close<Tag>>},
    {"Open", Bind<Open<Tag>>},
    {"IsClosed", Bind<IsClosed<Tag>>},
    {"SetMovable", Bind<SetMovable<Tag>>},
    {"GetMovable", Bind<GetMovable<Tag>>},
    {"GetChildCount", Bind<GetChildCount<Tag>>},
    {"GetChildByIndex", Bind<GetChildByIndex<Tag>>},
    {"RemoveChild", Bind<RemoveChild<Tag>>},
    {"RemoveAllChild", Bind<RemoveAllChild<Tag>>},
    {"AddControl", Bind<AddControl<Tag>>},
}};

// The frame rows of the tag, then the class's own (ending in the null row).
template <uint32_t Tag, size_t N>
constexpr std::array<luaL_Reg, 10 + N> WithFrameRows(const luaL_Reg (&own)[N]) {
  std::array<luaL_Reg, 10 + N> rows{};
  for (size_t i = 0; i < 10; ++i) rows[i] = kRows<Tag>[i];
  for (size_t i = 0; i < N; ++i) rows[10 + i] = own[i];
  return rows;
}

}  // namespace VL3D::FrameMethods
