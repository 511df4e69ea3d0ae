// What the bounds of one raised event charge to each handler, and what a
// handler they stop leaves behind.
#include <string>

#include "engine/script/host/ui_script_state.h"
#include "tests/engine/script/host/host_fixture.h"

namespace {

using orv_test::ScriptHostTest;

// Some 60,000 instructions of plain script work: the hook looks at the
// budget many times in it.
constexpr char kLoop[] = " local n = 0 for i = 1, 20000 do n = n + i end ";

// Binds handlers 'a' and 'b' to a fresh "Tick" event; each adds its letter
// to Order when it starts and to Ended when it ends.
void BindTwoHandlers(VL3D::CVLPluginManager& manager, const std::string& first, const std::string& second) {
  manager.CreateEventTable("Tick");
  ASSERT_EQ(manager.RunScriptBuffer(("AddEventHandler('Tick', 'a', function() Order = Order .. 'a' " + first +
                                     " Ended = Ended .. 'a' end)\n"
                                     "AddEventHandler('Tick', 'b', function() Order = Order .. 'b' " +
                                     second + " Ended = Ended .. 'b' end)")
                                        .c_str()),
            S_OK);
}

// Each handler of a raise is charged only with its own time. Native work the
// first does after the hook's last look at it (a long library call among its
// last instructions) is not charged to the second, nor do the native halves of
// the two add up; a second handler that spends more than its budget itself
// is still stopped and taken off the event. The work is counted in the
// thread's CPU time, so load on the machine does not change the outcome.
TEST_F(ScriptHostTest, EachHandlerOfARaiseIsChargedOnlyWithItsOwnTime) {
  VL3D::SetUiTimeBudget(L(), 100);
  lua_register(L(), "SpendCpu", orv_test::SpendCpu);
  struct Case {
    const char* what;
    std::string first;
    std::string second;
    bool secondStopped;
  };
  const Case cases[] = {
      {"300 ms at the end of the first", std::string(kLoop) + "SpendCpu(300)", kLoop, false},
      {"60 ms at the end of the first and at the start of the second", std::string(kLoop) + "SpendCpu(60)",
       "SpendCpu(60)" + std::string(kLoop), false},
      {"the second spends 120 ms itself", std::string(kLoop) + "SpendCpu(60)",
       "SpendCpu(60)" + std::string(kLoop) + "SpendCpu(60)" + kLoop, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notifier.Clear();
    BindTwoHandlers(manager, c.first, c.second);
    for (int raise = 0; raise < 3; ++raise) {
      SCOPED_TRACE("raise " + std::to_string(raise + 1));
      Run("Order = '' Ended = ''");
      manager.RaiseEvent("Tick", "");
      const bool secondBound = !c.secondStopped || raise == 0;
      EXPECT_EQ(GlobalString("Order"), secondBound ? "ab" : "a");
      EXPECT_EQ(GlobalString("Ended"), c.secondStopped ? "a" : "ab");
    }
    if (!c.secondStopped) {
      EXPECT_TRUE(notifier.Messages().empty()) << notifier.Messages()[0].text;
      continue;
    }
    ASSERT_EQ(notifier.Messages().size(), 1u);
    EXPECT_NE(notifier.Messages()[0].text.find("time budget exhausted"), std::string::npos)
        << notifier.Messages()[0].text;
  }
}

// What a handler took before a bound stopped it is garbage, collected at once
// (before the next handler runs, or as the raise ends), not once later
// scripts have allocated as much again.
TEST_F(ScriptHostTest, WhatAHandlerAnyBoundStoppedTookIsCollectedAtOnce) {
  VL3D::SetUiInstructionBudget(L(), 2'000'000);
  lua_register(L(), "SpendCpu", orv_test::SpendCpu);
  // Some 25 MB held, well below half the cap, in a few quick copies.
  const std::string hoard =
      "local s = string.rep('x', 2 ^ 20) local t = {} for i = 1, 24 do t[i] = s .. i end ";
  struct Case {
    const char* bound;
    std::string stop;
    int64_t timeBudgetMs;
    size_t memoryCap;
    const char* error;
  };
  const Case cases[] = {
      {"instruction budget", "while true do end", orv_test::kTimeBudgetOutOfReachMs, VL3D::kUiStateMemoryCap,
       "instruction budget exhausted"},
      {"time budget", "SpendCpu(300)" + std::string(kLoop), 200, VL3D::kUiStateMemoryCap,
       "time budget exhausted"},
      {"memory cap", "local more = {} for i = 1, 64 do more[i] = s .. i end",
       orv_test::kTimeBudgetOutOfReachMs, 64u << 20, "not enough memory"},
  };
  constexpr size_t kSlack = 4u << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    VL3D::SetUiTimeBudget(L(), c.timeBudgetMs);
    VL3D::SetUiMemoryCap(L(), c.memoryCap);
    notifier.Clear();
    // The hoarder comes first, so the state is measured when the second
    // starts and again after the raise.
    BindTwoHandlers(manager, hoard + "Hoarded = collectgarbage('count') * 1024 " + c.stop,
                    "AtSecondStart = collectgarbage('count') * 1024");
    Run("Order = '' Ended = '' AtSecondStart = 0 Hoarded = 0");
    lua_gc(L(), LUA_GCCOLLECT, 0);
    const size_t before = VL3D::UiStateMemoryInUse(L());
    manager.RaiseEvent("Tick", "");
    ASSERT_EQ(GlobalString("Order"), "ab");
    ASSERT_EQ(notifier.Messages().size(), 1u);
    EXPECT_NE(notifier.Messages()[0].text.find(c.error), std::string::npos) << notifier.Messages()[0].text;
    EXPECT_GT(GlobalNumber("Hoarded"), static_cast<double>(before + (20u << 20)));
    EXPECT_LT(GlobalNumber("AtSecondStart"), static_cast<double>(before + kSlack));
    EXPECT_LT(VL3D::UiStateMemoryInUse(L()), before + kSlack);
  }
}

}  // namespace
