// Scroll bar methods: the page count and the current page.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using UI::CVLScrollBar;

CVLScrollBar* Self(lua_State* L) {
  return static_cast<CVLScrollBar*>(CheckControl(L, 1, UI::kTagScrollBar));
}

// Counts below 1 are ignored; a position beyond the new count is pulled
// back to its last page.
int SetPageCount(lua_State* L) {
  ScriptArgs args(L);
  CVLScrollBar* bar = Self(L);
  auto count = args.Int(2);
  if (bar == nullptr || !count) return 0;
  bar->Model().SetPageCount(*count);
  return 0;
}

// Clamped to the pages; a change raises "onscroll".
int SetCurPage(lua_State* L) {
  ScriptArgs args(L);
  CVLScrollBar* bar = Self(L);
  auto page = args.Int(2);
  if (bar == nullptr || !page) return 0;
  bar->Model().SetCurPage(*page);
  return 0;
}

int GetPageCount(lua_State* L) {
  CVLScrollBar* bar = Self(L);
  if (bar == nullptr) return 0;
  lua_pushinteger(L, bar->Model().PageCount());
  return 1;
}

int GetCurPage(lua_State* L) {
  CVLScrollBar* bar = Self(L);
  if (bar == nullptr) return 0;
  lua_pushinteger(L, bar->Model().Position());
  return 1;
}

}  // namespace

const luaL_Reg kScrollBarMethods[] = {
    {"SetPageCount", Bind<SetPageCount>},
    {"SetCurPage", Bind<SetCurPage>},
    {"GetPageCount", Bind<GetPageCount>},
    {"GetCurPage", Bind<GetCurPage>},
    {nullptr, nullptr},
};

}  // namespace VL3D
