// Named windows as script objects: the class metatables, publishing and
// unpublishing, handlers compiled from layout source and called with the
// event's arguments, `this`, the timer set and windows that free themselves
// inside their own handler.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "engine/script/host/control_metatables.h"
#include "engine/script/host/ui_script_state.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/window.h"
#include "tests/engine/script/host/host_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using Clock = std::chrono::steady_clock;

void WaitUntilPast(Clock::time_point moment) {
  while (Clock::now() < moment) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A message box that the user reads for a while before closing it.
class SlowlyReadBox final : public IMessageNotifier {
 public:
  explicit SlowlyReadBox(Clock::duration readFor) : readFor_(readFor) {}
  void ShowMessage(const char*, const char*) override {
    ++shown;
    WaitUntilPast(Clock::now() + readFor_);
  }
  int shown = 0;

 private:
  Clock::duration readFor_;
};

// Some thousands of instructions of plain script work.
constexpr char kWork[] = " local n = 0 for i = 1, 20000 do n = n + i end ";

class ControlObjects : public orv_test::ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    Run("Errors = {}\n"
        "AddEventHandler('On_Script_Error', 'rec', function(tag, message, zero)\n"
        "  Errors[#Errors + 1] = '[' .. tag .. '] ' .. message end)");
  }

  // A visible, enabled child of UIParent, published under its name.
  CVLWnd* MakeWindow(const char* name, uint32_t tag = kTagButton) {
    auto* window = tag == kTagFrame ? new CVLFrame(&manager.UiHost()) : new CVLWnd(&manager.UiHost());
    window->SetClassTag(tag);
    window->SetName(name);
    manager.RootFrame()->AddChild(window);
    manager.PushControlObject(window);
    return window;
  }

  void Bind(CVLWnd* window, int32_t event, const char* source) {
    manager.CompileControlHandler(window, event, kWindowEventNames[event], source);
  }

  std::string Eval(const std::string& expression) {
    Run("Result = tostring((" + expression + "))");
    return GlobalString("Result");
  }
};

TEST_F(ControlObjects, EachClassTagGetsItsOwnMetatableWithTheCommonMethods) {
  for (const ControlMetatable& entry : kControlMetatables) {
    lua_getfield(L(), LUA_REGISTRYINDEX, entry.registryName);
    ASSERT_TRUE(lua_istable(L(), -1)) << entry.registryName;
    lua_getfield(L(), -1, "__index");
    EXPECT_TRUE(lua_rawequal(L(), -1, -2)) << entry.registryName;
    lua_getfield(L(), -2, "GetName");
    EXPECT_TRUE(lua_isfunction(L(), -1)) << entry.registryName;
    lua_pop(L(), 3);
  }
  struct Case {
    const char* name;
    uint32_t tag;
    const char* metatable;
  } cases[] = {
      {"Plain", kTagBase, "M9e9024fcbca519c0ad73b53af08a6cee"},
      {"Tip", kTagToolTip, "M9e9024fcbca519c0ad73b53af08a6cee"},
      {"Odd", MakeClassTag("@ZZZ"), "M9e9024fcbca519c0ad73b53af08a6cee"},
      {"Panel", kTagFrame, "M57d5e66575f363039df721c68414110c"},
      {"Slider", kTagSlider, "M1eee73c5659ff98996686cc0c37614b6e"},
      {"Scroller", kTagScrollFrame, "Ma7f66addc3770e8327abee37051d08e8"},
  };
  for (const Case& c : cases) {
    MakeWindow(c.name, c.tag);
    lua_getglobal(L(), c.name);
    ASSERT_TRUE(lua_getmetatable(L(), -1)) << c.name;
    lua_getfield(L(), LUA_REGISTRYINDEX, c.metatable);
    EXPECT_TRUE(lua_rawequal(L(), -1, -2)) << c.name;
    lua_pop(L(), 3);
    EXPECT_EQ(Eval(std::string(c.name) + ":GetName()"), c.name);
  }
  EXPECT_EQ(Eval("UIParent:GetName()"), "UIParent");
}

TEST_F(ControlObjects, TakenNamesAreNotPublishedAndUnpublishingLeavesOtherObjectsAlone) {
  CVLWnd* printer = MakeWindow("print");
  EXPECT_EQ(manager.PushControlObject(printer), 0);
  EXPECT_EQ(Eval("type(print)"), "function");

  CVLWnd* first = MakeWindow("Twin");
  CVLWnd* second = MakeWindow("Twin");
  EXPECT_EQ(manager.PushControlObject(second), 0);
  EXPECT_EQ(manager.GetControlByGlobalName("Twin"), first);
  Run("Kept = Twin");
  // The unpublished second twin goes; the first keeps its object.
  manager.RootFrame()->FreeChild(second);
  EXPECT_EQ(manager.GetControlByGlobalName("Twin"), first);
  EXPECT_EQ(Eval("Twin:GetName()"), "Twin");
  manager.RootFrame()->FreeChild(printer);
  EXPECT_EQ(Eval("type(print)"), "function");

  manager.RootFrame()->FreeChild(first);
  EXPECT_EQ(Eval("Twin"), "nil");
  EXPECT_EQ(Eval("Kept[0]"), "nil");
  EXPECT_EQ(Eval("Kept:GetName()"), "nil");
  EXPECT_EQ(manager.GetControlByGlobalName("Twin"), nullptr);
  EXPECT_EQ(manager.GetControlByGlobalName("Kept"), nullptr);
}

TEST_F(ControlObjects, ObjectsNotNamingALiveWindowFailTheSelfCheck) {
  CVLWnd* button = MakeWindow("Button");
  Run("Copy = setmetatable({[0] = Button[0]}, getmetatable(Button))\n"
      "Forged = setmetatable({[0] = 12345}, getmetatable(Button))");
  EXPECT_EQ(Eval("Copy:GetName()"), "Button");
  EXPECT_EQ(Eval("Forged:GetName()"), "nil");
  EXPECT_EQ(Eval("Button.GetName({})"), "nil");
  EXPECT_EQ(Eval("Button.GetName(nil)"), "nil");
  manager.RootFrame()->FreeChild(button);
  // The copy still holds the freed window's address.
  EXPECT_EQ(Eval("Copy:GetName()"), "nil");
  Run("Copy:Free() Copy:EnableTimer()");
  EXPECT_EQ(manager.GetControlByGlobalName("Copy"), nullptr);
}

TEST_F(ControlObjects, HandlersBindRunAndReportErrors) {
  CVLWnd* button = MakeWindow("Button");
  Bind(button, kEventClick, "Clicks = (Clicks or 0) + 1; Args = arg1 .. ',' .. arg2 .. ',' .. arg3");
  EXPECT_TRUE(button->HandlerFlag(kEventClick));
  button->OnClick(7, 20, 30);
  EXPECT_EQ(GlobalNumber("Clicks"), 1);
  EXPECT_EQ(GlobalString("Args"), "7,20,30");

  // White space binds nothing and leaves the flag alone.
  Bind(button, kEventClick, " \t\r\n ");
  EXPECT_TRUE(button->HandlerFlag(kEventClick));
  Bind(button, kEventShow, "  \n");
  EXPECT_FALSE(button->HandlerFlag(kEventShow));

  // A second handler replaces the first.
  Bind(button, kEventClick, "Clicks = (Clicks or 0) + 100");
  button->OnClick(0, 0, 0);
  EXPECT_EQ(GlobalNumber("Clicks"), 101);

  // A source that does not compile clears the flag and reports with no tag.
  Bind(button, kEventClick, "Clicks = = 1");
  EXPECT_FALSE(button->HandlerFlag(kEventClick));
  button->OnClick(0, 0, 0);
  EXPECT_EQ(GlobalNumber("Clicks"), 101);
  EXPECT_EQ(Eval("#Errors"), "1");
  EXPECT_EQ(Eval("Errors[1]:sub(1, 3)"), "[] ");

  // A handler that fails at run time reports with the window's name.
  Bind(button, kEventChange, "error('boom')");
  button->OnChange(3);
  EXPECT_EQ(Eval("#Errors"), "2");
  EXPECT_NE(Eval("Errors[2]").find("[Button]"), std::string::npos) << Eval("Errors[2]");
  EXPECT_NE(Eval("Errors[2]").find("boom"), std::string::npos);
  // The handler table is not left as a global.
  EXPECT_EQ(Eval("CB9e9024fcbca519c0ad73b53af08a6cee"), "nil");
}

TEST_F(ControlObjects, DispatchersHandTheEventsArgumentKinds) {
  CVLWnd* box = MakeWindow("Box", kTagBoolBox);
  Bind(box, kEventCheck, "Got = type(arg1) .. tostring(arg1) .. type(arg2)");
  box->OnCheck(1);
  EXPECT_EQ(GlobalString("Got"), "booleantrueboolean");
  Bind(box, kEventChar, "Got = arg1 .. '|' .. arg2 .. '|' .. arg3");
  box->SetTakesKeyboard(true);
  box->OnChar(5, u'A', 9);
  EXPECT_EQ(GlobalString("Got"), "5|A|9");
  Bind(box, kEventCustom, "Got = arg1 .. '|' .. arg2 .. '|' .. arg3 .. '|' .. arg4 .. '|' .. arg5");
  manager.FireCustomEvent(box, "a", "b", "c", 4, 0.5);
  EXPECT_EQ(GlobalString("Got"), "a|b|c|4|0.5");
  manager.FireCustomEvent(box, "a", nullptr, nullptr, 4, 0.5);
  EXPECT_EQ(GlobalString("Got"), "|||4|0.5");
  // Out-of-range events are refused.
  manager.FireControlEvent(box, kWindowEventCount, WindowEventArgs{}.Int(1));
  manager.FireControlEvent(box, -1, WindowEventArgs{}.Int(1));
  EXPECT_EQ(GlobalString("Got"), "|||4|0.5");
}

TEST_F(ControlObjects, ThisFollowsTheMostRecentlyDispatchedWindow) {
  CVLWnd* outer = MakeWindow("Outer");
  CVLWnd* inner = MakeWindow("Inner");
  Bind(inner, kEventChange, "InnerSaw = this:GetName()");
  Bind(outer, kEventClick,
       "Before = this:GetName(); Fire(); After = this:GetName(); ByName = Outer:GetName()");
  // A native hook stands in for a method that raises another window's event.
  lua_pushlightuserdata(L(), inner);
  lua_pushcclosure(
      L(),
      [](lua_State* S) {
        static_cast<CVLWnd*>(lua_touserdata(S, lua_upvalueindex(1)))->OnChange(0);
        return 0;
      },
      1);
  lua_setglobal(L(), "Fire");
  outer->OnClick(0, 0, 0);
  EXPECT_EQ(GlobalString("Before"), "Outer");
  EXPECT_EQ(GlobalString("InnerSaw"), "Inner");
  EXPECT_EQ(GlobalString("After"), "Inner");
  EXPECT_EQ(GlobalString("ByName"), "Outer");
}

TEST_F(ControlObjects, AWindowFreeingItselfInItsOwnHandlerIsFreedAfterTheHandler) {
  CVLWnd* button = MakeWindow("Closer");
  MakeWindow("Other");
  Bind(button, kEventClick, "this:Free(); Other:Free(); StillNamed = Closer ~= nil; Done = true");
  EXPECT_EQ(button->OnClick(0, 0, 0), S_OK);
  EXPECT_EQ(Eval("Done"), "true");
  EXPECT_EQ(Eval("StillNamed"), "false");
  EXPECT_EQ(Eval("Closer"), "nil");
  EXPECT_EQ(Eval("Other"), "nil");
  EXPECT_EQ(manager.RootFrame()->ChildCount(), 0);
  EXPECT_EQ(manager.UiHost().DyingCount(), 0u);
  EXPECT_EQ(Eval("#Errors"), "0");
}

TEST_F(ControlObjects, TheTimerSetRunsOntimerEachTickUntilDisabled) {
  CVLWnd* clock = MakeWindow("Clock");
  CVLWnd* doomed = MakeWindow("Doomed");
  Bind(clock, kEventTimer, "Ticks = (Ticks or 0) + 1; Dt = arg1");
  Bind(doomed, kEventTimer, "Clock:Free(); this:Free()");
  EXPECT_EQ(Eval("Clock:EnableTimer()"), "true");
  EXPECT_EQ(Eval("Clock:EnableTimer()"), "false");
  manager.Tick(0.25f);
  EXPECT_EQ(GlobalNumber("Ticks"), 1);
  EXPECT_EQ(GlobalNumber("Dt"), 0.25);
  EXPECT_EQ(Eval("Clock:DisableTimer()"), "true");
  EXPECT_EQ(Eval("Clock:DisableTimer()"), "false");
  manager.Tick(0.25f);
  EXPECT_EQ(GlobalNumber("Ticks"), 1);

  // Timed windows that free each other in their handlers.
  Run("Clock:EnableTimer() Doomed:EnableTimer()");
  manager.Tick(0.1f);
  manager.Tick(0.1f);
  EXPECT_EQ(manager.RootFrame()->ChildCount(), 0);
  EXPECT_EQ(manager.EnableTimer("Clock"), 1) << "the freed window left the set";
  EXPECT_EQ(manager.DisableTimer("Clock"), 1);
}

// An "ontimer" handler that never ends is stopped by its budget, reported as
// the window's script error once, and not called again; other timed windows
// go on. A handler whose few instructions start long native work (copying
// megabytes of text, or a search before its first loop) is stopped by the
// clock instead, and one that hoards memory by the state's cap. Rows that
// another bound must end have a time budget out of reach: the CPU time a
// hoarder takes to fill the cap grows with the machine's load.
TEST_F(ControlObjects, ATimerHandlerThatRunsOutOfItsBudgetIsReportedOnceAndSwitchedOff) {
  VL3D::SetUiInstructionBudget(L(), 2'000'000);
  Run(orv_test::kNativeSearch);
  struct Case {
    const char* stuckName;
    const char* clockName;
    std::string handler;
    const char* error;
    size_t memoryCap;
    int64_t timeBudgetMs;
  };
  const Case cases[] = {
      {"Stuck", "Clock", "while true do end", "instruction budget exhausted", VL3D::kUiStateMemoryCap,
       orv_test::kTimeBudgetOutOfReachMs},
      {"Copier", "Watch", "local s = '' while true do s = string.rep('x', 2 ^ 20) .. #s end",
       "time budget exhausted", VL3D::kUiStateMemoryCap, 200},
      {"Searcher", "Meter", std::string("Search(13)") + kWork, "time budget exhausted",
       VL3D::kUiStateMemoryCap, 20},
      {"Hoarder", "Tally", "local t = {} while true do t[#t + 1] = string.rep('x', 2 ^ 16) .. #t end",
       "not enough memory", 32u << 20, orv_test::kTimeBudgetOutOfReachMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stuckName);
    VL3D::SetUiMemoryCap(L(), c.memoryCap);
    VL3D::SetUiTimeBudget(L(), c.timeBudgetMs);
    Run("Ticks = 0 Errors = {}");
    CVLWnd* stuck = MakeWindow(c.stuckName);
    CVLWnd* clock = MakeWindow(c.clockName);
    Bind(stuck, kEventTimer, c.handler.c_str());
    Bind(clock, kEventTimer, "Ticks = (Ticks or 0) + 1");
    Run(std::string(c.stuckName) + ":EnableTimer() " + c.clockName + ":EnableTimer()");
    for (int frame = 0; frame < 3; ++frame) manager.Tick(0.02f);
    EXPECT_EQ(GlobalNumber("Ticks"), 3);
    EXPECT_EQ(Eval("#Errors"), "1");
    EXPECT_NE(Eval("Errors[1]").find("[" + std::string(c.stuckName) + "] "), std::string::npos);
    EXPECT_NE(Eval("Errors[1]").find(c.error), std::string::npos) << Eval("Errors[1]");
    EXPECT_FALSE(stuck->HandlerFlag(kEventTimer));
    EXPECT_TRUE(clock->HandlerFlag(kEventTimer));
    Run(std::string(c.clockName) + ":DisableTimer()");
  }
}

// The time budget counts only the time the game thread runs: a message box
// the handler shows holds the thread while the user reads it, for longer than
// the budget, and the handler then goes on to its end and stays bound,
// wherever in it the box comes.
TEST_F(ControlObjects, AHandlerWhoseMessageBoxIsReadLongerThanItsTimeBudgetRunsToItsEnd) {
  constexpr std::chrono::milliseconds kBudget(100);
  VL3D::SetUiTimeBudget(L(), kBudget.count());
  SlowlyReadBox box(3 * kBudget);
  manager.SetMessageNotifier(&box);
  const std::string missing = " ExecScriptFile('Content\\\\missing.lua') ";
  const std::string handlers[] = {missing + kWork, kWork + missing + kWork};
  CVLWnd* button = MakeWindow("Button");
  for (const std::string& handler : handlers) {
    SCOPED_TRACE(handler);
    Bind(button, kEventClick, (handler + " Done = Done + 1").c_str());
    Run("Done = 0");
    button->OnClick(0, 0, 0);
    button->OnClick(0, 0, 0);
    EXPECT_EQ(GlobalNumber("Done"), 2);
    EXPECT_EQ(Eval("#Errors"), "0") << Eval("Errors[1]");
    EXPECT_TRUE(button->HandlerFlag(kEventClick));
  }
  EXPECT_EQ(box.shown, 4);
  manager.SetMessageNotifier(&notifier);
}

// Nor does a stop of the process inside a timer handler (a debugger, Ctrl+Z,
// a paused machine) count, however long it lasts. The handler stops the
// process itself, in a child, so the stop surely falls inside it.
TEST_F(ControlObjects, ATimerHandlerOfAProcessStoppedLongerThanItsTimeBudgetRunsToItsEnd) {
  constexpr std::chrono::milliseconds kBudget(100);
  VL3D::SetUiTimeBudget(L(), kBudget.count());
  lua_register(L(), "StopProcess", [](lua_State*) -> int {
    raise(SIGSTOP);
    return 0;
  });
  CVLWnd* clock = MakeWindow("Clock");
  Bind(clock, kEventTimer,
       (std::string(kWork) + " StopProcess() " + kWork + " Done = (Done or 0) + 1").c_str());
  Run("Clock:EnableTimer()");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A group of its own: a stopped process in an orphaned group (the test's
    // group may well be one) is hung up by the kernel whenever another member,
    // such as a sibling test, exits.
    setpgid(0, 0);
    manager.Tick(0.02f);
    const bool ranToItsEnd =
        GlobalNumber("Done") == 1 && Eval("#Errors") == "0" && clock->HandlerFlag(kEventTimer);
    _exit(ranToItsEnd ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  if (!WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the handler did not reach its stop";
  }
  WaitUntilPast(Clock::now() + 3 * kBudget);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the handler was cut off or dropped";
}

}  // namespace
