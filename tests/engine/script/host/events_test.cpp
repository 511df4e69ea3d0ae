// Raising script events: typed arguments, handler errors, handlers that
// change the handler table while an event is raised, refused names.
#include <functional>
#include <string>
#include <vector>

#include "engine/script/host/event_key.h"
#include "tests/engine/script/host/host_fixture.h"

namespace {

using orv_test::ScriptHostTest;
using Raise = std::function<void(VL3D::CVLPluginManager&)>;

// Renders the arguments a handler received as "type:value,...".
constexpr char kRecordArguments[] =
    "AddEventHandler('Args', 'rec', function(...)\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    out[#out + 1] = type(v) .. ':' .. tostring(v)\n"
    "  end\n"
    "  Received = table.concat(out, ',')\n"
    "end)";

TEST_F(ScriptHostTest, FormatLettersPushTypedArguments) {
  manager.CreateEventTable("Args");
  Run(kRecordArguments);
  struct Case {
    const char* what;
    Raise raise;
    const char* expected;
  };
  // Each letter after a % takes at most one variadic argument, so in the unknown-letter case %x
  // takes nothing and "a" goes to %s; %u must stay 4294967295 rather than wrap to -1.
  const Case cases[] = {
      {"booleans", [](auto& m) { m.RaiseEvent("Args", "%b%b", 1, 0); }, "boolean:true,boolean:false"},
      {"integer", [](auto& m) { m.RaiseEvent("Args", "%d", -5); }, "number:-5"},
      {"unsigned keeps its value", [](auto& m) { m.RaiseEvent("Args", "%u", 4294967295u); },
       "number:4294967295"},
      {"string", [](auto& m) { m.RaiseEvent("Args", "%s", "\xb4\xed\xce\xf3"); }, "string:\xb4\xed\xce\xf3"},
      {"null string", [](auto& m) { m.RaiseEvent("Args", "%s", static_cast<const char*>(nullptr)); },
       "nil:nil"},
      {"float", [](auto& m) { m.RaiseEvent("Args", "%f", 0.5f); }, "number:0.5"},
      {"unknown letter takes nothing", [](auto& m) { m.RaiseEvent("Args", "%d%x%s", 7, "a"); },
       "number:7,string:a"},
      {"text outside pairs ignored", [](auto& m) { m.RaiseEvent("Args", "n=%d; s=%s!", 3, "b"); },
       "number:3,string:b"},
      {"percent pair skipped", [](auto& m) { m.RaiseEvent("Args", "%%%d", 9); }, "number:9"},
      {"trailing percent stops", [](auto& m) { m.RaiseEvent("Args", "%d%", 4); }, "number:4"},
      {"no format", [](auto& m) { m.RaiseEvent("Args"); }, ""},
      {"mixed", [](auto& m) { m.RaiseEvent("Args", "%s%s%d", "tag", "msg", 0); },
       "string:tag,string:msg,number:0"},
  };
  for (const Case& c : cases) {
    Run("Received = nil");
    // Received is reset first so each case's result comes only from its own raise; with no format
    // the handler gets no arguments and the concat gives "".
    c.raise(manager);
    EXPECT_EQ(GlobalString("Received"), c.expected) << c.what;
  }
  // None of these formats, including the odd ones, makes a handler fail.
  EXPECT_TRUE(notifier.Messages().empty());
}

TEST_F(ScriptHostTest, RaisingLeavesTheStackAsItWas) {
  manager.CreateEventTable("Known");
  Run("AddEventHandler('Known', 'k', function(a, b) return a, b, 1, 2, 3 end)");
  // The raises below must neither pop this caller value nor leave anything above it.
  lua_pushinteger(L(), 42);  // something of the caller's own on the stack
  int height = lua_gettop(L());
  manager.RaiseEvent("NeverCreated", "%d%s", 1, "x");
  EXPECT_EQ(lua_gettop(L()), height);
  manager.RaiseEvent("Known", "%d%s", 1, "x");
  EXPECT_EQ(lua_gettop(L()), height);
  // The calls cover a name with no table, a handler that returns five values, a 300-character name
  // and a null name.
  manager.RaiseEvent(std::string(300, 'n').c_str(), "%d", 1);
  EXPECT_EQ(lua_gettop(L()), height);
  manager.RaiseEvent(nullptr, "%d", 1);
  EXPECT_EQ(lua_gettop(L()), height);
  // The caller's 42 is still on top after all four raises.
  EXPECT_EQ(lua_tointeger(L(), -1), 42);
  lua_pop(L(), 1);
}

TEST_F(ScriptHostTest, FailingHandlerGivesOneMessagePerRaiseAndOthersStillRun) {
  manager.CreateEventTable("Ev");
  Run("Calls = 0\n"
      "for i = 1, 5 do AddEventHandler('Ev', 'ok' .. i, function() Calls = Calls + 1 end) end\n"
      "AddEventHandler('Ev', 'bad', function() error('handler broke') end)");
  manager.RaiseEvent("Ev");
  manager.RaiseEvent("Ev");
  // Five good handlers over two raises give 10, so the failing handler stops none of the others.
  EXPECT_EQ(GlobalNumber("Calls"), 10);
  // With no error handler bound, each raise's failure goes to the notifier, one message per raise
  // and with an empty title.
  ASSERT_EQ(notifier.Messages().size(), 2u);
  EXPECT_NE(notifier.Messages()[0].text.find("handler broke"), std::string::npos);
  EXPECT_EQ(notifier.Messages()[0].title, "");
}

TEST_F(ScriptHostTest, HandlersChangingHandlersDuringARaiseAreEachCalledAtMostOnce) {
  manager.CreateEventTable("Ev");
  // 'swap' removes itself and adds many new handlers (the table rehashes);
  // 'cut' removes 'victim'; 'again' removes and re-adds itself.
  Run("Count = {}\n"
      "local function counted(name) return function() Count[name] = (Count[name] or 0) + 1 end end\n"
      "AddEventHandler('Ev', 'swap', function()\n"
      "  Count.swap = (Count.swap or 0) + 1\n"
      "  RemoveEventHandler('Ev', 'swap')\n"
      "  for i = 1, 64 do AddEventHandler('Ev', 'new' .. i, counted('new' .. i)) end\n"
      "end)\n"
      "AddEventHandler('Ev', 'cut', function()\n"
      "  Count.cut = (Count.cut or 0) + 1\n"
      "  CutWorked = RemoveEventHandler('Ev', 'victim')\n"
      "end)\n"
      "AddEventHandler('Ev', 'victim', counted('victim'))\n"
      "local again\n"
      "again = function()\n"
      "  Count.again = (Count.again or 0) + 1\n"
      "  RemoveEventHandler('Ev', 'again'); AddEventHandler('Ev', 'again', again)\n"
      "end\n"
      "AddEventHandler('Ev', 'again', again)\n"
      "for i = 1, 16 do AddEventHandler('Ev', 'old' .. i, counted('old' .. i)) end");
  // During this first raise Max must stay 1 even though 'again' re-adds itself and 'swap' rehashes
  // the table with 64 additions.
  manager.RaiseEvent("Ev", "%d", 1);
  EXPECT_TRUE(notifier.Messages().empty());
  Run("Max, Total = 0, 0\n"
      "for k, v in pairs(Count) do Total = Total + 1; if v > Max then Max = v end end\n"
      "NewCalled = Count.new1 or 0");
  EXPECT_EQ(GlobalNumber("Max"), 1);
  EXPECT_EQ(GlobalNumber("NewCalled"), 0) << "handlers added during a raise wait for the next one";
  Run("Count = {}");
  // The second raise shows what the first one changed: 'swap' and 'victim' are gone and the
  // handlers added during the raise now run.
  manager.RaiseEvent("Ev", "%d", 2);
  Run("Swap = Count.swap or 0; New64 = Count.new64 or 0; Victim = Count.victim or 0");
  EXPECT_EQ(GlobalNumber("Swap"), 0);
  EXPECT_EQ(GlobalNumber("New64"), 1);
  EXPECT_EQ(GlobalNumber("Victim"), 0);
}

TEST_F(ScriptHostTest, HandlerRemovedByAnEarlierHandlerIsNotCalled) {
  manager.CreateEventTable("Ev");
  // Whichever of the two runs first removes the other.
  Run("Runs = 0\n"
      "AddEventHandler('Ev', 'a', function() Runs = Runs + 1; RemoveEventHandler('Ev', 'b') end)\n"
      "AddEventHandler('Ev', 'b', function() Runs = Runs + 1; RemoveEventHandler('Ev', 'a') end)");
  // The order of handlers is not fixed, so only the count is checked: exactly one of the two runs.
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Runs"), 1);
}

// A handler of another event, raised from inside this one, removes a handler
// this raise has yet to call: it is not called either.
int RaiseOther(lua_State* L) {
  // FromState finds the manager that owns this state, so the nested raise runs on the same handler
  // tables.
  VL3D::CVLPluginManager::FromState(L)->RaiseEvent("Other");
  return 0;
}

TEST_F(ScriptHostTest, HandlerRemovedInsideANestedRaiseIsNotCalled) {
  const luaL_Reg functions[] = {{"RaiseOther", RaiseOther}, {nullptr, nullptr}};
  manager.RegisterFunctionTable(functions);
  manager.CreateEventTable("Ev");
  manager.CreateEventTable("Other");
  Run("Runs = 0\n"
      "AddEventHandler('Other', 'cut', function() RemoveEventHandler('Ev', 'a'); RemoveEventHandler('Ev', "
      "'b') end)\n"
      "AddEventHandler('Ev', 'a', function() Runs = Runs + 1; RaiseOther() end)\n"
      "AddEventHandler('Ev', 'b', function() Runs = Runs + 1; RaiseOther() end)");
  // Whichever of a and b runs first raises Other, which removes both, so the second is skipped and
  // Runs stays 1.
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Runs"), 1);
  EXPECT_TRUE(notifier.Messages().empty());
}

// More handlers than the stack can hold copies of: every one is still called
// once with its arguments, and the stack is left as it was.
TEST_F(ScriptHostTest, EventWithThousandsOfHandlersCallsEachOnce) {
  manager.CreateEventTable("Crowd");
  Run("Calls, Sum = 0, 0\n"
      "for i = 1, 6000 do AddEventHandler('Crowd', 'h' .. i, function(a, s) Calls = Calls + 1; Sum = Sum + a "
      "+ #s end) end");
  int height = lua_gettop(L());
  // Each handler adds 2 + #"abc" = 5, so 6000 calls give Sum 30000.
  manager.RaiseEvent("Crowd", "%d%s", 2, "abc");
  EXPECT_EQ(lua_gettop(L()), height);
  EXPECT_EQ(GlobalNumber("Calls"), 6000);
  EXPECT_EQ(GlobalNumber("Sum"), 6000 * 5);
  EXPECT_TRUE(notifier.Messages().empty());
}

int Reraise(lua_State* L) {
  // Each call raises Loop again from inside Loop's own handler, so the nesting has no end of its
  // own.
  VL3D::CVLPluginManager::FromState(L)->RaiseEvent("Loop", "%s", "again");
  return 0;
}

TEST_F(ScriptHostTest, EndlessReraisingIsStoppedWithoutCrashing) {
  const luaL_Reg functions[] = {{"Reraise", Reraise}, {nullptr, nullptr}};
  manager.RegisterFunctionTable(functions);
  manager.CreateEventTable("Loop");
  Run("Depth = 0\nAddEventHandler('Loop', 'k', function() Depth = Depth + 1; Reraise() end)");
  int height = lua_gettop(L());
  // The nesting must be cut off by an error that names an overflow, after more than ten levels,
  // with the stack restored.
  manager.RaiseEvent("Loop", "%s", "first");
  EXPECT_EQ(lua_gettop(L()), height);
  EXPECT_GT(GlobalNumber("Depth"), 10);
  ASSERT_FALSE(notifier.Messages().empty());
  EXPECT_NE(notifier.Messages()[0].text.find("overflow"), std::string::npos) << notifier.Messages()[0].text;
}

TEST_F(ScriptHostTest, OverLongEventNamesAreRefusedNotCut) {
  const std::string longest(VL3D::kMaxEventNameLength, 'E');
  const std::string tooLong = longest + "X";
  manager.CreateEventTable(longest.c_str());
  manager.CreateEventTable(tooLong.c_str());
  // The names go in as globals so that the script passes them exactly, with no quoting to get
  // right.
  lua_pushstring(L(), longest.c_str());
  lua_setglobal(L(), "Longest");
  lua_pushstring(L(), tooLong.c_str());
  lua_setglobal(L(), "TooLong");
  Run("Hits = 0\n"
      "AddedLongest = AddEventHandler(Longest, 'k', function() Hits = Hits + 1 end)\n"
      "AddedTooLong = AddEventHandler(TooLong, 'k', function() Hits = Hits + 100 end)");
  // GlobalString gives a non-string as its type in angle brackets, so this checks only the type;
  // the assert below checks both values.
  EXPECT_EQ(GlobalString("AddedLongest"), "<boolean>");
  Run("assert(AddedLongest == true and AddedTooLong == false)");
  // A cut key would reach the handler of the longest name.
  manager.RaiseEvent(tooLong.c_str());
  // Creating the over-long table did nothing, and raising it neither cuts the name nor reaches the
  // longest one's handler.
  EXPECT_EQ(GlobalNumber("Hits"), 0);
  manager.RaiseEvent(longest.c_str());
  EXPECT_EQ(GlobalNumber("Hits"), 1);
}

TEST_F(ScriptHostTest, AddAndRemoveEventHandlerResults) {
  manager.CreateEventTable("Ev");
  struct Case {
    const char* call;
    bool expected;
  };
  // Every call must return a boolean: a taken key keeps the first handler, a missing or
  // non-function handler is refused, a name with an embedded zero is not cut down to 'Ev', and the
  // number 5 and the string '5' name the same key.
  const Case cases[] = {
      {"AddEventHandler('Ev', 'k', function() Which = 1 end)", true},
      {"AddEventHandler('Ev', 'k', function() Which = 2 end)", false},  // the first stays
      {"AddEventHandler('NoSuchEvent', 'k', function() end)", false},
      {"AddEventHandler('Ev', 'other', 'not a function')", false},
      {"AddEventHandler('Ev', 'other')", false},
      {"AddEventHandler('Ev\\0hidden', 'z', function() end)", false},
      {"AddEventHandler({}, 'z', function() end)", false},
      {"AddEventHandler('Ev', 5, function() Five = true end)", true},
      {"AddEventHandler('Ev', '5', function() end)", false},  // 5 and '5' are one key
      {"RemoveEventHandler('Ev', 'missing')", false},
      {"RemoveEventHandler('NoSuchEvent', 'k')", false},
      {"RemoveEventHandler('Ev')", false},
      {"RemoveEventHandler('Ev', '5')", true},
  };
  for (const Case& c : cases) {
    Run(std::string("Result = ") + c.call);
    Run("ResultType = type(Result)");
    EXPECT_EQ(GlobalString("ResultType"), "boolean") << c.call;
    Run("ResultText = tostring(Result)");
    EXPECT_EQ(GlobalString("ResultText"), c.expected ? "true" : "false") << c.call;
  }
  // Which is 1, so the refused second 'k' replaced nothing.
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Which"), 1);
  // After a removal the key is free again for a new handler.
  Run("assert(RemoveEventHandler('Ev', 'k') == true)");
  Run("assert(AddEventHandler('Ev', 'k', function() Which = 2 end) == true)");
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Which"), 2);
}

TEST_F(ScriptHostTest, CreatingAnEventAgainDropsItsHandlers) {
  manager.CreateEventTable("Ev");
  Run("Hits = 0\nAddEventHandler('Ev', 'k', function() Hits = Hits + 1 end)");
  // Creating the table again replaces it, so the handler added before is lost.
  manager.CreateEventTable("Ev");
  manager.RaiseEvent("Ev");
  EXPECT_EQ(GlobalNumber("Hits"), 0);
}

TEST_F(ScriptHostTest, ScriptErrorsBecomeTheErrorEvent) {
  // The error event passes a tag, a message and a trailing zero to each handler.
  Run("Seen = {}\n"
      "AddEventHandler('On_Script_Error', 'log', function(tag, msg, zero)\n"
      "  Seen[#Seen + 1] = string.format('[%s|%s|%s]', tag, msg, tostring(zero))\n"
      "end)");
  EXPECT_EQ(manager.RunScriptBuffer("this is not lua"), E_FAIL);
  EXPECT_EQ(manager.RunScriptBuffer("error('boom', 0)"), E_FAIL);
  // The two failed runs have no tag, but ReportScriptError supplies its own.
  manager.ReportScriptError("Http_Err", "no route");
  Run("All = table.concat(Seen)");
  std::string all = GlobalString("All");
  // The first entry begins with "[|", so the compile error comes first, with an empty tag; level 0
  // keeps the position out of 'boom'.
  EXPECT_EQ(all.rfind("[|", 0), 0u) << all;
  EXPECT_NE(all.find("[|boom|0]"), std::string::npos) << all;
  EXPECT_NE(all.find("[Http_Err|no route|0]"), std::string::npos) << all;
  // With an error handler bound, none of these errors reaches the notifier.
  EXPECT_TRUE(notifier.Messages().empty());
}

TEST_F(ScriptHostTest, ErrorInsideTheErrorHandlerIsShownOnce) {
  Run("AddEventHandler('On_Script_Error', 'log', function(tag, msg) error('log failed') end)");
  // The failing log handler raises no second error event; its failure is shown once through the
  // notifier.
  EXPECT_EQ(manager.RunScriptBuffer("error('first')"), E_FAIL);
  ASSERT_EQ(notifier.Messages().size(), 1u);
  EXPECT_NE(notifier.Messages()[0].text.find("log failed"), std::string::npos);
}

}  // namespace
