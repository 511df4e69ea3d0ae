// The object check of every control method: argument 1 must be a control
// script object (a table whose field 0 is a light userdata) naming a window
// that is live in the manager's registry and, for class methods, carries the
// class's tag. A freed, forged or foreign object fails, and the method
// returns what a bad call returns.
#pragma once
#include <lua.hpp>

#include <cstdint>

namespace VL3D::UI {
class CVLWnd;
}

namespace VL3D {

// The window of the object in slot index, or null. tag 0 accepts any class.
UI::CVLWnd* CheckControl(lua_State* L, int index, uint32_t tag = 0);

}  // namespace VL3D
