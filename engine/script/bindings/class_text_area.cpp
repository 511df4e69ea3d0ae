// Text area methods: read-only editing, the clipboard, pages and scrolling
// by rows, and insertion at the caret.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_paging_methods.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "engine/ui/window/class_tags.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

using UI::CVLTextArea;
constexpr uint32_t kTag = UI::kTagTextArea;

// Resolves argument 1 through the paging helpers with the text area's tag, as the paging rows in
// the table do.
CVLTextArea* Self(lua_State* L) {
  return PagingMethods::Self<CVLTextArea, kTag>(L);
}

int SetReadOnly(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  auto on = args.Boolean(2);
  // A non-boolean argument leaves the read-only state unchanged.
  if (area == nullptr || !on) return 0;
  area->SetReadOnly(*on);
  return 0;
}

int GetReadOnly(lua_State* L) {
  CVLTextArea* area = Self(L);
  if (area == nullptr) return 0;
  // Returns one boolean, or no values when argument 1 is not a live text area.
  return ReturnBoolean(L, area->ReadOnly());
}

int Copy(lua_State* L) {
  // Copy, Cut, Paste, SelectAll and DelSelect each call the area directly, do nothing when the
  // check fails, and never return values.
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

// The text ends at its first zero byte, as SetText's does.
int InsertTextToCursor(lua_State* L) {
  ScriptArgs args(L);
  CVLTextArea* area = Self(L);
  const char* text = args.CString(2);
  if (area == nullptr || text == nullptr) return 0;
  // The GBK text is converted to UTF-16 before insertion, unlike the text box, which receives the
  // bytes unconverted.
  area->InsertTextToCursor(platform::text::GbkToUtf16(text));
  return 0;
}

}  // namespace

// Scroll binds ScrollLines, so the script's amount counts rows. SetCurPage is instantiated with
// true, unlike the rich view's false.
const luaL_Reg kTextAreaMethods[] = {
    {"SetReadOnly", Bind<SetReadOnly>},
    {"GetReadOnly", Bind<GetReadOnly>},
    {"Copy", Bind<Copy>},
    {"Cut", Bind<Cut>},
    {"Paste", Bind<Paste>},
    {"SelectAll", Bind<SelectAll>},
    {"DelSelect", Bind<DelSelect>},
    {"GetPageCount", Bind<PagingMethods::GetBarValue<CVLTextArea, kTag, &UI::CVLScrollBarModel::PageCount>>},
    {"SetCurPage", Bind<PagingMethods::SetCurPage<CVLTextArea, kTag, true>>},
    {"GetCurPage", Bind<PagingMethods::GetBarValue<CVLTextArea, kTag, &UI::CVLScrollBarModel::Position>>},
    {"Scroll", Bind<PagingMethods::Scroll<CVLTextArea, kTag, &CVLTextArea::ScrollLines>>},
    {"InsertTextToCursor", Bind<InsertTextToCursor>},
    {nullptr, nullptr},
};

}  // namespace VL3D
