#include "engine/script/host/ui_script_state.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/script/host/script_time_budget.h"

namespace VL3D {

// The bounds of one UI state and what it holds: the user data of its
// allocator.
struct UiStateAccount {
  size_t used = 0;
  size_t cap = kUiStateMemoryCap;
  int64_t budget = kUiCallInstructionBudget;
  int64_t instructionsLeft = kUiCallInstructionBudget;
  int64_t timeBudgetNs = kUiCallTimeBudgetMs * 1'000'000;
  ScriptTimeBudget time;
  int32_t depth = 0;
  bool exhausted = false;
  bool outOfTime = false;
  // The cap refused the running script memory; and did so when the script
  // had taken half the cap or more itself since it started (with
  // `usedAtStart` in use). A script that others left too little room is not
  // to blame.
  bool refusedMemory = false;
  bool filledCap = false;
  size_t usedAtStart = 0;
};

namespace {

constexpr char kBinaryChunkRefused[] = "precompiled chunks are not accepted";
constexpr char kBudgetExhausted[] = "instruction budget exhausted (the script runs too long)";
constexpr char kTimeBudgetExhausted[] = "time budget exhausted (the script held the frame too long)";
// Instructions between two looks at the budget.
constexpr int kHookStride = 1000;

// Growth past the cap is refused while a script runs (Lua turns it into a
// memory error of the call that asked); native work between calls is never
// refused, since there no protected call would catch the error.
void* CappedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize) {
  auto* account = static_cast<UiStateAccount*>(ud);
  const size_t before = ptr != nullptr ? oldSize : 0;
  if (newSize == 0) {
    std::free(ptr);
    account->used -= before <= account->used ? before : account->used;
    return nullptr;
  }
  if (account->depth > 0 && newSize > before && account->used - before + newSize > account->cap) {
    account->refusedMemory = true;
    const size_t asked = account->used - before + newSize;
    if (asked > account->usedAtStart && asked - account->usedAtStart >= account->cap / 2) {
      account->filledCap = true;
    }
    return nullptr;
  }
  void* grown = std::realloc(ptr, newSize);
  if (grown != nullptr) account->used = account->used - before + newSize;
  return grown;
}

UiStateAccount* AccountOf(lua_State* L) {
  if (L == nullptr) return nullptr;
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == CappedAlloc ? static_cast<UiStateAccount*>(ud) : nullptr;
}

void BudgetHook(lua_State* L, lua_Debug*) {
  UiStateAccount* account = AccountOf(L);
  if (account == nullptr || account->depth == 0) return;
  account->instructionsLeft -= lua_gethookcount(L);
  if (!account->exhausted && account->time.Exceeded(account->timeBudgetNs)) account->outOfTime = true;
  if (account->instructionsLeft >= 0 && !account->outOfTime) {
    // A coroutine made or last run while a budget was spent still looks
    // at every instruction; a fresh budget needs that no more.
    if (lua_gethookcount(L) != kHookStride) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookStride);
    return;
  }
  if (!account->exhausted) {
    account->exhausted = true;
    // From now on every instruction raises, so a script that catches the
    // error with pcall cannot keep running: the next instruction after
    // the catch raises it again.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
  }
  // Level 0 is the script the hook interrupted: the message names its
  // chunk and line.
  luaL_where(L, 0);
  lua_pushstring(L, account->outOfTime ? kTimeBudgetExhausted : kBudgetExhausted);
  lua_concat(L, 2);
  lua_error(L);
}

// A fresh budget for the next script.
void StartBudget(lua_State* L, UiStateAccount& account) {
  account.time.Start();
  account.instructionsLeft = account.budget;
  account.exhausted = false;
  account.outOfTime = false;
  account.refusedMemory = false;
  account.filledCap = false;
  account.usedAtStart = account.used;
  // Installed once: states made from this one inherit it, and the hook puts
  // its own stride back at its first look after a spent budget set it to
  // every instruction. Setting it at each start cost more than the look.
  if (lua_gethook(L) != BudgetHook) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookStride);
}

// The last script ran out of a budget or the cap refused it memory. What
// it held may be most of the cap, and the collector, which runs in step with
// allocation, would leave it until the next scripts had allocated as much.
bool StoppedByABound(const UiStateAccount& account) {
  return account.exhausted || account.refusedMemory;
}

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

}  // namespace

// xpcall whose handler runs after the failed call has unwound. Lua 5.1 runs
// the handler at the point of the error, and when the error came from the
// budget's hook, hooks are still off there: a handler that loops would never
// be stopped. Without the debug library a handler cannot look at the failed
// call's stack anyway, so it loses nothing by running later.
int UnwoundXpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // handler, function
  if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
    lua_pushboolean(L, 1);
    lua_replace(L, 1);
    return lua_gettop(L);
  }
  lua_pushvalue(L, 1);
  lua_insert(L, -2);  // handler, handler, message
  if (lua_pcall(L, 1, 1, 0) != 0) {
    lua_pop(L, 1);
    lua_pushliteral(L, "error in error handling");
  }
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

namespace {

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
  for (const char* name : {"loadfile", "dofile", "newproxy"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_register(L, "loadstring", SafeLoadString);
  lua_register(L, "load", SafeLoad);
  lua_register(L, "xpcall", UnwoundXpcall);
  return 0;
}

}  // namespace

lua_State* NewUiScriptState() {
  auto* account = new UiStateAccount;
  lua_State* L = lua_newstate(CappedAlloc, account);
  if (L == nullptr) {
    delete account;
    return nullptr;
  }
  lua_atpanic(L, [](lua_State* S) -> int {
    std::fprintf(stderr, "UI script state: unprotected error: %s\n", lua_tostring(S, -1));
    return 0;
  });
  StartBudget(L, *account);
  if (lua_cpcall(L, OpenLibraries, nullptr) != 0) {
    CloseUiScriptState(L);
    return nullptr;
  }
  return L;
}

void CloseUiScriptState(lua_State* L) {
  if (L == nullptr) return;
  UiStateAccount* account = AccountOf(L);
  lua_close(L);
  delete account;
}

ScriptEntry::ScriptEntry(lua_State* L) : L_(L), account_(AccountOf(L)) {
  if (account_ == nullptr || account_->depth++ > 0) return;
  outermost_ = true;
  StartBudget(L_, *account_);
}

ScriptEntry::~ScriptEntry() {
  if (account_ == nullptr || --account_->depth > 0) return;
  // What a failed call left behind is garbage now; collecting it at once
  // keeps it from pressing on the cap of the next call.
  if (StoppedByABound(*account_) || account_->used > account_->cap / 2) lua_gc(L_, LUA_GCCOLLECT, 0);
}

void ScriptEntry::RenewBudget() {
  if (!outermost_) return;
  // A script a bound stopped has unwound, and what it took is garbage: it is
  // collected before the next script runs, which the cap would refuse.
  if (StoppedByABound(*account_)) lua_gc(L_, LUA_GCCOLLECT, 0);
  StartBudget(L_, *account_);
}

bool UiScriptRunning(lua_State* L) {
  UiStateAccount* account = AccountOf(L);
  return account != nullptr && account->depth > 0;
}

bool RanOutOfBudgetOrMemory(lua_State* L) {
  UiStateAccount* account = AccountOf(L);
  return account != nullptr && (account->exhausted || account->filledCap);
}

void SetUiInstructionBudget(lua_State* L, int64_t budget) {
  if (UiStateAccount* account = AccountOf(L)) account->budget = budget;
}

void SetUiTimeBudget(lua_State* L, int64_t milliseconds) {
  if (UiStateAccount* account = AccountOf(L)) account->timeBudgetNs = milliseconds * 1'000'000;
}

void SetUiMemoryCap(lua_State* L, size_t bytes) {
  if (UiStateAccount* account = AccountOf(L)) account->cap = bytes;
}

size_t UiStateMemoryInUse(lua_State* L) {
  UiStateAccount* account = AccountOf(L);
  return account != nullptr ? account->used : 0;
}

int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName) {
  if (StartsWithBytecodeSignature(text, size)) {
    lua_pushstring(L, kBinaryChunkRefused);
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbuffer(L, text, size, chunkName);
}

}  // namespace VL3D
