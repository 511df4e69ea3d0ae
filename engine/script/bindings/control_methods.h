// The method tables of the control classes. Every control metatable holds
// the common methods, then its class's own (a class method replaces a
// common one of the same name). Each table is { "Name", Bind<Function> }
// rows in the order scripts know them, ending in a null row; a class whose
// methods have not arrived yet has none.
#pragma once
#include <lua.hpp>

#include <cstdint>

namespace VL3D {

// control_common.cpp.
extern const luaL_Reg kCommonControlMethods[];

// The class table of a tag, or null when the class has no methods of its own.
const luaL_Reg* ControlClassMethods(uint32_t tag);

}  // namespace VL3D
