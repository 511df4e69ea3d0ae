// Bool box methods: check state, automatic checking and the radio group.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/simple/bool_box.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using UI::CVLBoolBox;

// Checks slot 1 against the bool box's class tag; every method below returns nothing when this
// yields null.
CVLBoolBox* Self(lua_State* L) {
  return static_cast<CVLBoolBox*>(CheckControl(L, 1, UI::kTagBoolBox));
}

// Slot 2 must be a boolean; a missing value or one of another kind leaves the box unchanged, just
// as a null self does.
int SetAutoCheck(lua_State* L) {
  ScriptArgs args(L);
  CVLBoolBox* box = Self(L);
  auto on = args.Boolean(2);
  if (box == nullptr || !on) return 0;
  box->SetAutoCheck(*on);
  return 0;
}

// Returns one boolean, or nothing for a bad self.
int GetAutoCheck(lua_State* L) {
  CVLBoolBox* box = Self(L);
  if (box == nullptr) return 0;
  return ReturnBoolean(L, box->AutoCheck());
}

// The box itself raises no "oncheck"; radio partners it turns off do.
int SetCheck(lua_State* L) {
  ScriptArgs args(L);
  CVLBoolBox* box = Self(L);
  auto checked = args.Boolean(2);
  if (box == nullptr || !checked) return 0;
  // A non-boolean slot 2 changes nothing; the flag passes through as the script gave it.
  box->SetCheck(*checked, false);
  return 0;
}

int GetCheck(lua_State* L) {
  CVLBoolBox* box = Self(L);
  if (box == nullptr) return 0;
  return ReturnBoolean(L, box->Checked());
}

// Slot 2 must read as an integer, otherwise the group stays as it was.
int SetGroup(lua_State* L) {
  ScriptArgs args(L);
  CVLBoolBox* box = Self(L);
  auto group = args.Int(2);
  if (box == nullptr || !group) return 0;
  box->SetGroup(*group);
  return 0;
}

// One integer result, the box's group number.
int GetGroup(lua_State* L) {
  CVLBoolBox* box = Self(L);
  if (box == nullptr) return 0;
  lua_pushinteger(L, box->Group());
  return 1;
}

}  // namespace

// The rows are in the order scripts expect and end in the null row that registration stops at;
// Bind turns a C++ exception into an empty result.
const luaL_Reg kBoolBoxMethods[] = {
    {"SetAutoCheck", Bind<SetAutoCheck>},
    {"GetAutoCheck", Bind<GetAutoCheck>},
    {"SetCheck", Bind<SetCheck>},
    {"GetCheck", Bind<GetCheck>},
    {"SetGroup", Bind<SetGroup>},
    {"GetGroup", Bind<GetGroup>},
    {nullptr, nullptr},
};

}  // namespace VL3D
