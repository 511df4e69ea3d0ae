// What the bounds of one raised event charge to each handler.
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

}  // namespace
