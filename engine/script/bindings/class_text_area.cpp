// Text area methods: read-only editing, the clipboard, pages and scrolling
// by rows, and insertion at the caret.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "engine/ui/window/class_tags.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

using UI::CVLTextArea;

CVLTextArea* Self(lua_State* L) {
  return static_cast<CVLTextArea*>(CheckControl(L, 1, UI::kTagTextArea));
}

int SetReadOnly(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  auto on = args.Boolean(2);
  if (area == nullptr || !on) return 0;
  area->SetReadOnly(*on);
  return 0;
}

int GetReadOnly(lua_State* L) {
  CVLTextArea* area = Self(L);
  if (area == nullptr) return 0;
  return ReturnBoolean(L, area->ReadOnly());
}

int Copy(lua_State* L) {
  if (CVLTextArea* area = Self(L)) area->Copy();
  return 0;
}

int Cut(lua_State* L) {
  if (CVLTextArea* area = Self(L)) area->Cut();
  return 0;
}

int Paste(lua_State* L) {
  if (CVLTextArea* area = Self(L)) area->Paste();
  return 0;
}

int SelectAll(lua_State* L) {
  if (CVLTextArea* area = Self(L)) area->SelectAll();
  return 0;
}

int DelSelect(lua_State* L) {
  if (CVLTextArea* area = Self(L)) area->DelSelect();
  return 0;
}

int GetPageCount(lua_State* L) {
  CVLTextArea* area = Self(L);
  if (area == nullptr) return 0;
  lua_pushinteger(L, area->PageCount());
  return 1;
}

int SetCurPage(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  auto page = args.Int(2);
  if (area == nullptr || !page) return 0;
  area->SetCurPage(*page);
  return 0;
}

int GetCurPage(lua_State* L) {
  CVLTextArea* area = Self(L);
  if (area == nullptr) return 0;
  lua_pushinteger(L, area->CurPage());
  return 1;
}

// A number scrolls by that many rows; booleans page to an end (first true)
// or step one row, down when the second is true.
int Scroll(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  if (area == nullptr || !args.Has(2)) return 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    auto lines = args.Int(2);
    if (lines) area->ScrollLines(*lines);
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
  area->Scroll(*whole, down);
  return 0;
}

int InsertTextToCursor(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  auto text = args.String(2);
  if (area == nullptr || !text) return 0;
  area->InsertTextToCursor(platform::text::GbkToUtf16(*text));
  return 0;
}

}  // namespace

const luaL_Reg kTextAreaMethods[] = {
    {"SetReadOnly", Bind<SetReadOnly>},
    {"GetReadOnly", Bind<GetReadOnly>},
    {"Copy", Bind<Copy>},
    {"Cut", Bind<Cut>},
    {"Paste", Bind<Paste>},
    {"SelectAll", Bind<SelectAll>},
    {"DelSelect", Bind<DelSelect>},
    {"GetPageCount", Bind<GetPageCount>},
    {"SetCurPage", Bind<SetCurPage>},
    {"GetCurPage", Bind<GetCurPage>},
    {"Scroll", Bind<Scroll>},
    {"InsertTextToCursor", Bind<InsertTextToCursor>},
    {nullptr, nullptr},
};

}  // namespace VL3D
