// Cost of raising a script event: three arguments to ten handlers, per raise,
// against a bare protected call of one empty Lua function.
#include <benchmark/benchmark.h>

#include <chrono>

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

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `step`, over `count` calls.
template <class Step>
double NanosecondsPerCall(int count, Step step) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) step();
  const std::chrono::duration<double, std::nano> took = Clock::now() - start;
  return took.count() / count;
}

// Raises of one and of ten handlers and bare protected calls, interleaved in
// one loop so all three see the same machine: the cost per handler (the slope
// between one and ten) as a ratio to the bare call, and the fixed cost per
// raise (what is left at zero handlers).
void BM_RaiseEventCostPerHandler(benchmark::State& state) {
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  manager.Init();
  manager.CreateEventTable("One");
  manager.CreateEventTable("Ten");
  manager.RunScriptBuffer(
      "AddEventHandler('One', 'h', function(a, b, c) end) "
      "for i = 1, 10 do AddEventHandler('Ten', 'h' .. i, function(a, b, c) end) end");
  lua_State* L = luaL_newstate();
  luaL_loadstring(L, "return function() end");
  lua_call(L, 0, 1);
  const int function = lua_gettop(L);
  // Set-up may report a missing start-up script; only raises count below.
  const size_t messagesBefore = notifier.Messages().size();

  constexpr int kCalls = 256;
  double one = 0, ten = 0, bare = 0;
  for (auto _ : state) {
    one += NanosecondsPerCall(kCalls, [&] { manager.RaiseEvent("One", "%d%s%f", 7, "text", 0.5f); });
    ten += NanosecondsPerCall(kCalls, [&] { manager.RaiseEvent("Ten", "%d%s%f", 7, "text", 0.5f); });
    bare += NanosecondsPerCall(kCalls, [&] {
      lua_pushvalue(L, function);
      benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
    });
  }
  lua_close(L);
  if (notifier.Messages().size() != messagesBefore) state.SkipWithError("handler errors");
  const double n = static_cast<double>(state.iterations());
  const double perHandler = (ten - one) / 9 / n;
  state.counters["ns_per_handler"] = perHandler;
  state.counters["ns_fixed_per_raise"] = one / n - perHandler;
  state.counters["ns_bare_pcall"] = bare / n;
  state.counters["handler_vs_pcall"] = perHandler / (bare / n);
}
BENCHMARK(BM_RaiseEventCostPerHandler);

}  // namespace
