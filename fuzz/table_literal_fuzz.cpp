// HTTP bodies that look like tables become script tables through the
// data-only reader: no input may crash it or run anything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/script/host/protected_call.h"
#include "engine/script/host/table_literal.h"
#include "engine/script/host/ui_script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = VL3D::NewUiScriptState();
  auto body = [data, size](lua_State* state) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    VL3D::PushTableLiteral(state, text);
    lua_settop(state, 0);
  };
  VL3D::CallProtected(L, body);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
