// Every function and method that the shipped scripts call exists in the
// script state they run in: the UI scripts, the layouts' handlers and the
// component's script in the plug-in manager's state with the game script
// interface, the scene scripts in the scene's state. The states are built
// as the client builds them; the names are read from the content's sources,
// so a script calling a missing or misspelt binding fails here. Likewise
// every event the UI scripts handle is one the client creates.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/bridge/scene_script.h"
#include "client/logic/logic.h"
#include "client/scene/scene_script_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/host/control_metatables.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/registry_names.h"
#include "platform/clock/clock.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/logic/logic_test_support.h"
#include "tests/client/script/lua_calls.h"

namespace {

namespace fs = std::filesystem;
using orv_test::LuaCall;
using orv_test::LuaNames;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a script state offers: its global functions, its global tables with
// their fields, and the methods its objects answer.
struct StateNames {
  std::set<std::string> functions;
  std::map<std::string, std::set<std::string>> tables;
  std::set<std::string> methods;
};

// The string keys of the table at the absolute stack index.
std::set<std::string> KeysOf(lua_State* L, int index) {
  std::set<std::string> keys;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) keys.insert(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  return keys;
}

StateNames ReadState(lua_State* L) {
  StateNames names;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const std::string name = lua_tostring(L, -2);
      if (lua_isfunction(L, -1)) names.functions.insert(name);
      if (lua_istable(L, -1) && name != "_G") names.tables[name] = KeysOf(L, lua_gettop(L));
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // Strings answer the string table's functions as methods.
  names.methods = names.tables["string"];
  return names;
}

// The calls of `names` that the state and the scripts' own definitions do
// not answer, one line each ("file:line: Name").
std::vector<std::string> Unanswered(const StateNames& state, const LuaNames& names,
                                    const std::string& where) {
  std::vector<std::string> missing;
  for (const LuaCall& call : names.calls) {
    bool found = false;
    switch (call.kind) {
      case LuaCall::kGlobal:
        found = state.functions.count(call.name) || names.globals.count(call.name) ||
                names.locals.count(call.name);
        break;
      case LuaCall::kMethod:
        found = state.methods.count(call.name) || names.fields.count(call.name);
        break;
      case LuaCall::kField: {
        const auto table = state.tables.find(call.table);
        if (names.locals.count(call.table)) {
          found = true;  // a local's fields are not followed
        } else if (names.globals.count(call.table)) {
          found = names.fields.count(call.name) != 0;
        } else {
          found = table != state.tables.end() && table->second.count(call.name);
        }
        break;
      }
    }
    if (!found) {
      const std::string name = call.kind == LuaCall::kMethod  ? ":" + call.name
                               : call.kind == LuaCall::kField ? call.table + "." + call.name
                                                              : call.name;
      missing.push_back(where + ":" + std::to_string(call.line) + ": " + name);
    }
  }
  return missing;
}

// The shipped scripts of one state: Lua files and layouts' handlers.
struct Scripts {
  std::vector<std::pair<std::string, std::string>> texts;  // where, text
  LuaNames Names() const {
    LuaNames names;
    for (const auto& [where, text] : texts) ReadLuaNames(text, names);
    return names;
  }
};

std::vector<std::string> Check(const StateNames& state, const Scripts& scripts) {
  // Definitions are shared by every script of the state; each file's calls
  // are checked against them.
  const LuaNames all = scripts.Names();
  std::vector<std::string> missing;
  for (const auto& [where, text] : scripts.texts) {
    LuaNames one = all;
    one.calls.clear();
    ReadLuaNames(text, one);
    for (std::string& line : Unanswered(state, one, where)) missing.push_back(line);
  }
  return missing;
}

// The events the scripts give handlers to: a name written out as the first
// argument of AddEventHandler, or an "On..." key of a table of handlers.
std::set<std::string> HandledEvents(const Scripts& scripts) {
  static const std::regex added(R"re(AddEventHandler\(\s*"(\w+)")re");
  static const std::regex key(R"re((?:^|[^.:\w])(On[A-Z]\w*)\s*=\s*function)re");
  std::set<std::string> events;
  for (const auto& [where, text] : scripts.texts) {
    for (const std::regex* pattern : {&added, &key}) {
      for (std::sregex_iterator m(text.begin(), text.end(), *pattern), end; m != end; ++m)
        events.insert((*m)[1]);
    }
  }
  return events;
}

// The events the client creates: the plug-in manager's own and those of the
// logic object and its controllers once started.
std::set<std::string> CreatedEvents() {
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment environment{sequence};
  platform::FakeClock clock;
  orv_test::RecordingScene scene;
  VL3D::Game::CRVHSController home(scene, clock);
  VL3D::Game::CRVLogic logic(events, environment, clock);
  logic.AttachHomeController(home);
  logic.Start();
  std::set<std::string> created = events.created;
  namespace host = VL3D::ScriptEvents;
  for (const char* name : {host::kTick, host::kRequest, host::kMusicUpdate, host::kScriptError})
    created.insert(name);
  logic.Stop();
  return created;
}

class ShippedScriptCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path content = fs::path(ORV_SOURCE_DIR) / "content";
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
      if (!entry.is_regular_file()) continue;
      const std::string where = fs::relative(entry.path(), content).string();
      // The waiting update's changes are files for the updater, not scripts that run.
      if (where.rfind("update-demo/", 0) == 0) continue;
      const std::string ext = entry.path().extension().string();
      const bool scene =
          where.find("objlib/") != std::string::npos && where.find("serialize.lua") == std::string::npos;
      if (ext == ".lua") {
        (scene ? scene_ : ui_).texts.push_back({where, ReadFile(entry.path())});
      } else if (ext == ".xml") {
        for (const std::string& handler : orv_test::LayoutHandlerTexts(ReadFile(entry.path())))
          ui_.texts.push_back({where, handler});
      }
    }
  }

  // The UI state as the client makes it: the plug-in manager's state, then
  // the game script interface of the logic object.
  StateNames UiState() {
    VL3D::CVLPluginManager manager;
    const fs::path files = fs::path(ORV_SOURCE_DIR) / "content/files";
    manager.SetScriptFileReader([&files](const char* path, std::string& bytes) -> HRESULT {
      std::string relative = path;
      for (char& c : relative)
        if (c == '\\') c = '/';
      if (!fs::is_regular_file(files / relative)) return 2;
      bytes = ReadFile(files / relative);
      return S_OK;
    });
    EXPECT_EQ(manager.Init(), S_OK);
    lua_State* L = manager.ScriptState();
    std::vector<std::string> sequence;
    orv_test::SequencedEvents events{sequence};
    orv_test::RecordingEnvironment environment{sequence};
    platform::FakeClock clock;
    VL3D::Game::CRVLogic logic(events, environment, clock);
    VL3D::Game::RegisterGameScriptInterface(L, logic);
    StateNames names = ReadState(L);
    for (const VL3D::ControlMetatable& entry : VL3D::kControlMetatables) {
      lua_getfield(L, LUA_REGISTRYINDEX, entry.registryName);
      EXPECT_TRUE(lua_istable(L, -1)) << entry.registryName;
      if (lua_istable(L, -1))
        for (const std::string& method : KeysOf(L, lua_gettop(L))) names.methods.insert(method);
      lua_pop(L, 1);
    }
    return names;
  }

  // The scene's state with the scene's functions, as the client opens it.
  static StateNames SceneState() {
    VL3D::Game::CRVSceneScript script;
    EXPECT_EQ(
        script.Open([](const char*, std::string&) { return E_FAIL; }, VL3D::Game::SceneScriptFunctions()), 1);
    return ReadState(script.State());
  }

  Scripts ui_, scene_;
};

TEST_F(ShippedScriptCalls, EveryCallOfTheUiScriptsAndLayoutsIsAnswered) {
  ASSERT_GE(ui_.texts.size(), 20u) << "the login and main UI scripts and their layouts' handlers";
  const std::vector<std::string> missing = Check(UiState(), ui_);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// A handler given to an event nobody creates is never called.
TEST_F(ShippedScriptCalls, EveryEventTheUiScriptsHandleIsOneTheClientCreates) {
  const std::set<std::string> handled = HandledEvents(ui_);
  ASSERT_GE(handled.size(), 10u);
  const std::set<std::string> created = CreatedEvents();
  for (const std::string& name : handled) EXPECT_TRUE(created.count(name)) << name;
}

TEST_F(ShippedScriptCalls, EveryCallOfTheSceneScriptsIsAnswered) {
  ASSERT_GE(scene_.texts.size(), 2u) << "the scene's start-up script and the garden";
  const std::vector<std::string> missing = Check(SceneState(), scene_);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The check itself: a misspelt binding, method or field is reported with
// its line, while the script's own functions, locals, parameters and the
// library's tables pass; strings and comments are not read as calls.
TEST(LuaCallCheck, ReportsMisspeltCallsAndPassesWhatTheScriptDefines) {
  StateNames state;
  state.functions = {"RV_EnterHome", "print"};
  state.tables["string"] = {"format"};
  state.methods = {"SetText", "format"};
  Scripts scripts;
  scripts.texts.push_back({"a.lua", R"lua(
    Panel = {}
    function Panel.Show(callback, x)
      callback(x)                       -- a parameter
      local function helper() end
      helper()
      RV_EnterHome(1, "")
      RV_EnterHmoe(1, "")               -- misspelt
      print(string.format("%d", 1), string.fromat("x"))
      Label:SetText(("x"):format())
      Label:SetTxet("y")
      --[[ Commented(1) ]] print("NotACall(2)")
      Panel.Hide()
    end
    function Panel:Refresh() self:Refresh() end
  )lua"});
  scripts.texts.push_back({"b.xml", "Panel.Show(print, 1) Panel.Shwo()"});
  EXPECT_EQ(Check(state, scripts),
            (std::vector<std::string>{"a.lua:8: RV_EnterHmoe", "a.lua:9: string.fromat", "a.lua:11: :SetTxet",
                                      "a.lua:13: Panel.Hide", "b.xml:1: Panel.Shwo"}));
}

}  // namespace
