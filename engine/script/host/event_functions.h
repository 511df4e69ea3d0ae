// The event and dialog functions of the UI state. AddEventHandler and
// RemoveEventHandler are here; the dialog requests and GetRelativePath join
// the table with the request callbacks.
#pragma once
#include <lua.hpp>

namespace VL3D {

// AddEventHandler(event, key, handler) -> boolean: stores the handler when
// the event exists and nothing callable is stored under the key.
int ScriptAddEventHandler(lua_State* L);
// RemoveEventHandler(event, key) -> boolean: removes a stored handler.
int ScriptRemoveEventHandler(lua_State* L);

// Ends with a null entry.
extern const luaL_Reg kEventAndDialogFunctions[];

}  // namespace VL3D
