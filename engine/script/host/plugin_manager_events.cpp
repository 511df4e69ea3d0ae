// Script events: creation, raising with typed arguments, error reports.
#include <cstdio>
#include <string>

#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"

namespace VL3D {
namespace {

// Pushes one value per format letter: %b boolean, %d integer, %u unsigned
// integer, %s string (null pushes nil), %f number (a float promoted to
// double). Other letters after '%' are skipped and take no argument; a '%'
// at the end stops the walk. Returns the number of values pushed.
int PushEventArguments(lua_State* L, const char* format, va_list* args) {
  int count = 0;
  for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
    if (*p != '%') continue;
    char letter = *++p;
    if (letter == '\0') break;
    luaL_checkstack(L, 1, "too many event arguments");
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
        continue;
    }
    ++count;
  }
  return count;
}

// Copies the callable entries of the event table at `table` into a new array
// table (key, handler, key, handler, ...) left on the stack; returns its
// length. Handlers may then change the event table freely while they run.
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

// True when the handler on top of the stack is still stored under the key
// just below it: a handler removed by an earlier one in the same raise is
// not called.
bool StillRegistered(lua_State* L, int table) {
  lua_pushvalue(L, -2);
  lua_rawget(L, table);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 1);
  return same;
}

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

void CVLPluginManager::RaiseEventV(const char* name, const char* format, va_list args) {
  if (state_ == nullptr || name == nullptr) return;
  EventKey key;
  if (!MakeEventKey(name, key)) return;
  va_list arguments;
  va_copy(arguments, args);
  auto body = [&](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, key.text);
    if (!lua_istable(L, -1)) return;
    int table = lua_gettop(L);
    int argumentCount = PushEventArguments(L, format, &arguments);
    int firstArgument = table + 1;
    int length = SnapshotHandlers(L, table);
    int snapshot = lua_gettop(L);
    for (int i = 1; i < length; i += 2) {
      lua_rawgeti(L, snapshot, i);
      lua_rawgeti(L, snapshot, i + 1);
      if (!StillRegistered(L, table) || !lua_checkstack(L, argumentCount + 1)) {
        lua_pop(L, 2);
        continue;
      }
      for (int a = 0; a < argumentCount; ++a) lua_pushvalue(L, firstArgument + a);
      if (lua_pcall(L, argumentCount, 0, 0) != 0) {
        std::string message = ErrorText(L);
        lua_pop(L, 1);
        ShowScriptError(message.c_str());
      }
      lua_pop(L, 1);  // the key
    }
  };
  std::string error;
  if (CallProtected(state_, body, &error) != 0) ShowScriptError(error.c_str());
  va_end(arguments);
}

void CVLPluginManager::ReportScriptError(const char* tag, const char* message) {
  RaiseEvent(ScriptEvents::kScriptError, "%s%s%d", tag, message, 0);
}

}  // namespace VL3D
