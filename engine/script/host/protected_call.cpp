/*
 * Turns the error object at a stack index into text, naming non-string objects instead of failing.
 */
#include "engine/script/host/protected_call.h"

namespace VL3D {

std::string ErrorText(lua_State* L, int index) {
  size_t size = 0;
  // A number also passes and is converted to a string in place on the stack.
  const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &size) : nullptr;
  if (text == nullptr) return "(error object is not a string)";
  return std::string(text, size);
}

}  // namespace VL3D
