// How the global functions reach control script objects, which the control
// binding layer owns: finding the live window behind an object, and making
// a new control of a class word with its script object. The manager starts
// with the UI's own (control_creation.h); tests may put others in.
#pragma once
#include <lua.hpp>

#include <cstdint>
#include <functional>

namespace VL3D::UI {
class CVLWnd;
}

namespace VL3D {

// A checked CreateUIControl call: everything but the creation itself.
struct ControlSpec {
  UI::CVLWnd* parent = nullptr;
  const char* classWord = nullptr;  // one of the allowed words, as the script wrote it
  const char* name = nullptr;       // a valid control name, not yet a global
  const char* style = nullptr;      // null when argument 4 is not a string
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool xPercent = false, yPercent = false, widthPercent = false, heightPercent = false;
  bool enabled = false;
  bool visible = false;
  uint32_t horizontalAlign = 1;      // left
  uint32_t verticalAlign = 0x10000;  // top
};

struct ScriptControlHooks {
  // The live window behind the control script object at a stack slot; null
  // for a freed or forged object or any other value.
  std::function<UI::CVLWnd*(lua_State* L, int index)> windowOf;
  // Makes, names, adds, styles, places, lays out and publishes the control,
  // pushes its script object and returns true; false with nothing pushed.
  std::function<bool(lua_State* L, const ControlSpec& spec)> create;
};

}  // namespace VL3D
