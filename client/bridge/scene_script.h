// The scene's script state: the Lua state that holds the game's rules for
// goods, decorations, roles and default scenes, run from
// "Content\objlib\run.lua" when the game starts. Native code asks those rules
// through named global functions (script_bridge.h). The content is data we
// load: every call runs protected, under an instruction budget and a memory
// cap, so a rule that raises, loops or allocates without end fails alone.
// Independent of the UI's state. Game thread only.
#pragma once
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "engine/script/host/script_file_reader.h"

namespace VL3D::Game {

inline constexpr char kSceneStartScript[] = "Content\\objlib\\run.lua";
// Lua instructions one call (or the start-up script) may run.
inline constexpr int32_t kSceneCallInstructionBudget = 20'000'000;
// Bytes the scene state may hold.
inline constexpr size_t kSceneStateMemoryCap = 64u << 20;
// Calls that may run inside one another (a scene script running a further
// one); a deeper call is refused.
inline constexpr int32_t kSceneCallNestingMax = 8;

// Told of a failed call: the function (or script) name and the message.
using SceneScriptReport = std::function<void(const char* name, const char* message)>;

class CRVSceneScript {
 public:
  CRVSceneScript();
  ~CRVSceneScript();
  CRVSceneScript(const CRVSceneScript&) = delete;
  CRVSceneScript& operator=(const CRVSceneScript&) = delete;

  // New state with the base, string, table and math libraries and the given
  // functions as globals (in order, up to the first entry without a name or
  // function; may be null), then runs the start-up script. The functions
  // find context through Context(). 1, or 0 when the state cannot be created.
  int32_t Open(const ScriptFileReader& reader, const luaL_Reg* functions = nullptr, void* context = nullptr);
  void Close();
  lua_State* State() const { return L_; }
  // The context given to Open (null for none).
  static void* Context(lua_State* L);

  // Runs a script file by its engine path; false when it is missing, does
  // not load or fails (reported).
  bool RunFile(const char* path);
  // Runs source text; false on a load or run failure (reported).
  bool RunText(const std::string& text, const char* chunkName);

  // Pushes the global function of that name; false (stack unchanged) when
  // there is none.
  bool PushFunction(const char* name);
  // Calls the function pushed below its nArgs arguments with nResults
  // results, protected and budgeted. False on failure (reported once per
  // name), with the function and arguments popped; true with the results on
  // the stack. A call made while another runs shares its budget.
  bool Call(const char* name, int nArgs, int nResults);
  // Reports a result of the wrong type for that function (once per name).
  void ReportWrongResult(const char* name);

  void SetReport(SceneScriptReport report) { report_ = std::move(report); }
  void SetInstructionBudget(int32_t budget) { budget_ = budget; }
  size_t MemoryInUse() const { return memory_.used; }

  struct MemoryAccount {
    size_t used = 0;
    size_t cap = kSceneStateMemoryCap;
  };

 private:
  bool RunLoaded(const char* name);
  void Report(const char* name, const char* message);

  lua_State* L_ = nullptr;
  ScriptFileReader reader_;
  SceneScriptReport report_;
  std::set<std::string> reported_;
  int32_t budget_ = kSceneCallInstructionBudget;
  int32_t depth_ = 0;
  MemoryAccount memory_;
};

}  // namespace VL3D::Game
