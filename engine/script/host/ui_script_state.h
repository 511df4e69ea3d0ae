// The UI's Lua state: only the base (with coroutines), string, table and math
// libraries, each opened by its own open call. Nothing that reaches files,
// the process or the interpreter's internals is opened; loadfile and dofile
// are removed, and every loader of the state refuses precompiled chunks,
// which Lua 5.1 runs unchecked.
#pragma once
#include <lua.hpp>

#include <cstddef>

namespace VL3D {

// Null when the state cannot be created.
lua_State* NewUiScriptState();

// Loads Lua source text as a function on the stack; a chunk that starts with
// the bytecode signature (0x1B) is refused. Returns 0 or the Lua error status
// with the message on the stack. Call it inside a protected call.
int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName);

}  // namespace VL3D
