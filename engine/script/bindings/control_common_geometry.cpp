// Common control methods: offsets, size, relative placement and the
// rectangle. Sizes and offsets set here are pixels.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/window/window.h"

namespace VL3D::CommonMethods {
namespace {

// Pushes read(*window) as one integer, or no values for a null window. The getters below pass
// captureless lambdas, which convert to this function pointer.
int ReturnInt(lua_State* L, UI::CVLWnd* window, int32_t (*read)(const UI::CVLWnd&)) {
  if (window == nullptr) return 0;
  lua_pushinteger(L, read(*window));
  return 1;
}

}  // namespace

int SetOffset(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto x = args.Int(2);
  auto y = args.Int(3);
  // Either coordinate alone is enough, and a missing one becomes 0: SetOffset(w, 10) moves to (10,
  // 0) rather than keeping y. Both percent flags are cleared.
  if (window == nullptr || (!x && !y)) return 0;
  window->SetPosition(Pixels(x.value_or(0)), Pixels(y.value_or(0)), false, false);
  return 0;
}

int SetX(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto x = args.Int(2);
  if (window == nullptr || !x) return 0;
  // Only X changes, into pixels; the current Y offset and its percent flag are passed back
  // unchanged.
  window->SetPosition(Pixels(*x), window->YOffset(), false, window->YIsPercent());
  return 0;
}

int SetY(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto y = args.Int(2);
  if (window == nullptr || !y) return 0;
  // Mirror of SetX: X and its percent flag are kept, and Y becomes a pixel offset.
  window->SetPosition(window->XOffset(), Pixels(*y), window->XIsPercent(), false);
  return 0;
}

int SetRelative(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* anchor = args.CString(2);
  if (window == nullptr || args.Count() < 2 || anchor == nullptr) return 0;
  // A nil or absent third argument clears the anchor, with a null target and kAnchorNone, and
  // returns SetRelative's boolean.
  if (lua_isnoneornil(L, 3)) return ReturnBoolean(L, window->SetRelative(nullptr, UI::kAnchorNone));
  UI::CVLWnd* target = CheckControl(L, 3);
  // A third argument that is present but not a live control returns no values and leaves the
  // anchor unchanged.
  if (target == nullptr) return 0;
  return ReturnBoolean(L, window->SetRelative(target, UI::ParseAnchorName(anchor)));
}

int SetSize(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto w = args.Int(2);
  auto h = args.Int(3);
  if (window == nullptr || (!w && !h)) return 0;
  // Both sizes must be given and nonzero: SetSize(w, 100) and SetSize(w, 100, 0) both do nothing.
  if (w.value_or(0) == 0 || h.value_or(0) == 0) return 0;
  window->SetSize(Pixels(*w), Pixels(*h), false, false);
  return 0;
}

int SetWidth(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto w = args.Int(2);
  if (window == nullptr || !w) return 0;
  window->SetWidth(Pixels(*w));
  return 0;
}

int SetHeight(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto h = args.Int(2);
  if (window == nullptr || !h) return 0;
  window->SetHeight(Pixels(*h));
  return 0;
}

int GetX(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.XOffset(); });
}

int GetY(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.YOffset(); });
}

int GetRelative(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || window->AnchorTarget() == nullptr) return 0;
  // Two results: the anchor target, pushed by looking up its name, and the anchor's word; an
  // unanchored window returns none.
  PushGlobalControl(L, window->AnchorTarget()->Name());
  lua_pushstring(L, UI::AnchorCodeToName(window->AnchorCode()));
  return 2;
}

int GetAbsLeft(lua_State* L) {
  // The absolute edges read the window rectangle, unlike GetX and GetY, which read the offsets.
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.WindowRect().left; });
}

int GetAbsTop(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.WindowRect().top; });
}

int GetAbsRight(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.WindowRect().right; });
}

int GetAbsBottom(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.WindowRect().bottom; });
}

int GetWidth(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.Width(); });
}

int GetHeight(lua_State* L) {
  return ReturnInt(L, CheckControl(L, 1), [](const UI::CVLWnd& w) { return w.Height(); });
}

}  // namespace VL3D::CommonMethods
