// The client's own functions in the UI script state: login, friends and
// whispers, the bag and goods, components, web pages and the main window.
// Rows keep the order scripts and the registration rely on; the scene,
// camera and edit-mode rows are present and answer as with no scene until
// the home scene gives them bodies.
#pragma once
#include <lua.hpp>

#include <cstddef>

namespace VL3D::Game {

class CRVLogic;

inline constexpr size_t kGameScriptFunctionCount = 83;
// kGameScriptFunctionCount rows and a null row.
extern const luaL_Reg kGameScriptFunctions[];
// Functions of this client beyond the table, ended by a null row.
extern const luaL_Reg kGameScriptExtensions[];

// Keeps the logic object in the state's registry and registers both tables
// as globals. The logic object must outlive the state's use of the functions.
void RegisterGameScriptInterface(lua_State* L, CRVLogic& logic);

// The logic object the state was registered with; null for other states.
CRVLogic* LogicOfState(lua_State* L);

}  // namespace VL3D::Game
