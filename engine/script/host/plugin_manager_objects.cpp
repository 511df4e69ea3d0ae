// Control script objects, their metatables, the compiled handler table, the
// dispatchers that call handlers and the timer set.
#include <cstring>
#include <string>

#include "engine/core/safe_string.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/host/control_lists.h"
#include "engine/script/host/control_metatables.h"
#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/ui/window/window.h"

namespace VL3D {
namespace {

using UI::CVLWnd;

// Null, empty, or only spaces, tabs, CR and LF count as blank, so CompileControlHandler compiles
// nothing and leaves the handler flag as it was.
bool IsBlankSource(const char* source) {
  if (source == nullptr) return true;
  for (const char* c = source; *c != '\0'; ++c) {
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
  }
  return true;
}

// Pushes the "TICK" event table; false (nothing pushed) without one.
bool PushTimerTable(lua_State* L) {
  EventKey key;
  MakeEventKey(ScriptEvents::kTick, key);
  lua_getfield(L, LUA_REGISTRYINDEX, key.text);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

void RegisterMethods(lua_State* L, int table, const luaL_Reg* methods) {
  if (methods == nullptr) return;
  // Stops at the first row with a null name or function, so each table ends with such a row; a
  // later row of the same name overwrites an earlier one, so class methods registered after the
  // common ones replace them.
  for (const luaL_Reg* row = methods; row->name != nullptr && row->func != nullptr; ++row) {
    lua_pushcfunction(L, row->func);
    lua_setfield(L, table, row->name);
  }
}

}  // namespace

void CVLPluginManager::CreateMetatable(const char* name, const luaL_Reg* classMethods) {
  if (state_ == nullptr || name == nullptr) return;
  auto body = [name, classMethods](lua_State* L) {
    luaL_newmetatable(L, name);  // reuses the table when it exists
    int table = lua_gettop(L);
    // Pointing __index at the metatable itself lets obj:method() find the method by plain field
    // lookup.
    lua_pushvalue(L, table);
    lua_setfield(L, table, "__index");
    RegisterMethods(L, table, kCommonControlMethods);
    RegisterMethods(L, table, classMethods);
  };
  CallProtected(state_, body);
}

void CVLPluginManager::CreateControlMetatables() {
  for (const ControlMetatable& entry : kControlMetatables) {
    CreateMetatable(entry.registryName, ControlClassMethods(entry.tag));
  }
}

int CVLPluginManager::PushControlObject(CVLWnd* window) {
  // Unnamed windows get no global; the result is 1 only when a new object was published.
  if (state_ == nullptr || window == nullptr || window->Name()[0] == '\0') return 0;
  const char* metatable = ControlMetatableName(window->ClassTag());
  int published = 0;
  auto body = [window, metatable, &published](lua_State* L) {
    lua_getglobal(L, window->Name());
    bool taken = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // An existing global of this name, whether another window's object or a script's value, is
    // left as is, and the result stays 0.
    if (taken) return;
    // The object is a table holding the window pointer at index 0 as light userdata;
    // UnregisterControl and GetControlByGlobalName read it back from there.
    lua_createtable(L, 1, 0);
    lua_pushlightuserdata(L, window);
    lua_rawseti(L, -2, 0);
    lua_getfield(L, LUA_REGISTRYINDEX, metatable);
    lua_setmetatable(L, -2);
    lua_setglobal(L, window->Name());
    published = 1;
  };
  CallProtected(state_, body);
  return published;
}

void CVLPluginManager::UnregisterControl(CVLWnd* window) {
  if (state_ == nullptr || window == nullptr || window->Name()[0] == '\0') return;
  auto body = [window](lua_State* L) {
    const char* name = window->Name();
    // A global of this name may be another window's object (a second window
    // of the same name is not published) or a script's own value: only this
    // window's object is taken away.
    lua_getglobal(L, name);
    if (lua_istable(L, -1)) {
      lua_rawgeti(L, -1, 0);
      bool ours = lua_type(L, -1) == LUA_TLIGHTUSERDATA && lua_touserdata(L, -1) == window;
      lua_pop(L, 1);
      if (ours) {
        // Clearing index 0 before dropping the global means a reference a script kept no longer
        // carries this window's pointer.
        lua_pushnil(L);
        lua_rawseti(L, -2, 0);
        lua_pushnil(L);
        lua_setglobal(L, name);
      }
    }
    lua_pop(L, 1);
    // Handler and timer entries are keyed by name and are removed whether or not the global was
    // this window's object.
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kControlHandlers);
    if (lua_istable(L, -1)) {
      lua_pushnil(L);
      lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    if (PushTimerTable(L)) {
      lua_pushnil(L);
      lua_setfield(L, -2, name);
      lua_pop(L, 1);
    }
  };
  CallProtected(state_, body);
}

CVLWnd* CVLPluginManager::GetControlByGlobalName(const char* name) const {
  if (state_ == nullptr || name == nullptr) return nullptr;
  void* pointer = nullptr;
  auto body = [name, &pointer](lua_State* L) {
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) return;
    lua_rawgeti(L, -1, 0);
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) pointer = lua_touserdata(L, -1);
  };
  CallProtected(state_, body);
  auto* window = static_cast<CVLWnd*>(pointer);
  // Field 0 is script-writable: only a live window of this UI is handed out.
  return window != nullptr && uiHost_.IsLive(window) ? window : nullptr;
}

void CVLPluginManager::CompileControlHandler(CVLWnd* window, int32_t event, const char* eventName,
                                             const char* source) {
  if (state_ == nullptr || window == nullptr || eventName == nullptr || IsBlankSource(source)) return;
  const char* table = ScriptRegistry::kControlHandlers;
  const char* name = window->Name();
  std::string text;
  text.reserve(std::strlen(source) + 1024);
  // For a window named Btn and event onclick, with T the handler table's name, the text reads:
  // if(T["Btn"] == nil) then T["Btn"]={}; end; T["Btn"].onclick=function(arg1,...,arg9) <source>
  // end; the source sees its arguments as arg1 to arg9.
  text += "if(";
  text.append(table).append("[\"").append(name).append("\"] == nil) then\n ");
  text.append(table).append("[\"").append(name).append("\"]={}; end; ");
  text.append(table).append("[\"").append(name).append("\"].").append(eventName);
  text += "=function(arg1,arg2,arg3,arg4,arg5,arg6,arg7,arg8,arg9)\n";
  text += source;
  text += "\nend;";

  // The generated text reaches the handler table through its global name.
  bool exposed = false;
  // An existing global of the table's name is left alone and not removed afterwards; only a global
  // published here is set back to nil.
  auto expose = [table, &exposed](lua_State* L) {
    lua_getglobal(L, table);
    if (!lua_isnil(L, -1)) return;
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_setglobal(L, table);
    exposed = true;
  };
  CallProtected(state_, expose);
  // ran is true only for S_OK, so a source that fails to compile or run leaves the handler flag
  // cleared.
  bool ran = RunScriptBuffer(text.c_str()) == S_OK;
  if (exposed) {
    auto hide = [table](lua_State* L) {
      lua_pushnil(L);
      lua_setglobal(L, table);
    };
    CallProtected(state_, hide);
  }
  // The source may have freed the window.
  if (event >= 0 && event < UI::kWindowEventCount && uiHost_.IsLive(window)) {
    // An event outside 0 to kWindowEventCount-1 still compiles but sets no flag, so
    // CallControlHandler never calls it.
    window->SetHandlerFlag(event, ran);
  }
}

// The timer table maps window names to 0; the result is 1 only when the name was newly added, and
// 0 when it was already present or there is no TICK table.
int CVLPluginManager::EnableTimer(const char* name) {
  if (state_ == nullptr || name == nullptr) return 0;
  int added = 0;
  auto body = [name, &added](lua_State* L) {
    if (!PushTimerTable(L)) return;
    lua_getfield(L, -1, name);
    if (!lua_isnil(L, -1)) return;
    lua_pushinteger(L, 0);
    // Index -3 is the timer table: above it sit the nil just read and the new 0.
    lua_setfield(L, -3, name);
    added = 1;
  };
  CallProtected(state_, body);
  return added;
}

// The result is 1 only when the name was present and has been removed.
int CVLPluginManager::DisableTimer(const char* name) {
  if (state_ == nullptr || name == nullptr) return 0;
  int removed = 0;
  auto body = [name, &removed](lua_State* L) {
    if (!PushTimerTable(L)) return;
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) return;
    lua_pushnil(L);
    lua_setfield(L, -3, name);
    removed = 1;
  };
  CallProtected(state_, body);
  return removed;
}

template <class PushArguments>
void CVLPluginManager::CallControlHandler(CVLWnd* window, int32_t event, PushArguments& pushArguments) {
  // Only a live window whose flag for this event was set by a successful compile gets its handler
  // called.
  if (state_ == nullptr || window == nullptr || event < 0 || event >= UI::kWindowEventCount) return;
  if (!uiHost_.IsLive(window) || !window->HandlerFlag(event)) return;
  // The handler may free the window: its name is copied now and the window
  // is not read again.
  char name[UI::kNameSize];
  StrSafeCopyA(window->Name(), name, sizeof name);
  const char* eventName = UI::kWindowEventNames[event];
  // The handler is looked up as handlers[name][eventName], and any missing level returns quietly.
  // The global of the window's name becomes "this" first, so the handler sees its own object, or
  // nil if that global is gone.
  auto body = [&name, eventName, &pushArguments](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kControlHandlers);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, name);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, eventName);
    if (!lua_isfunction(L, -1)) return;
    lua_getglobal(L, name);
    lua_setglobal(L, "this");
    // The pushed values become arg1 onward of the compiled function; Lua drops any beyond the nine
    // parameters.
    int count = pushArguments(L);
    lua_call(L, count, 0);
  };
  std::string error;
  // Handlers run inside a scope, so what they destroy is freed after them.
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  // Read before the call: when a script is already running, this call is nested in it and does not
  // spend a budget of its own, so only a top-level call can get its handler switched off.
  const bool ownBudget = !UiScriptRunning(state_);
  // A result of 0 means the handler ran without error.
  if (CallProtected(state_, body, &error) == 0) return;
  // A handler that ran out of its budget, or that filled the memory cap
  // itself, would do so again at every event (an "ontimer" one every frame):
  // it is broken and is not called again.
  if (ownBudget && RanOutOfBudgetOrMemory(state_) && uiHost_.IsLive(window))
    window->SetHandlerFlag(event, false);
  ReportScriptError(name, error.c_str());
}

void CVLPluginManager::FireControlEvent(CVLWnd* window, int32_t event, const UI::WindowEventArgs& args) {
  auto push = [&args, event](lua_State* L) {
    for (int i = 0; i < args.count; ++i) {
      const UI::WindowEventArg& value = args.values[i];
      // For the check event every value is pushed as a boolean, whatever its kind.
      if (event == UI::kEventCheck) {
        lua_pushboolean(L, value.integer != 0);
        continue;
      }
      switch (value.kind) {
        case UI::WindowEventArg::kInt:
          lua_pushinteger(L, value.integer);
          break;
        case UI::WindowEventArg::kNumber:
          lua_pushnumber(L, value.number);
          break;
        case UI::WindowEventArg::kText:
          lua_pushstring(L, value.text != nullptr ? value.text : "");
          break;
      }
    }
    int count = args.count;
    // "oncheck" hands two booleans; the window raises only its state.
    if (event == UI::kEventCheck && count == 1) {
      lua_pushboolean(L, args.values[0].integer != 0);
      ++count;
    }
    return count;
  };
  CallControlHandler(window, event, push);
}

void CVLPluginManager::FireCustomEvent(CVLWnd* window, const char* text1, const char* text2,
                                       const char* text3, int32_t value, double number) {
  // Without a second text the first is dropped too, so the handler gets empty strings for both
  // arg1 and arg2.
  if (text2 == nullptr) text1 = nullptr;
  // The handler receives three strings, an integer and a number, in that order, as arg1 to arg5.
  auto push = [=](lua_State* L) {
    lua_pushstring(L, text1 != nullptr ? text1 : "");
    lua_pushstring(L, text2 != nullptr ? text2 : "");
    lua_pushstring(L, text3 != nullptr ? text3 : "");
    lua_pushinteger(L, value);
    lua_pushnumber(L, number);
    return 5;
  };
  CallControlHandler(window, UI::kEventCustom, push);
}

void CVLPluginManager::RunTimerHandlers(float dt) {
  if (state_ == nullptr) return;
  // The list is rebuilt from the TICK table on every call.
  PtrArrayClear(timerList_);
  auto collect = [this](lua_State* L) {
    if (!PushTimerTable(L)) return;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // Pops the value and keeps the key, which lua_next needs for its next step.
      lua_pop(L, 1);
      // lua_tostring on a number key would confuse lua_next.
      if (lua_type(L, -1) != LUA_TSTRING) continue;
      // Names whose global is not a live window of this UI are skipped, and AppendOnce keeps each
      // window only once.
      CVLWnd* window = GetControlByGlobalName(lua_tostring(L, -1));
      if (window != nullptr) AppendOnce(timerList_, window);
    }
  };
  CallProtected(state_, collect);
  if (timerList_.count == 0) return;
  // RaiseTimers gets its own vector of the pointers rather than timerList_ itself.
  std::vector<CVLWnd*> windows(reinterpret_cast<CVLWnd**>(timerList_.begin()),
                               reinterpret_cast<CVLWnd**>(timerList_.end()));
  uiHost_.RaiseTimers(windows, dt);
}

}  // namespace VL3D
