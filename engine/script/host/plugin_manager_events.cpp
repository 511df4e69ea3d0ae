// Script events: creation, raising with typed arguments, error reports.
//
// A raise runs often (every server message, every music tick), so it makes
// nothing on the Lua heap: the protected body is one function made once, the
// handlers are copied onto the stack rather than into a table, and the stack
// is grown once.
#include <cstdio>
#include <string>

#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"

namespace VL3D {
namespace {

bool IsArgumentLetter(char letter) {
  return letter == 'b' || letter == 'd' || letter == 'u' || letter == 's' || letter == 'f';
}

// How many values PushEventArguments pushes for this format.
int CountEventArguments(const char* format) {
  int count = 0;
  for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
    if (*p != '%') continue;
    char letter = *++p;
    if (letter == '\0') break;
    if (IsArgumentLetter(letter)) ++count;
  }
  return count;
}

// Pushes one value per format letter: %b boolean, %d integer, %u unsigned
// integer, %s string (null pushes nil), %f number (a float promoted to
// double). Other letters after '%' are skipped and take no argument; a '%'
// at the end stops the walk. The caller has made room for every value.
void PushEventArguments(lua_State* L, const char* format, va_list* args) {
  for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
    if (*p != '%') continue;
    char letter = *++p;
    if (letter == '\0') break;
    switch (letter) {
      case 'b':
        lua_pushboolean(L, va_arg(*args, int) != 0);
        break;
      case 'd':
        lua_pushinteger(L, va_arg(*args, int));
        break;
      case 'u':
        lua_pushnumber(L, static_cast<lua_Number>(va_arg(*args, unsigned)));
        break;
      case 's':
        lua_pushstring(L, va_arg(*args, const char*));
        break;
      case 'f':
        lua_pushnumber(L, va_arg(*args, double));
        break;
      default:
        break;
    }
  }
}

// Handlers copied onto the stack between checks of its room.
constexpr int kHandlersPerStackCheck = 32;

// Pushes key and handler of every function entry of the event table at
// `table`, in traversal order, and returns their number; handlers may then
// change the event table freely while they run. The stack must have room for
// kHandlersPerStackCheck handlers and one more key. When it cannot grow by
// another such run, what was pushed is dropped and the result is -1.
int PushHandlers(lua_State* L, int table) {
  const int base = lua_gettop(L);
  int count = 0;
  int room = kHandlersPerStackCheck;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (!lua_isfunction(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    if (room == 0) {
      if (!lua_checkstack(L, 2 * kHandlersPerStackCheck + 1)) {
        lua_settop(L, base);
        return -1;
      }
      room = kHandlersPerStackCheck;
    }
    lua_pushvalue(L, -2);  // the key again, for lua_next
    ++count;
    --room;
  }
  return count;
}

// Copies the callable entries of the event table at `table` into a new array
// table (key, handler, key, handler, ...) left on the stack; returns its
// length. For raises whose handlers do not fit on the stack.
int SnapshotHandlers(lua_State* L, int table) {
  lua_createtable(L, 32, 0);
  int snapshot = lua_gettop(L);
  int length = 0;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (lua_isfunction(L, -1)) {
      lua_pushvalue(L, -2);
      lua_rawseti(L, snapshot, ++length);
      lua_rawseti(L, snapshot, ++length);
    } else {
      lua_pop(L, 1);
    }
  }
  return length;
}

// True when the handler at `handler` is still stored under the key at
// `key`: a handler removed by an earlier one in the same raise is not
// called.
bool StillRegistered(lua_State* L, int table, int key, int handler) {
  lua_pushvalue(L, key);
  lua_rawget(L, table);
  bool same = lua_rawequal(L, -1, handler) != 0;
  lua_pop(L, 1);
  return same;
}

struct RaiseRequest {
  CVLPluginManager* manager;
  const char* key;
  const char* format;
  va_list* args;
  // Raised by native code rather than by a script: each handler gets a
  // budget of its own from the raise's entry (null otherwise).
  ScriptEntry* budgets;
};

}  // namespace

void CVLPluginManager::CreateEventTable(const char* name) {
  if (state_ == nullptr || name == nullptr) return;
  EventKey key;
  if (!MakeEventKey(name, key)) {
    std::fprintf(stderr, "script event name refused (longer than %zu bytes): %.40s...\n", kMaxEventNameLength,
                 name);
    return;
  }
  auto body = [&key](lua_State* L) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, key.text);
  };
  std::string error;
  if (CallProtected(state_, body, &error) != 0) ShowScriptError(error.c_str());
}

int CVLPluginManager::RaiseEventBody(lua_State* L) {
  const RaiseRequest request = *static_cast<RaiseRequest*>(lua_touserdata(L, 1));
  CVLPluginManager& manager = *request.manager;
  lua_getfield(L, LUA_REGISTRYINDEX, request.key);
  if (!lua_istable(L, -1)) return 0;
  const int table = lua_gettop(L);
  const int argumentCount = CountEventArguments(request.format);
  // The arguments, a first run of handlers, and one call's handler and
  // arguments on top.
  const int firstArgument = table + 1;
  const int firstHandler = firstArgument + argumentCount;
  const bool roomy = lua_checkstack(L, 2 * argumentCount + 2 * kHandlersPerStackCheck + 2) != 0;
  if (!roomy) luaL_checkstack(L, argumentCount, "too many event arguments");
  PushEventArguments(L, request.format, request.args);
  const int handlerCount = roomy ? PushHandlers(L, table) : -1;
  if (handlerCount < 0) {
    manager.RaiseEventSlowly(L, table, firstArgument, argumentCount, request.budgets);
    return 0;
  }
  const uint32_t removalsBefore = manager.handlerRemovals_;
  for (int i = 0; i < handlerCount; ++i) {
    const int key = firstHandler + 2 * i;
    const int handler = key + 1;
    if (manager.handlerRemovals_ != removalsBefore && !StillRegistered(L, table, key, handler)) continue;
    lua_pushvalue(L, handler);
    for (int a = 0; a < argumentCount; ++a) lua_pushvalue(L, firstArgument + a);
    manager.CallEventHandler(L, table, key, argumentCount, request.budgets);
  }
  return 0;
}

// One handler with its arguments on top: run under a budget of its own when
// the event came from native code; a handler that ran out of it, or that
// filled the memory cap itself, is broken and is taken off the event (one
// the cap refused in a state others filled keeps its binding).
void CVLPluginManager::CallEventHandler(lua_State* L, int table, int key, int argumentCount,
                                        ScriptEntry* budgets) {
  if (budgets != nullptr) budgets->RenewBudget();
  if (lua_pcall(L, argumentCount, 0, 0) == 0) return;
  std::string message = ErrorText(L);
  lua_pop(L, 1);
  if (budgets != nullptr && RanOutOfBudgetOrMemory(L)) {
    lua_pushvalue(L, key);
    lua_pushnil(L);
    lua_rawset(L, table);
    ++handlerRemovals_;
  }
  ShowScriptError(message.c_str());
}

// The raise when the stack has no room for a copy of every handler (the
// arguments are pushed): a table holds them, and each call checks its own
// room.
void CVLPluginManager::RaiseEventSlowly(lua_State* L, int table, int firstArgument, int argumentCount,
                                        ScriptEntry* budgets) {
  const int length = SnapshotHandlers(L, table);
  const int snapshot = lua_gettop(L);
  for (int i = 1; i < length; i += 2) {
    lua_rawgeti(L, snapshot, i);
    lua_rawgeti(L, snapshot, i + 1);
    const int handler = lua_gettop(L);
    if (!StillRegistered(L, table, handler - 1, handler) || !lua_checkstack(L, argumentCount + 1)) {
      lua_pop(L, 2);
      continue;
    }
    for (int a = 0; a < argumentCount; ++a) lua_pushvalue(L, firstArgument + a);
    CallEventHandler(L, table, handler - 1, argumentCount, budgets);
    lua_pop(L, 1);  // the key
  }
}

void CVLPluginManager::RaiseEventV(const char* name, const char* format, va_list args) {
  if (state_ == nullptr || name == nullptr) return;
  EventKey key;
  if (!MakeEventKey(name, key)) return;
  lua_State* L = state_;
  if (raiseEventBodyRef_ == LUA_NOREF) {
    auto makeBody = [this](lua_State* S) {
      lua_pushcfunction(S, &CVLPluginManager::RaiseEventBody);
      raiseEventBodyRef_ = luaL_ref(S, LUA_REGISTRYINDEX);
    };
    std::string error;
    if (CallProtected(L, makeBody, &error) != 0) {
      ShowScriptError(error.c_str());
      return;
    }
  }
  va_list arguments;
  va_copy(arguments, args);
  RaiseRequest request{this, key.text, format, &arguments, nullptr};
  const int top = lua_gettop(L);
  ScriptEntry entry(L);
  if (entry.Outermost()) request.budgets = &entry;
  lua_rawgeti(L, LUA_REGISTRYINDEX, raiseEventBodyRef_);
  lua_pushlightuserdata(L, &request);
  if (lua_pcall(L, 1, 0, 0) != 0) {
    std::string error = ErrorText(L);
    lua_settop(L, top);
    ShowScriptError(error.c_str());
  }
  va_end(arguments);
}

void CVLPluginManager::ReportScriptError(const char* tag, const char* message) {
  RaiseEvent(ScriptEvents::kScriptError, "%s%s%d", tag, message, 0);
}

}  // namespace VL3D
