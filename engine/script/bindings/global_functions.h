// The global functions of the UI state, by group, and the three tables that
// register them in the order scripts see them. Each function follows the
// bindings' rules (binding.h): arguments checked in order with ScriptArgs,
// nothing raised, a bad call returns nothing, nil or false.
#pragma once
#include <lua.hpp>

namespace VL3D {

// HTTP (global_http.cpp).
int ScriptSimpleHttpGet(lua_State* L);
int ScriptHttpGet(lua_State* L);
int ScriptHttpPost(lua_State* L);
int ScriptHttpPostMIME(lua_State* L);
// Image jobs (global_images.cpp).
int ScriptImageProcess(lua_State* L);
// Dialogs and links (global_dialogs.cpp).
int ScriptRequestOpenFile(lua_State* L);
int ScriptRequestOpenMultiFiles(lua_State* L);
int ScriptRequestSaveFile(lua_State* L);
int ScriptRequestSelColor(lua_State* L);
int ScriptRegisterLinkFirewall(lua_State* L);
int ScriptRegisterLinkCommand(lua_State* L);

// The tables, each ending in a null row.
extern const luaL_Reg kScriptAndClientFunctions[];
extern const luaL_Reg kUiAndHttpFunctions[];
extern const luaL_Reg kEventAndDialogFunctions[];

}  // namespace VL3D
