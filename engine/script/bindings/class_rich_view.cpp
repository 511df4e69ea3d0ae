// Rich view methods: appending marked-up text, pages and lines, scrolling
// and the automatic height. The view scrolls by pixels: its pages are the
// pixel positions its content can move through.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/window/class_tags.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

using UI::CVLRichView;

CVLRichView* Self(lua_State* L) {
  return static_cast<CVLRichView*>(CheckControl(L, 1, UI::kTagRichView));
}

int AddText(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto text = args.String(2);
  if (view == nullptr || !text) return 0;
  const std::u16string units = platform::text::GbkToUtf16(*text);
  view->AddText(units.c_str());
  return 0;
}

int GetPageCount(lua_State* L) {
  CVLRichView* view = Self(L);
  if (view == nullptr) return 0;
  lua_pushinteger(L, view->ScrollRange());
  return 1;
}

int GetLineCount(lua_State* L) {
  CVLRichView* view = Self(L);
  if (view == nullptr) return 0;
  lua_pushinteger(L, view->LineCount());
  return 1;
}

int SetCurPage(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto page = args.Int(2);
  if (view == nullptr || !page) return 0;
  view->SetCurPage(*page);
  return 0;
}

int GetCurPage(lua_State* L) {
  CVLRichView* view = Self(L);
  if (view == nullptr) return 0;
  lua_pushinteger(L, view->ScrollPosition());
  return 1;
}

// A number moves by that many pixels; booleans go to an end (first true) or
// one wheel step, down when the second is true.
int Scroll(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  if (view == nullptr || !args.Has(2)) return 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    auto step = args.Int(2);
    if (step) view->Scroll(*step);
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
  view->Scroll(*whole, down);
  return 0;
}

int ScrollToLine(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto line = args.Int(2);
  if (view == nullptr || !line) return 0;
  view->ScrollToLine(*line);
  return 0;
}

int IsEnableAutoHeight(lua_State* L) {
  CVLRichView* view = Self(L);
  if (view == nullptr) return 0;
  return ReturnBoolean(L, view->AutoHeight());
}

int EnableAutoHeight(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto on = args.Boolean(2);
  if (view == nullptr || !on) return 0;
  view->SetAutoHeight(*on);
  return 0;
}

int SetAutoMinHeight(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto height = args.Int(2);
  if (view == nullptr || !height) return 0;
  view->SetMinHeight(CommonMethods::Pixels(*height));
  return 0;
}

int GetAutoMinHeight(lua_State* L) {
  CVLRichView* view = Self(L);
  if (view == nullptr) return 0;
  lua_pushinteger(L, view->MinHeight());
  return 1;
}

}  // namespace

const luaL_Reg kRichViewMethods[] = {
    {"AddText", Bind<AddText>},
    {"GetPageCount", Bind<GetPageCount>},
    {"GetLineCount", Bind<GetLineCount>},
    {"SetCurPage", Bind<SetCurPage>},
    {"GetCurPage", Bind<GetCurPage>},
    {"Scroll", Bind<Scroll>},
    {"ScrollToLine", Bind<ScrollToLine>},
    {"IsEnableAutoHeight", Bind<IsEnableAutoHeight>},
    {"EnableAutoHeight", Bind<EnableAutoHeight>},
    {"SetAutoMinHeight", Bind<SetAutoMinHeight>},
    {"GetAutoMinHeight", Bind<GetAutoMinHeight>},
    {nullptr, nullptr},
};

}  // namespace VL3D
