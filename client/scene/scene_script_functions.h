// The functions scene scripts build a scene environment with: the sky box,
// named objects, further scene scripts, lights, the ambient colour and the
// scene material. They act on the scene given to the scene's script state as
// its context (CRVSceneScript::Open). Their arguments come from content:
// every one is checked first, and a failed check does nothing (no script
// error). Game thread only.
#pragma once
#include <lua.hpp>

#include <cstddef>

namespace VL3D::Game {

inline constexpr size_t kSceneScriptFunctionCount = 25;
// Longest object name a script may give.
inline constexpr size_t kSceneObjectNameMax = 259;

// The functions in their registration order, then an entry without a name.
const luaL_Reg* SceneScriptFunctions();

}  // namespace VL3D::Game
