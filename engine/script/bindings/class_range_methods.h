// The five methods progress bars and sliders share by name. Each class keeps
// its own position and range rules (the widget's SetPos and SetRange); the
// bindings only check the object, its class and the arguments.
#pragma once
#include <lua.hpp>

#include <cstdint>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"

namespace VL3D::RangeMethods {

template <class Widget, uint32_t Tag>
Widget* Self(lua_State* L) {
  return static_cast<Widget*>(CheckControl(L, 1, Tag));
}

template <class Widget, uint32_t Tag>
int SetCurPos(lua_State* L) {
  ScriptArgs args(L);
  Widget* widget = Self<Widget, Tag>(L);
  auto position = args.Int(2);
  if (widget == nullptr || !position) return 0;
  widget->SetPos(*position);
  return 0;
}

template <class Widget, uint32_t Tag>
int SetMinMax(lua_State* L) {
  ScriptArgs args(L);
  Widget* widget = Self<Widget, Tag>(L);
  auto minimum = args.Int(2);
  auto maximum = args.Int(3);
  if (widget == nullptr || !minimum || !maximum) return 0;
  widget->SetRange(*minimum, *maximum);
  return 0;
}

template <class Widget, uint32_t Tag, int32_t UI::ValueRange::*Field>
int GetRangeValue(lua_State* L) {
  Widget* widget = Self<Widget, Tag>(L);
  if (widget == nullptr) return 0;
  lua_pushinteger(L, widget->Range().*Field);
  return 1;
}

}  // namespace VL3D::RangeMethods
