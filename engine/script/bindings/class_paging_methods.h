// The paging and scrolling methods rich views and text areas share by name.
// Each widget keeps its own unit (pixels for the rich view, rows for the
// text area) behind the member it names here; the bindings check the
// object, its class and the arguments. Pages are the widget's scroll bar's:
// a widget without one has none (0) and does not move.
#pragma once
#include <lua.hpp>

#include <cstdint>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"

namespace VL3D::PagingMethods {

template <class Widget, uint32_t Tag>
Widget* Self(lua_State* L) {
  return static_cast<Widget*>(CheckControl(L, 1, Tag));
}

// Pushes one integer the widget reports: a page count, a position, a height.
template <class Widget, uint32_t Tag, int32_t (Widget::*Get)() const>
int GetInteger(lua_State* L) {
  Widget* widget = Self<Widget, Tag>(L);
  if (widget == nullptr) return 0;
  lua_pushinteger(L, (widget->*Get)());
  return 1;
}

// A value of the widget's scroll bar (its page count, its position); 0
// without a bar.
template <class Widget, uint32_t Tag, int32_t (UI::CVLScrollBarModel::*Get)() const>
int GetBarValue(lua_State* L) {
  Widget* widget = Self<Widget, Tag>(L);
  if (widget == nullptr) return 0;
  const UI::CVLScrollBar* bar = widget->ScrollBar();
  lua_pushinteger(L, bar != nullptr ? (bar->Model().*Get)() : 0);
  return 1;
}

// Whether a script's paging moves the widget: it has a scroll bar, and,
// where scrolling must be on, the bar is in use (shown).
template <class Widget>
bool CanScroll(const Widget& widget, bool needsScrolling) {
  return widget.ScrollBar() != nullptr && (!needsScrolling || widget.BarShown());
}

template <class Widget, uint32_t Tag, bool NeedsScrolling>
int SetCurPage(lua_State* L) {
  ScriptArgs args(L);
  Widget* widget = Self<Widget, Tag>(L);
  auto page = args.Int(2);
  if (widget == nullptr || !page || !CanScroll(*widget, NeedsScrolling)) return 0;
  widget->SetCurPage(*page);
  return 0;
}

// A number moves by that many steps of the widget's unit; booleans go to an
// end (first true) or one step, down when the second is true. Either only
// while the widget has a scroll bar in use.
template <class Widget, uint32_t Tag, void (Widget::*Step)(int32_t)>
int Scroll(lua_State* L) {
  ScriptArgs args(L);
  Widget* widget = Self<Widget, Tag>(L);
  if (widget == nullptr || !args.Has(2) || !CanScroll(*widget, true)) return 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    auto steps = args.Int(2);
    if (steps) (widget->*Step)(*steps);
    return 0;
  }
  auto whole = args.Boolean(2);
  if (!whole) return 0;
  bool down = false;
  if (args.Has(3)) {
    auto second = args.Boolean(3);
    if (!second) return 0;
    down = *second;
  }
  widget->Scroll(*whole, down);
  return 0;
}

}  // namespace VL3D::PagingMethods
