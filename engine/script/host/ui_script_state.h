// The UI's Lua state: only the base (with coroutines), string, table and math
// libraries, each opened by its own open call. Nothing that reaches files,
// the process or the interpreter's internals is opened; loadfile, dofile and
// newproxy (whose finalisers would run outside any protected call) are
// removed, and every loader of the state refuses precompiled chunks, which
// Lua 5.1 runs unchecked.
//
// Scripts come from update servers, so every call from native code into the
// state runs under an instruction budget and a time budget, and the state
// under a memory cap: a script that loops, works natively or allocates
// without end fails with a script error and the game thread goes on.
#pragma once
#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace VL3D {

// Lua instructions one call into the state may run (calls it makes back
// into native code that call scripts again share it).
inline constexpr int64_t kUiCallInstructionBudget = 50'000'000;
// Milliseconds of the game thread's CPU time one call into the state may
// use (each handler of an event native code raised gets its own). Native
// work that a few instructions start (copying or joining long strings) is not
// counted by the instruction budget; the clock counts it, from the script's
// start. Time the thread does not run (a message box the call shows, a
// stopped process) is not counted.
inline constexpr int64_t kUiCallTimeBudgetMs = 3000;
// Bytes the state may hold while a script runs. A script the cap refuses
// after taking half of it or more since it started is to blame; one refused
// in a state that others filled is not.
inline constexpr size_t kUiStateMemoryCap = 512u << 20;

// Null when the state cannot be created.
lua_State* NewUiScriptState();

// The xpcall of budgeted states: the handler runs after the failed call has
// unwound (Lua 5.1 runs it at the error, where the budget's hook is off).
int UnwoundXpcall(lua_State* L);
// Closes a state made by NewUiScriptState (and frees its accounting).
void CloseUiScriptState(lua_State* L);

struct UiStateAccount;

// One call from native code into the state: the outermost entry starts a
// fresh instruction and time budget, nested entries share it; leaving the
// outermost entry collects the garbage of a script a bound stopped. States
// made otherwise (plain luaL_newstate) are left alone.
class ScriptEntry {
 public:
  explicit ScriptEntry(lua_State* L);
  ~ScriptEntry();
  ScriptEntry(const ScriptEntry&) = delete;
  ScriptEntry& operator=(const ScriptEntry&) = delete;

  // True when this entry is the outermost one.
  bool Outermost() const { return outermost_; }
  // Outermost entry only: a fresh budget for the next script it calls (each
  // handler of an event native code raised gets its own), after collecting
  // the garbage of a script a bound stopped.
  void RenewBudget();

 private:
  lua_State* L_;
  // Null for states made otherwise.
  UiStateAccount* account_;
  bool outermost_ = false;
};

// True while native code has called into the state.
bool UiScriptRunning(lua_State* L);
// True when the last call ran out of its instruction or time budget, or the
// memory cap refused it after it had taken half the cap itself (a handler
// that did is broken: it would do the same at every event, and is not called
// again).
bool RanOutOfBudgetOrMemory(lua_State* L);
// Sets the budgets of the next outermost call and the memory cap (tests).
void SetUiInstructionBudget(lua_State* L, int64_t budget);
void SetUiTimeBudget(lua_State* L, int64_t milliseconds);
void SetUiMemoryCap(lua_State* L, size_t bytes);
// Bytes the state holds.
size_t UiStateMemoryInUse(lua_State* L);

// Loads Lua source text as a function on the stack; a chunk that starts with
// the bytecode signature (0x1B) is refused. Returns 0 or the Lua error status
// with the message on the stack. Call it inside a protected call.
int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName);

}  // namespace VL3D
