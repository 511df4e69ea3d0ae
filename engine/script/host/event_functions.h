// AddEventHandler and RemoveEventHandler, two of the event and dialog
// functions of the UI state (their table is in bindings/global_tables.cpp).
#pragma once
#include <lua.hpp>

namespace VL3D {

// AddEventHandler(event, key, handler) -> boolean: stores the handler when
// the event exists and nothing callable is stored under the key.
int ScriptAddEventHandler(lua_State* L);
// RemoveEventHandler(event, key) -> boolean: removes a stored handler.
int ScriptRemoveEventHandler(lua_State* L);

}  // namespace VL3D
