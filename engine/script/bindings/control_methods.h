// The method tables of the control classes. Every control metatable holds
// the common methods, then its class's own (a class method replaces a
// common one of the same name). Each table is { "Name", Bind<Function> }
// rows in the order scripts know them, ending in a null row; a class whose
// methods have not arrived yet has none.
//
// Each class defines its table in its own file (class_<name>.cpp) and adds
// one row for its tag to kControlClassTables (control_methods.cpp).
#pragma once
#include <lua.hpp>

#include <cstdint>

namespace VL3D {

// control_common.cpp.
extern const luaL_Reg kCommonControlMethods[];

// The class tables, one per class file. The frame classes build theirs at
// compile time from the shared frame rows and their own (class_frame_rows.h).
extern const luaL_Reg kBoolBoxMethods[];
extern const luaL_Reg kProgressBarMethods[];
extern const luaL_Reg kScrollBarMethods[];
extern const luaL_Reg kSliderMethods[];
extern const luaL_Reg* const kFrameMethods;
extern const luaL_Reg kRichViewMethods[];
extern const luaL_Reg* const kScrollFrameMethods;
extern const luaL_Reg kTextBoxMethods[];
extern const luaL_Reg kListBoxMethods[];
extern const luaL_Reg kDropDownListMethods[];
extern const luaL_Reg kTextAreaMethods[];
extern const luaL_Reg kRenderToTextureMethods[];
extern const luaL_Reg* const kRenderToSceneMethods;

struct ControlClassTable {
  uint32_t tag;
  const luaL_Reg* methods;
};

// Every class that has methods of its own, one row per tag.
extern const ControlClassTable kControlClassTables[];
extern const int kControlClassTableCount;

// The class table of a tag, or null when the class has no methods of its own.
const luaL_Reg* ControlClassMethods(uint32_t tag);

}  // namespace VL3D
