// Runs native work on the UI's Lua state inside a protected call, so a Lua
// error (raised as a C++ exception by the lua5.1-c++ build) unwinds to here
// instead of reaching the panic handler, which would end the process.
#pragma once
#include <lua.hpp>

#include <string>

#include "engine/script/host/ui_script_state.h"

namespace VL3D {

// The text of the error object on top of the stack (not popped).
std::string ErrorText(lua_State* L, int index = -1);

namespace detail {
template <class Body>
int RunProtectedBody(lua_State* L) {
  auto* body = static_cast<Body*>(lua_touserdata(L, 1));
  lua_remove(L, 1);
  (*body)(L);
  return 0;
}
}  // namespace detail

// Calls body(L) on an empty frame of the stack, as one entry into the state
// (ScriptEntry). Returns 0, or the Lua error status with the message stored
// in *error; the stack height is unchanged either way.
template <class Body>
int CallProtected(lua_State* L, Body& body, std::string* error = nullptr) {
  ScriptEntry entry(L);
  int status = lua_cpcall(L, &detail::RunProtectedBody<Body>, &body);
  if (status != 0) {
    if (error != nullptr) *error = ErrorText(L);
    lua_pop(L, 1);
  }
  return status;
}

}  // namespace VL3D
