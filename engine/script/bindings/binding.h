// The one wrapper around every script binding, and the shape of the tables
// that register them.
//
// A binding is a plain lua_CFunction that reads its arguments with
// ScriptArgs (args.h) and calls the operation it exposes. Tables are data,
// rows of { "Name", Bind<Function> } in the order scripts expect, ending in
// a null row; registration and the tests walk the same rows. Bind<> turns a
// C++ exception escaping the binding (a failed allocation) into the result
// of a bad call, nil, and in debug builds checks the function left the
// results it claims on the stack. Lua's own errors pass through untouched.
#pragma once
#include <lua.hpp>

#include <cassert>
#include <exception>

namespace VL3D {

template <lua_CFunction Function>
int Bind(lua_State* L) {
  int results = 0;
  try {
    results = Function(L);
  } catch (const std::exception&) {
    lua_settop(L, 0);
    return 0;
  }
  assert(results >= 0 && results <= lua_gettop(L));
  return results;
}

// Pushes a boolean and returns 1, for bindings whose result is one.
inline int ReturnBoolean(lua_State* L, bool value) {
  lua_pushboolean(L, value);
  return 1;
}

}  // namespace VL3D
