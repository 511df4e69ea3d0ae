// A started plug-in manager with a recording notifier and script files held
// in memory, plus helpers to run Lua and read globals back.
#pragma once
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/script/host/plugin_manager.h"

namespace orv_test {

// Stands in for the content's serialize.lua: defines the three globals that
// Init moves into the registry.
inline constexpr char kSerializeFixture[] =
    "function serialize_table(name, t) return name .. ' = {}' end\n"
    "slk = function() end\n"
    "slt = {}\n";

// Defines Search(bits): native work of a few instructions, a pattern search
// that backtracks over 2^bits bytes; its time grows with the square of the
// length (some 14 ms of CPU time for 11 bits, 220 ms for 13, on the machines
// of the 2020s), and it allocates next to nothing.
inline constexpr char kNativeSearch[] =
    "function Search(bits) return string.rep('x', 2 ^ bits):find('x*y') end";

// A time budget a test's script cannot reach, for cases that another bound
// must end: however loaded the machine, they are not stopped by the clock.
inline constexpr int64_t kTimeBudgetOutOfReachMs = 60'000;

// SpendCpu(ms): native work of `ms` milliseconds of the calling thread's CPU
// time, the same on a fast machine, a slow one or a busy one.
inline int SpendCpu(lua_State* L) {
  const auto threadCpuNs = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  };
  const int64_t until = threadCpuNs() + static_cast<int64_t>(luaL_checknumber(L, 1) * 1e6);
  while (threadCpuNs() < until) {
  }
  return 0;
}

class ScriptHostTest : public testing::Test {
 protected:
  void SetUp() override {
    files["Content\\objlib\\serialize.lua"] = kSerializeFixture;
    manager.SetMessageNotifier(&notifier);
    manager.SetScriptFileReader([this](const char* path, std::string& bytes) -> HRESULT {
      auto found = files.find(path);
      if (found == files.end()) return 2;  // the system's "file not found"
      bytes = found->second;
      return S_OK;
    });
    ASSERT_EQ(manager.Init(), S_OK);
    ASSERT_NE(L(), nullptr);
    ASSERT_TRUE(notifier.Messages().empty()) << notifier.Messages()[0].text;
  }

  lua_State* L() const { return manager.ScriptState(); }

  // Runs Lua text that must succeed.
  void Run(const std::string& text) { ASSERT_EQ(manager.RunScriptBuffer(text.c_str()), S_OK) << text; }

  std::string GlobalString(const char* name) {
    lua_getglobal(L(), name);
    const char* value = lua_tostring(L(), -1);
    std::string out = value ? value : "<" + std::string(luaL_typename(L(), -1)) + ">";
    lua_pop(L(), 1);
    return out;
  }

  double GlobalNumber(const char* name) {
    lua_getglobal(L(), name);
    double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
  }

  std::map<std::string, std::string> files;
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
};

}  // namespace orv_test
