// Common control methods: text, tag, name, class, style words, handlers and
// the timer set.
#include <string>

#include "engine/core/string_compare.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/self_check.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/registry_names.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/window.h"
#include "platform/text/codepage.h"

namespace VL3D::CommonMethods {

// A slot with no string gives kStateNormal at once; any string, known word or not, is left to
// ParseVisualStateName to map.
int32_t StateWord(const ScriptArgs& args, int i) {
  const char* word = args.CString(i);
  return word != nullptr ? UI::ParseVisualStateName(word) : UI::kStateNormal;
}

// Pushes exactly one value in every case: nil for a null or empty name, otherwise whatever the
// global holds, which is nil too when it is unset.
void PushGlobalControl(lua_State* L, const char* name) {
  if (name == nullptr || name[0] == '\0') {
    lua_pushnil(L);
    return;
  }
  lua_getglobal(L, name);
}

// Does nothing and returns no values unless slot 1 is a control and slot 2 gives a string.
int SetText(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* text = args.CString(2);
  if (window == nullptr || text == nullptr) return 0;
  window->SetTextA(text, true);
  return 0;
}

int SetTag(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* tag = args.CString(2);
  if (window == nullptr || tag == nullptr) return 0;
  window->SetTag(tag);
  return 0;
}

int SetCursorType(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* word = args.CString(2);
  if (window == nullptr || word == nullptr) return 0;
  window->SetCursorType(UI::ParseCursorName(word));
  return 0;
}

// The style source is another control found by name through the plugin manager; an unknown name,
// or the window's own name, leaves the window unchanged.
int SetStyle(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* name = args.CString(2);
  if (window == nullptr || name == nullptr) return 0;
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  UI::CVLWnd* style = manager->FindControlByName(name);
  if (style == nullptr || style == window) return 0;
  window->CopyStyle(style);
  // The copied layers and fonts are loaded now; without a drawing side they
  // wait for the window's first draw.
  if (UI::IUiResources* resources = window->Host() ? window->Host()->Resources() : nullptr) {
    window->PrepareResources(resources);
  }
  return 0;
}

// The second word, when it is a string, is applied by a second SetTextAlign call after the first;
// without it only the first word is applied.
int SetTextAlign(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* first = args.CString(2);
  if (window == nullptr || first == nullptr) return 0;
  window->SetTextAlign(UI::ParseAlignName(first));
  if (const char* second = args.CString(3)) window->SetTextAlign(UI::ParseAlignName(second));
  return 0;
}

// Only the horizontal margin changes: the vertical one is read back and passed unchanged. Pixels
// clamps the value, so 5000000 becomes 1048576.
int SetTextHMargin(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto pixels = args.Int(2);
  if (window == nullptr || !pixels) return 0;
  window->SetTextMargins(Pixels(*pixels), window->TextMarginY());
  return 0;
}

// Mirror of SetTextHMargin: the horizontal margin is read back unchanged and only the vertical one
// is clamped and set.
int SetTextVMargin(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto pixels = args.Int(2);
  if (window == nullptr || !pixels) return 0;
  window->SetTextMargins(window->TextMarginX(), Pixels(*pixels));
  return 0;
}

namespace {

// A linear scan in table order that returns the index of the first name equal to the given one,
// ignoring case, or -1. That index is both the handler flag number and the slot of the stored
// event name.
int32_t FindEventIgnoringCase(const char* name) {
  for (int32_t event = 0; event < UI::kWindowEventCount; ++event) {
    if (SafeStricmp(name, UI::kWindowEventNames[event]) == 0) return event;
  }
  return -1;
}

}  // namespace

// A nil or absent slot 3 clears the handler; any other non-function value returns before anything
// changes. Handlers live in the registry table under kControlHandlers, keyed by the window's name
// and then by the event name taken from kWindowEventNames, so differently cased spellings from
// scripts share one key.
int SetEventHandler(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* name = args.CString(2);
  if (window == nullptr || name == nullptr) return 0;
  bool clear = lua_isnoneornil(L, 3);
  if (!clear && !args.IsFunction(3)) return 0;
  int32_t event = FindEventIgnoringCase(name);
  if (event < 0) return 0;
  window->SetHandlerFlag(event, !clear);
  lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kControlHandlers);
  if (!lua_istable(L, -1)) return 0;
  // Kept as an absolute index because the pushes below shift every relative index.
  int handlers = lua_gettop(L);
  const char* eventName = UI::kWindowEventNames[event];
  lua_getfield(L, handlers, window->Name());
  // The first handler of a window creates its table; pushvalue keeps a copy on the stack after
  // setfield pops one, so the window table sits at -2 below the value pushed next.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, handlers, window->Name());
  }
  if (clear) {
    lua_pushnil(L);
  } else {
    lua_pushvalue(L, 3);
  }
  lua_setfield(L, -2, eventName);
  return 0;
}

// A linear search of kClassTagTable by the window's tag; a tag with no entry returns no value.
int GetControlType(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  for (const UI::ClassTagName& entry : UI::kClassTagTable) {
    if (entry.tag == window->ClassTag()) {
      lua_pushstring(L, entry.typeName);
      return 1;
    }
  }
  return 0;
}

// The window keeps its text as UTF-16 and scripts get GBK bytes; pushlstring takes the byte count,
// so zero bytes inside the text are kept.
int GetText(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  std::string text = platform::text::Utf16ToGbk(window->Text().View());
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int GetName(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  lua_pushstring(L, window->Name());
  return 1;
}

// Returns the parent's published global, looked up by the parent's name; a nameless parent returns
// nothing, and an unset global returns nil.
int GetParent(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || window->Parent() == nullptr) return 0;
  const char* name = window->Parent()->Name();
  if (name[0] == '\0') return 0;
  lua_getglobal(L, name);
  return 1;
}

// A null tag is pushed as an empty string, so scripts get a string whenever the control is found.
int GetTag(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  lua_pushstring(L, window->Tag() != nullptr ? window->Tag() : "");
  return 1;
}

// Timers are addressed by the window's name through the plugin manager; a non-zero result from it
// becomes true.
int EnableTimer(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, CVLPluginManager::FromState(L)->EnableTimer(window->Name()) != 0);
}

int DisableTimer(lua_State* L) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  return ReturnBoolean(L, CVLPluginManager::FromState(L)->DisableTimer(window->Name()) != 0);
}

}  // namespace VL3D::CommonMethods
