// Script text from packages and layouts goes through the UI state's own
// guards: the loader that refuses precompiled chunks, and a run under the
// instruction budget and memory cap, with the state's replacements of
// load, loadstring and xpcall. No input may crash, hang or leave the state
// unusable: after every run the call has ended, the stack is empty and the
// state runs a plain script again.
#include <cstddef>
#include <cstdint>

#include "engine/script/host/protected_call.h"
#include "engine/script/host/ui_script_state.h"

namespace {

constexpr int64_t kBudget = 200'000;
constexpr size_t kCap = 16u << 20;

lua_State* State() {
  static lua_State* L = [] {
    lua_State* state = VL3D::NewUiScriptState();
    // The inputs' prints would fill the run's log.
    lua_pushcfunction(state, [](lua_State*) { return 0; });
    lua_setglobal(state, "print");
    VL3D::SetUiInstructionBudget(state, kBudget);
    VL3D::SetUiMemoryCap(state, kCap);
    return state;
  }();
  return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* L = State();
  auto run = [data, size](lua_State* state) {
    const char* text = reinterpret_cast<const char*>(data);
    int status = VL3D::LoadTextChunk(state, text, size, "=fuzz");
    if (size > 0 && data[0] == 0x1B && status == 0) __builtin_trap();
    if (status == 0) lua_pcall(state, 0, 0, 0);
    lua_settop(state, 0);
  };
  VL3D::CallProtected(L, run);
  if (VL3D::UiScriptRunning(L) || lua_gettop(L) != 0) __builtin_trap();
  // Whatever the input did to the globals, a fresh call gets a fresh budget
  // (a plain loop fits it) unless the input hoarded memory in globals.
  auto check = [](lua_State* state) {
    luaL_loadstring(state, "local n = 0 for i = 1, 1000 do n = n + i end");
    lua_call(state, 0, 0);
  };
  if (VL3D::CallProtected(L, check) != 0 && VL3D::UiStateMemoryInUse(L) < kCap / 2) __builtin_trap();
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}
