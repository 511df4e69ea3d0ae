// Script text from packages and layouts is loaded (not run) by the UI state's
// loader: no input may crash it, and precompiled chunks never reach Lua's
// unchecked bytecode reader.
#include <cstddef>
#include <cstdint>

#include "engine/script/host/protected_call.h"
#include "engine/script/host/ui_script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = VL3D::NewUiScriptState();
  auto body = [data, size](lua_State* state) {
    const char* text = reinterpret_cast<const char*>(data);
    int status = VL3D::LoadTextChunk(state, text, size, "=fuzz");
    if (size > 0 && data[0] == 0x1B && status == 0) __builtin_trap();
    lua_settop(state, 0);
  };
  VL3D::CallProtected(L, body);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
