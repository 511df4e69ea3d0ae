/*
 * Runs the scene's Lua state under limits. Open allocates a StateAccount and hands it to
 * lua_newstate. Through it, CappedAlloc counts every byte and BudgetHook charges instructions
 * every kHookStride steps. OpenLibraries runs protected from Open: it loads a trimmed library set,
 * swaps in checked loadstring and xpcall, stores the context in the registry and registers the
 * caller's functions. Call refills the budget only at the outermost depth, runs lua_pcall and
 * hands failures to Report, which speaks once per name.
 */
#include "client/bridge/scene_script.h"

#include <cstdio>
#include <cstdlib>

#include "engine/script/host/ui_script_state.h"

namespace VL3D::Game {
namespace {

// Instructions between two looks at the budget.
constexpr int kHookStride = 1000;

// The registry key of the context given to Open.
const char kContextKey = 0;

// Passed to OpenLibraries through lua_cpcall's single pointer.
struct OpenArguments {
  const luaL_Reg* functions;
  void* context;
};

// The allocator's user data: the shared byte tally and what is left of the current outermost
// call's budget.
struct StateAccount {
  CRVSceneScript::MemoryAccount* memory;
  int64_t instructionsLeft;
};

// The allocator refuses growth past the cap; Lua turns that into a memory
// error of the call that asked.
void* CappedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize) {
  auto* account = static_cast<StateAccount*>(ud);
  CRVSceneScript::MemoryAccount& memory = *account->memory;
  // On free the tally drops by oldSize, clamped so a stale size cannot wrap it below zero.
  if (newSize == 0) {
    std::free(ptr);
    memory.used -= (ptr != nullptr && oldSize <= memory.used) ? oldSize : 0;
    return nullptr;
  }
  const size_t before = ptr != nullptr ? oldSize : 0;
  // Only growth is checked. Example: with 60 MiB used, growing a 2 MiB block to 6 MiB reaches 64
  // MiB and passes; growing it to 7 MiB would be refused.
  if (newSize > before && memory.used - before + newSize > memory.cap) return nullptr;
  void* grown = std::realloc(ptr, newSize);
  // The tally moves only when realloc succeeded.
  if (grown != nullptr) memory.used = memory.used - before + newSize;
  return grown;
}

StateAccount* AccountOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<StateAccount*>(ud);
}

void BudgetHook(lua_State* L, lua_Debug*) {
  StateAccount* account = AccountOf(L);
  // Charges the count the hook was set with, which is 1 after an earlier exhaustion; once a
  // refilled budget is back in credit, the wider stride is restored.
  account->instructionsLeft -= lua_gethookcount(L);
  if (account->instructionsLeft >= 0) {
    if (lua_gethookcount(L) != kHookStride) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookStride);
    return;
  }
  // Spent: every further instruction raises, so a script that catches the
  // error with pcall and loops on cannot run on.
  lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
  luaL_where(L, 0);  // the script the hook interrupted
  lua_pushliteral(L, "instruction budget exhausted");
  lua_concat(L, 2);
  lua_error(L);
}

int LoadStringChecked(lua_State* L) {
  size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  // Without a second argument, the source text itself becomes the chunk name.
  const char* chunkName = luaL_optstring(L, 2, text);
  if (LoadTextChunk(L, text, size, chunkName) == 0) return 1;
  // The load error is on top; a nil is slipped under it, giving the usual nil, message pair.
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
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
  // No file access, no way around the refusal of precompiled chunks, and
  // no finaliser or error handler running where the budget cannot reach.
  for (const char* name : {"loadfile", "dofile", "load", "newproxy"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_register(L, "loadstring", LoadStringChecked);
  lua_register(L, "xpcall", UnwoundXpcall);
  // Index 1 is the OpenArguments pointer given to lua_cpcall.
  const auto* arguments = static_cast<const OpenArguments*>(lua_touserdata(L, 1));
  lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
  lua_pushlightuserdata(L, arguments->context);
  lua_rawset(L, LUA_REGISTRYINDEX);
  for (const luaL_Reg* entry = arguments->functions;
       entry != nullptr && entry->name != nullptr && entry->func != nullptr; ++entry)
    lua_register(L, entry->name, entry->func);
  return 0;
}

}  // namespace

CRVSceneScript::CRVSceneScript() = default;

CRVSceneScript::~CRVSceneScript() {
  Close();
}

int32_t CRVSceneScript::Open(const ScriptFileReader& reader, const luaL_Reg* functions, void* context) {
  Close();
  reader_ = reader;
  // Made before the state, because lua_newstate already allocates through it; the tally restarts
  // at zero for the new state.
  auto* account = new StateAccount{&memory_, budget_};
  memory_.used = 0;
  L_ = lua_newstate(CappedAlloc, account);
  if (L_ == nullptr) {
    delete account;
    return 0;
  }
  lua_sethook(L_, BudgetHook, LUA_MASKCOUNT, kHookStride);
  OpenArguments arguments{functions, context};
  if (lua_cpcall(L_, OpenLibraries, &arguments) != 0) {
    Close();
    return 0;
  }
  // A failing start-up script is only reported; Open still answers 1.
  RunFile(kSceneStartScript);
  return 1;
}

void* CRVSceneScript::Context(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  void* context = lua_touserdata(L, -1);
  lua_pop(L, 1);
  return context;
}

void CRVSceneScript::Close() {
  if (L_ == nullptr) return;
  StateAccount* account = AccountOf(L_);
  // lua_close frees through CappedAlloc, which reads the account, so the account is deleted only
  // afterwards.
  lua_close(L_);
  delete account;
  L_ = nullptr;
}

bool CRVSceneScript::RunFile(const char* path) {
  if (L_ == nullptr || path == nullptr || !reader_) return false;
  std::string bytes;
  if (reader_(path, bytes) != S_OK) return false;
  return RunText(bytes, path);
}

bool CRVSceneScript::RunText(const std::string& text, const char* chunkName) {
  if (L_ == nullptr) return false;
  // The "@" prefix tells Lua the name is a file name in its messages.
  const std::string name = std::string("@") + chunkName;
  if (LoadTextChunk(L_, text.data(), text.size(), name.c_str()) != 0) {
    Report(chunkName, lua_tostring(L_, -1));
    lua_pop(L_, 1);
    return false;
  }
  return Call(chunkName, 0, 0);
}

bool CRVSceneScript::PushFunction(const char* name) {
  if (L_ == nullptr || name == nullptr || !lua_checkstack(L_, 8)) return false;
  lua_getglobal(L_, name);
  if (lua_isfunction(L_, -1)) return true;
  lua_pop(L_, 1);
  return false;
}

bool CRVSceneScript::Call(const char* name, int nArgs, int nResults) {
  if (depth_ >= kSceneCallNestingMax) {
    // The function and its arguments are popped, as after any failed call.
    lua_pop(L_, nArgs + 1);
    Report(name, "calls nested too deeply");
    return false;
  }
  // An inner call (a script running a further script) spends what is left
  // of the outer one's budget, so nesting cannot renew it.
  if (depth_ == 0) {
    AccountOf(L_)->instructionsLeft = budget_;
    lua_sethook(L_, BudgetHook, LUA_MASKCOUNT, kHookStride);
  }
  ++depth_;
  const int status = lua_pcall(L_, nArgs, nResults, 0);
  --depth_;
  if (status == 0) return true;
  Report(name, lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "(error object is not a string)");
  lua_pop(L_, 1);
  return false;
}

void CRVSceneScript::ReportWrongResult(const char* name) {
  Report(name, "result of the wrong type");
}

void CRVSceneScript::Report(const char* name, const char* message) {
  if (name == nullptr) name = "?";
  // A name already reported stays silent, even with a different message.
  if (!reported_.insert(name).second) return;
  if (report_)
    report_(name, message != nullptr ? message : "");
  else
    std::fprintf(stderr, "scene script %s: %s\n", name, message != nullptr ? message : "");
}

}  // namespace VL3D::Game
