#include "engine/script/host/ui_script_state.h"

#include <initializer_list>

namespace VL3D {
namespace {

constexpr char kBinaryChunkRefused[] = "precompiled chunks are not accepted";

bool StartsWithBytecodeSignature(const char* bytes, size_t size) {
  return size > 0 && bytes[0] == LUA_SIGNATURE[0];
}

// Results of loadstring and load: the function, or nil and the message.
int LoadResult(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int SafeLoadString(lua_State* L) {
  size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* chunkName = luaL_optstring(L, 2, text);
  return LoadResult(L, LoadTextChunk(L, text, size, chunkName));
}

struct PieceReaderState {
  bool sawBytes = false;
};

// Reads the pieces of load(f) from the script function in slot 1, keeping the
// current piece alive in slot 3; the first non-empty piece decides the kind.
const char* ReadPiece(lua_State* L, void* data, size_t* size) {
  auto* state = static_cast<PieceReaderState*>(data);
  luaL_checkstack(L, 2, "too many nested functions");
  lua_pushvalue(L, 1);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    *size = 0;
    return nullptr;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
  lua_replace(L, 3);
  const char* piece = lua_tolstring(L, 3, size);
  if (!state->sawBytes && *size > 0) {
    state->sawBytes = true;
    if (StartsWithBytecodeSignature(piece, *size)) luaL_error(L, kBinaryChunkRefused);
  }
  return piece;
}

int SafeLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* chunkName = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 3);
  PieceReaderState state;
  return LoadResult(L, lua_load(L, ReadPiece, &state, chunkName));
}

int OpenLibraries(lua_State* L) {
  const luaL_Reg libraries[] = {
      {"", luaopen_base},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_MATHLIBNAME, luaopen_math},
  };
  for (const luaL_Reg& library : libraries) {
    lua_pushcfunction(L, library.func);
    lua_pushstring(L, library.name);
    lua_call(L, 1, 0);
  }
  for (const char* name : {"loadfile", "dofile"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_register(L, "loadstring", SafeLoadString);
  lua_register(L, "load", SafeLoad);
  return 0;
}

}  // namespace

lua_State* NewUiScriptState() {
  lua_State* L = luaL_newstate();
  if (L == nullptr) return nullptr;
  if (lua_cpcall(L, OpenLibraries, nullptr) != 0) {
    lua_close(L);
    return nullptr;
  }
  return L;
}

int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName) {
  if (StartsWithBytecodeSignature(text, size)) {
    lua_pushstring(L, kBinaryChunkRefused);
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbuffer(L, text, size, chunkName);
}

}  // namespace VL3D
