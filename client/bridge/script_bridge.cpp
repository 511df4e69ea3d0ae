/*
 * Passes native requests to named global functions and tables of the scene script's Lua state and
 * copies each answer into native values: integer lists, strings, clamped integers or a small
 * record. Each public method builds a StackGuard first, pushes the function and its arguments
 * itself, and then calls one of the private CallFor helpers or runs the call inline. The helpers
 * leave the result on the stack, and the caller's guard pops it when the method returns. A nil
 * answer gives no value or 0 without a report. Any other answer of the wrong type is reported
 * through ReportWrongResult.
 */
#include "client/bridge/script_bridge.h"

#include <cmath>
#include <limits>

namespace VL3D::Game {
namespace {

// Restores the stack height on every path.
class StackGuard {
 public:
  // A null state records height 0 and the destructor then does nothing, so a guard may be built
  // before the state is checked.
  explicit StackGuard(lua_State* L) : L_(L), top_(L != nullptr ? lua_gettop(L) : 0) {}
  ~StackGuard() {
    if (L_ != nullptr) lua_settop(L_, top_);
  }

 private:
  lua_State* L_;
  int top_;
};

// Lua arrays start at 1, so element i is stored at key i+1. Elements past kScriptListMax are
// dropped, so a 70000-element list arrives in the script with 65535 entries.
void PushList(lua_State* L, const std::vector<int32_t>& list) {
  lua_createtable(L, static_cast<int>(list.size() < kScriptListMax ? list.size() : kScriptListMax), 0);
  for (size_t i = 0; i < list.size() && i < kScriptListMax; ++i) {
    lua_pushinteger(L, list[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
}

// The array part 1..n of the table at index; non-numbers count as 0.
std::vector<int32_t> ReadList(lua_State* L, int index) {
  // lua_objlen gives the table's array length. A table {5, 6, 7} reads as 3 values, and anything
  // above the cap is never read.
  size_t count = lua_objlen(L, index);
  if (count > kScriptListMax) count = kScriptListMax;
  std::vector<int32_t> list;
  list.reserve(count);
  for (size_t i = 1; i <= count; ++i) {
    // Raw reads run no metamethods. index must be absolute, because each read pushes a value and
    // would shift a relative index.
    lua_rawgeti(L, index, static_cast<int>(i));
    list.push_back(lua_type(L, -1) == LUA_TNUMBER ? ScriptNumberToInt32(lua_tonumber(L, -1)) : 0);
    lua_pop(L, 1);
  }
  return list;
}

std::optional<std::string> ReadString(lua_State* L, int index) {
  // lua_isstring also accepts numbers, and lua_tolstring then turns that stack slot into its
  // string form, so an answer of 12 reads as "12". The explicit size keeps embedded zero bytes.
  if (!lua_isstring(L, index)) return std::nullopt;
  size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  return std::string(text, size);
}

}  // namespace

// The range checks come before the cast, because casting an out-of-range double to an integer is
// undefined. For example, 3.9 gives 3, -3.9 gives -3, 1e10 gives INT32_MAX and -1e10 gives
// INT32_MIN.
int32_t ScriptNumberToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Negative values and NaN give 0 and fractions truncate: 0.9 gives 0, 7.5 gives 7, and 5e9 clamps
// to UINT32_MAX.
uint32_t ScriptNumberToUint32(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= double(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

// Precondition: the caller has already pushed the function and nArgs arguments under its own
// StackGuard. The result is left on the stack for that guard to pop.
std::optional<std::vector<int32_t>> CRVScriptBridge::CallForList(const char* name, int nArgs) {
  lua_State* L = script_.State();
  if (!script_.Call(name, nArgs, 1)) return std::nullopt;
  // nil is the script's way of saying "no list" and is not reported. Other non-table answers are
  // reported.
  if (!lua_istable(L, -1)) {
    if (!lua_isnil(L, -1)) script_.ReportWrongResult(name);
    return std::nullopt;
  }
  // The table's absolute position is passed because ReadList pushes values while it reads.
  return ReadList(L, lua_gettop(L));
}

std::optional<std::string> CRVScriptBridge::CallForString(const char* name, int nArgs) {
  if (!script_.Call(name, nArgs, 1)) return std::nullopt;
  std::optional<std::string> text = ReadString(script_.State(), -1);
  // Only answers that are neither strings, numbers nor nil, such as a table or a boolean, are
  // reported.
  if (!text && !lua_isnil(script_.State(), -1)) script_.ReportWrongResult(name);
  return text;
}

// 0 stands for every failure, so a real answer of 0 looks the same as a missing function. A
// negative answer also comes back as 0.
uint32_t CRVScriptBridge::CallForNumber(const char* name, int32_t argument) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (!script_.PushFunction(name)) return 0;
  lua_pushinteger(L, argument);
  if (!script_.Call(name, 1, 1)) return 0;
  // lua_isnumber also accepts numeric strings, so "42" from the script becomes 42.
  if (!lua_isnumber(L, -1)) {
    if (!lua_isnil(L, -1)) script_.ReportWrongResult(name);
    return 0;
  }
  return ScriptNumberToUint32(lua_tonumber(L, -1));
}

std::optional<std::string> CRVScriptBridge::ExplainString(const char* text) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  // The text is checked before anything is pushed, so a null text leaves the stack untouched. The
  // returned string is copied out of Lua before the guard pops the result.
  if (text == nullptr || !script_.PushFunction("ExplainString")) return std::nullopt;
  lua_pushstring(L, text);
  return CallForString("ExplainString", 1);
}

std::optional<std::string> CRVScriptBridge::RoleModelPath(uint32_t roleId) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  // Reserves stack room for the table, key, entry and value pushed below. A state that cannot grow
  // its stack gives no path.
  if (L == nullptr || !lua_checkstack(L, 4)) return std::nullopt;
  lua_getglobal(L, "g_role_table");
  if (!lua_istable(L, -1)) return std::nullopt;
  // Raw look-ups: a metatable of the content runs no code here.
  lua_pushnumber(L, roleId);
  lua_rawget(L, -2);
  if (!lua_istable(L, -1)) return std::nullopt;
  lua_pushliteral(L, "path");
  lua_rawget(L, -2);
  // lua_type is strict here, unlike ReadString: a numeric path is refused and not converted.
  if (lua_type(L, -1) != LUA_TSTRING) return std::nullopt;
  std::string path = lua_tostring(L, -1);
  // A longer path is cut to its first kRolePathMax bytes, so 300 characters become 259.
  if (path.size() > kRolePathMax) path.resize(kRolePathMax);
  return path;
}

std::optional<std::vector<int32_t>> CRVScriptBridge::ComputeUserDeco(const std::vector<int32_t>& list) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  // The function is pushed first, with the list as its only argument above it.
  if (!script_.PushFunction("ComputeUserDeco")) return std::nullopt;
  PushList(L, list);
  return CallForList("ComputeUserDeco", 1);
}

std::optional<UserDecoInfo> CRVScriptBridge::GetUserDecoInfo(int32_t first, int32_t second) {
  constexpr char kName[] = "GetUserDecoInfo";
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (!script_.PushFunction(kName)) return std::nullopt;
  lua_pushinteger(L, first);
  lua_pushinteger(L, second);
  // Four results are asked for: a table, a number and two strings, at -4 through -1.
  if (!script_.Call(kName, 2, 4)) return std::nullopt;
  // Only the table and the number are required. Either string may be missing and then reads as no
  // value.
  if (!lua_istable(L, -4) || !lua_isnumber(L, -3)) {
    // The report is skipped whenever the first result is nil, even if the number is wrong too.
    if (!lua_isnil(L, -4)) script_.ReportWrongResult(kName);
    return std::nullopt;
  }
  UserDecoInfo info;
  // If the top is 10, the table sits at absolute index 7, which stays valid while ReadList pushes.
  info.list = ReadList(L, lua_gettop(L) - 3);
  info.value = ScriptNumberToInt32(lua_tonumber(L, -3));
  info.first = ReadString(L, -2);
  info.second = ReadString(L, -1);
  return info;
}

std::optional<std::vector<int32_t>> CRVScriptBridge::ValidDecoListWithNew(const std::vector<int32_t>& list,
                                                                          int32_t added) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (!script_.PushFunction("ValidDecoListWithNew")) return std::nullopt;
  // The argument order must match the script function's parameters: the list first, then the added
  // id.
  PushList(L, list);
  lua_pushinteger(L, added);
  return CallForList("ValidDecoListWithNew", 2);
}

std::optional<std::vector<int32_t>> CRVScriptBridge::DecoConfigToDecoList(
    const std::vector<int32_t>& config) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (!script_.PushFunction("DecoConfigToDecoList")) return std::nullopt;
  PushList(L, config);
  return CallForList("DecoConfigToDecoList", 1);
}

std::optional<std::vector<int32_t>> CRVScriptBridge::DecoListToDecoConfig(int32_t value,
                                                                          const std::vector<int32_t>& list) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (!script_.PushFunction("DecoListToDecoConfig")) return std::nullopt;
  // The argument order is the reverse of the function above: the value first, then the list.
  lua_pushinteger(L, value);
  PushList(L, list);
  return CallForList("DecoListToDecoConfig", 2);
}

std::optional<std::string> CRVScriptBridge::GetGoodsInfo(uint32_t goodsId, const char* key) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  if (key == nullptr || !script_.PushFunction("GetGoodsInfo")) return std::nullopt;
  // A Lua number holds every uint32_t exactly, so the id arrives unchanged.
  lua_pushnumber(L, goodsId);
  lua_pushstring(L, key);
  return CallForString("GetGoodsInfo", 2);
}

uint32_t CRVScriptBridge::GetDefaultSceneGoodsID(int32_t kind) {
  // The three default-goods lookups differ only in the function name. 0 means there is no default
  // or that the call failed.
  return CallForNumber("GetDefaultSceneGoodsID", kind);
}
uint32_t CRVScriptBridge::GetDefaultHomeGoodsID(int32_t kind) {
  return CallForNumber("GetDefaultHomeGoodsID", kind);
}
uint32_t CRVScriptBridge::GetDefaultPortalGoodsID(int32_t kind) {
  return CallForNumber("GetDefaultPortalGoodsID", kind);
}

std::optional<std::string> CRVScriptBridge::GetUserData(const char* kind, const char* key) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  // Both texts are checked before the function is pushed, so a null leaves nothing on the stack.
  if (kind == nullptr || key == nullptr || !script_.PushFunction("GetUserData")) return std::nullopt;
  lua_pushstring(L, kind);
  lua_pushstring(L, key);
  return CallForString("GetUserData", 2);
}

int32_t CRVScriptBridge::GetSubID(const char* text) {
  lua_State* L = script_.State();
  StackGuard guard(L);
  // Follows the same path as CallForNumber, but with a string argument and a signed, clamped
  // result. 0 on every failure.
  if (text == nullptr || !script_.PushFunction("GetSubID")) return 0;
  lua_pushstring(L, text);
  if (!script_.Call("GetSubID", 1, 1)) return 0;
  if (!lua_isnumber(L, -1)) {
    if (!lua_isnil(L, -1)) script_.ReportWrongResult("GetSubID");
    return 0;
  }
  return ScriptNumberToInt32(lua_tonumber(L, -1));
}

}  // namespace VL3D::Game
