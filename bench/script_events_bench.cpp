// Cost of raising a script event: three arguments to ten handlers, per raise,
// against a bare protected call of one empty Lua function.
#include <benchmark/benchmark.h>

#include "engine/script/host/plugin_manager.h"

namespace {

void BM_RaiseEventThreeArgumentsTenHandlers(benchmark::State& state) {
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  manager.Init();
  manager.CreateEventTable("Bench");
  manager.RunScriptBuffer("for i = 1, 10 do AddEventHandler('Bench', 'h' .. i, function(a, b, c) end) end");
  for (auto _ : state) manager.RaiseEvent("Bench", "%d%s%f", 7, "text", 0.5f);
  if (!notifier.Messages().empty() && notifier.Messages().size() != 1) state.SkipWithError("handler errors");
}
BENCHMARK(BM_RaiseEventThreeArgumentsTenHandlers);

void BM_BarePcallOfEmptyFunction(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_loadstring(L, "return function() end");
  lua_call(L, 0, 1);
  int function = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, function);
    benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
  }
  lua_close(L);
}
BENCHMARK(BM_BarePcallOfEmptyFunction);

}  // namespace
