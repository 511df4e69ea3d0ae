// Rich view methods: appending marked-up text, pages and lines, scrolling
// and the automatic height. The view scrolls by pixels: its scroll bar's
// pages are the pixel positions its content can move through.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_paging_methods.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/window/class_tags.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

using UI::CVLRichView;
constexpr uint32_t kTag = UI::kTagRichView;

// Resolves argument 1 through the paging helpers with this class and tag, so the paging rows and
// these methods apply the same check.
CVLRichView* Self(lua_State* L) {
  return PagingMethods::Self<CVLRichView, kTag>(L);
}

// Turns any const int32_t getter of the view into a Lua method returning one integer; GetLineCount
// and GetAutoMinHeight use it.
template <int32_t (CVLRichView::*Get)() const>
int Integer(lua_State* L) {
  return PagingMethods::GetInteger<CVLRichView, kTag, Get>(L);
}

int AddText(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto text = args.String(2);
  if (view == nullptr || !text) return 0;
  // The whole Lua string is converted from GBK, but c_str() hands the view the text only up to its
  // first zero unit.
  const std::u16string units = platform::text::GbkToUtf16(*text);
  view->AddText(units.c_str());
  return 0;
}

int ScrollToLine(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto line = args.Int(2);
  // A missing or non-integer line number leaves the scroll position unchanged.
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
  // A non-boolean argument leaves the auto-height setting as it was rather than turning it off.
  if (view == nullptr || !on) return 0;
  view->SetAutoHeight(*on);
  return 0;
}

int SetAutoMinHeight(lua_State* L) {
  ScriptArgs args(L);
  CVLRichView* view = Self(L);
  auto height = args.Int(2);
  if (view == nullptr || !height) return 0;
  // The script's height goes through Pixels before it is stored. GetAutoMinHeight returns
  // MinHeight() without converting it back.
  view->SetMinHeight(CommonMethods::Pixels(*height));
  return 0;
}

}  // namespace

// The page rows read the view's scroll bar model, not the view. Scroll forwards to
// CVLRichView::Scroll, and SetCurPage is instantiated with false where the text area passes true.
const luaL_Reg kRichViewMethods[] = {
    {"AddText", Bind<AddText>},
    {"GetPageCount", Bind<PagingMethods::GetBarValue<CVLRichView, kTag, &UI::CVLScrollBarModel::PageCount>>},
    {"GetLineCount", Bind<Integer<&CVLRichView::LineCount>>},
    {"SetCurPage", Bind<PagingMethods::SetCurPage<CVLRichView, kTag, false>>},
    {"GetCurPage", Bind<PagingMethods::GetBarValue<CVLRichView, kTag, &UI::CVLScrollBarModel::Position>>},
    {"Scroll", Bind<PagingMethods::Scroll<CVLRichView, kTag, &CVLRichView::Scroll>>},
    {"ScrollToLine", Bind<ScrollToLine>},
    {"IsEnableAutoHeight", Bind<IsEnableAutoHeight>},
    {"EnableAutoHeight", Bind<EnableAutoHeight>},
    {"SetAutoMinHeight", Bind<SetAutoMinHeight>},
    {"GetAutoMinHeight", Bind<Integer<&CVLRichView::MinHeight>>},
    {nullptr, nullptr},
};

}  // namespace VL3D
