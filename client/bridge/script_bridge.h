// Native code's questions to the scene scripts: each asks a named global
// function (or table) of the scene state and copies its answer into native
// memory. A missing function, a failed call or an answer of the wrong type
// gives the default (no value, or 0); a nil answer is the rule saying "none",
// any other wrong form is reported once. The stack is always left as found.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/bridge/scene_script.h"

namespace VL3D::Game {

// Role model paths hold at most this many characters.
inline constexpr size_t kRolePathMax = 259;
// Integer lists handed back hold at most this many values (the engine's
// array limit).
inline constexpr size_t kScriptListMax = 65535;

struct UserDecoInfo {
  std::vector<int32_t> list;
  int32_t value = 0;
  std::optional<std::string> first;
  std::optional<std::string> second;
};

class CRVScriptBridge {
 public:
  explicit CRVScriptBridge(CRVSceneScript& script) : script_(script) {}

  std::optional<std::string> ExplainString(const char* text);
  // g_role_table[roleId].path.
  std::optional<std::string> RoleModelPath(uint32_t roleId);
  std::optional<std::vector<int32_t>> ComputeUserDeco(const std::vector<int32_t>& list);
  std::optional<UserDecoInfo> GetUserDecoInfo(int32_t first, int32_t second);
  std::optional<std::vector<int32_t>> ValidDecoListWithNew(const std::vector<int32_t>& list, int32_t added);
  std::optional<std::vector<int32_t>> DecoConfigToDecoList(const std::vector<int32_t>& config);
  std::optional<std::vector<int32_t>> DecoListToDecoConfig(int32_t value, const std::vector<int32_t>& list);
  // key is "data1" or "data2".
  std::optional<std::string> GetGoodsInfo(uint32_t goodsId, const char* key);
  uint32_t GetDefaultSceneGoodsID(int32_t kind);
  uint32_t GetDefaultHomeGoodsID(int32_t kind);
  uint32_t GetDefaultPortalGoodsID(int32_t kind);
  std::optional<std::string> GetUserData(const char* kind, const char* key);
  // The sub id of a goods class by its name ("电视机" for televisions).
  int32_t GetSubID(const char* text);

 private:
  std::optional<std::vector<int32_t>> CallForList(const char* name, int nArgs);
  uint32_t CallForNumber(const char* name, int32_t argument);
  std::optional<std::string> CallForString(const char* name, int nArgs);

  CRVSceneScript& script_;
};

// A Lua number as an integer: truncated toward zero, clamped to the range,
// 0 for NaN.
int32_t ScriptNumberToInt32(double value);
uint32_t ScriptNumberToUint32(double value);

}  // namespace VL3D::Game
