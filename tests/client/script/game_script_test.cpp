// The game script functions through a real UI-less script state against a
// logic object with recording surroundings: argument checks of every row, the login path, goods requests, the
// personal configuration block and the request signature.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"
#include "client/script/personal_config_build.h"
#include "platform/clock/clock.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/logic/logic_test_support.h"

using VL3D::Game::CRVLogic;
using VL3D::Game::kGameScriptFunctionCount;
using VL3D::Game::kGameScriptFunctions;

namespace {

// Records opened URLs and window commands instead of acting on them, and answers component state
// words from componentWords. An id not in the map reports no state (false).
class Environment : public orv_test::RecordingEnvironment {
 public:
  using RecordingEnvironment::RecordingEnvironment;
  std::vector<std::string> opened;
  std::vector<int> windowCommands;
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  void PostWindowCommand(int32_t command) override { windowCommands.push_back(command); }
  bool ComponentPluginState(uint32_t id, std::string& word) override {
    auto found = componentWords.find(id);
    if (found == componentWords.end()) return false;
    word = found->second;
    return true;
  }
  std::map<uint32_t, std::string> componentWords;
};

class GameScript : public ::testing::Test {
 protected:
  void SetUp() override {
    logic = std::make_unique<CRVLogic>(events, env, clock);
    // The home controller is attached before Start and before the script interface is registered.
    logic->AttachHomeController(home);
    logic->Start();
    L = luaL_newstate();
    luaL_openlibs(L);
    VL3D::Game::RegisterGameScriptInterface(L, *logic);
  }
  void TearDown() override {
    lua_close(L);
    logic->Stop();
  }
  // Runs a chunk; the error text, or "" when it ran.
  std::string Run(const std::string& chunk) {
    if (luaL_dostring(L, chunk.c_str()) == 0) return "";
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
  }
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    std::string text = "nil";
    // Booleans are checked first. Strings and numbers then set the text, and any other type stays
    // "nil".
    if (lua_isboolean(L, -1)) text = lua_toboolean(L, -1) ? "true" : "false";
    if (lua_isstring(L, -1)) text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }

  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  Environment env{sequence};
  platform::FakeClock clock;
  orv_test::RecordingScene scene;
  VL3D::Game::CRVHSController home{scene, clock};
  std::unique_ptr<CRVLogic> logic;
  lua_State* L = nullptr;
};

// Every row with every kind of wrong argument list: never a script error,
// and in a state without a logic object the same.
TEST_F(GameScript, BadCallsOfEveryRowRaiseNoScriptError) {
  // Calls every registered function with each argument list, passing exactly eight values through
  // unpack(args, 1, 8) and padding with nil. The lists include a table whose reads and writes
  // raise, huge numbers, NaN and a coroutine. pcall turns any raised error into a failure that
  // names the function.
  const char* script = R"(
    local raising = setmetatable({}, {__index = function() error("trap") end,
                                       __newindex = function() error("trap") end})
    local nan = 0/0
    local lists = {
      {}, {nil}, {nan}, {"x"}, {{}}, {raising}, {raising, raising, raising},
      {function() end, nil}, {1e300, -1e300, nan, "", {}, true, false, raising},
      {-1, "a", "b", -1}, {coroutine.create(function() end)},
    }
    for _, name in ipairs(names) do
      for _, args in ipairs(lists) do
        local ok, err = pcall(_G[name], unpack(args, 1, 8))
        if not ok then error(name .. ": " .. tostring(err)) end
      end
    end
  )";
  // Fills names from kGameScriptFunctions in the given state, so both states loop over the same
  // list of rows.
  const auto setNames = [](lua_State* state) {
    lua_newtable(state);
    for (size_t i = 0; i < kGameScriptFunctionCount; ++i) {
      lua_pushstring(state, kGameScriptFunctions[i].name);
      lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    lua_setglobal(state, "names");
  };
  setNames(L);
  EXPECT_EQ(Run(script), "");

  // The same rows in a state that was never given a logic object.
  lua_State* bare = luaL_newstate();
  luaL_openlibs(bare);
  // This loop stops at the first row whose name is null.
  for (const luaL_Reg* row = kGameScriptFunctions; row->name != nullptr; ++row) {
    lua_pushcfunction(bare, row->func);
    lua_setglobal(bare, row->name);
  }
  setNames(bare);
  // These functions were pushed without RegisterGameScriptInterface, so they have no logic object
  // to reach, yet each must still return without a script error.
  EXPECT_EQ(luaL_dostring(bare, script), 0) << lua_tostring(bare, -1);
  lua_close(bare);
}

TEST_F(GameScript, LoginGoReachesTheLoginControllerOnlyWithWholeArguments) {
  // Password and option are missing: the chunk runs, but no login is requested.
  EXPECT_EQ(Run(R"(RV_Login_Go(0, "demo"))"), "");
  EXPECT_FALSE(logic->LoginController().LoginRequested());
  EXPECT_EQ(Run(R"(RV_Login_Go(7, "demo", "secret", 1))"), "");
  EXPECT_TRUE(logic->LoginController().LoginRequested());
  EXPECT_EQ(logic->LoginController().UserName(), "demo");
  // The first argument becomes the requested user id and the fourth the login option. The password
  // is kept only as its credential text.
  EXPECT_EQ(logic->LoginController().RequestedUserId(), 7u);
  EXPECT_EQ(logic->LoginController().LoginOption(), 1u);
  EXPECT_EQ(logic->LoginController().Credential(), "5eb65d433a752f20d1da4eb86c784c8a");
  EXPECT_EQ(Run("auto = RV_IsAutoLogin()"), "");
  EXPECT_EQ(Global("auto"), "false");
}

TEST_F(GameScript, GameValidCodeSignsWithTheCredentialAndBoundsTheFirstText) {
  // The signature below uses the credential stored by this login.
  ASSERT_EQ(Run(R"(RV_Login_Go(0, "demo", "secret", 0))"), "");
  // md5(md5("game" .. 42 .. md5("secret")) .. "xyz"), worked out apart.
  EXPECT_EQ(Run(R"(code = GetGameValidCode(42, "game", "xyz"))"), "");
  EXPECT_EQ(Global("code"), "060b191d1dcab51eb5b522ac07158ef6");
  // The first text is cut at 127 characters (here inside the credential).
  EXPECT_EQ(Run(R"(code = GetGameValidCode(42, string.rep("a", 200), "xyz"))"), "");
  EXPECT_EQ(Global("code"), "db0150363b8d6ba0b110e6a06e5fdd3a");
  // A non-numeric first argument makes GetGameValidCode return no code, so the global reads nil.
  EXPECT_EQ(Run(R"(code = GetGameValidCode("n", "game", "xyz"))"), "");
  EXPECT_EQ(Global("code"), "nil");
}

TEST_F(GameScript, PersonalConfigBlockBytes) {
  using Texts = std::array<std::string_view, 6>;
  // Reads size bytes starting at offset from as a string, embedded zeros included.
  auto text = [](const VL3D::Game::PersonalConfigBlock& b, size_t from, size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data()) + from, size);
  };
  const std::string z(1, '\0');
  auto shortBlock = VL3D::Game::BuildPersonalConfigBlock(Texts{"ab", "c", "d", "e", "f", "g"});
  // The first 32 bytes are two 16-byte name fields, zero-padded: "ab" plus 14 zeros, then "c" plus
  // 15 zeros.
  EXPECT_EQ(text(shortBlock, 0, 32), "ab" + std::string(14, '\0') + "c" + std::string(15, '\0'));
  // The next 104 bytes are four fields of 8, 32, 32 and 32 bytes (8+32+32+32=104). Their unused
  // bytes keep the filler letters shown here rather than zeros.
  EXPECT_EQ(text(shortBlock, 32, 104),
            "dOOOOOOO"
            "e" +
                std::string(31, 'T') + "f" + std::string(31, 'T') + "gOPO" + std::string(28, 'O'));
  // Full and over-long texts: the names keep a terminator, the rest fill
  // their fields with none and never spill into the next.
  std::string over(40, 'x');
  auto full = VL3D::Game::BuildPersonalConfigBlock(Texts{over, std::string(15, 'n'), over, over, over, over});
  // A 40-character name is cut to 15 characters and terminated. A 15-character name fits exactly,
  // with its terminator in the 16th byte.
  EXPECT_EQ(text(full, 0, 32), std::string(15, 'x') + z + std::string(15, 'n') + z);
  // The over-long texts fill all 104 bytes with x, leaving no terminator and no filler.
  EXPECT_EQ(text(full, 32, 104), std::string(104, 'x'));
  auto empty = VL3D::Game::BuildPersonalConfigBlock(Texts{"", "", "", "", "", ""});
  // With empty texts only the fillers remain: 8 O, then 64 T across the two 32-byte fields, then
  // the fourth field's pattern.
  EXPECT_EQ(text(empty, 32, 104), std::string(8, 'O') + std::string(64, 'T') + "OOPO" + std::string(28, 'O'));
}

TEST_F(GameScript, BuyAndPresentCheckEveryEntryBeforeAnythingIsSent) {
  // Ten entries are accepted and eleven refused. A count that is not a number, a missing expire, a
  // raising table, a non-number key or an empty list each refuses the whole request.
  const char* script = R"(
    local function items(n)
      local t = {}
      for i = 1, n do t[1000 + i] = {count = 1, expire = 30} end
      return t
    end
    local trap = setmetatable({}, {__index = function() error("trap") end})
    results = {
      BuyObject(items(10), "ten"),
      BuyObject(items(11), "eleven"),
      BuyObject({[5] = {count = "many", expire = 1}}, "text"),
      BuyObject({[5] = {count = 1}}, "text"),
      BuyObject({[5] = trap}, "text"),
      BuyObject(trap, "text"),
      BuyObject({}, "text"),
      BuyObject({x = {count = 1, expire = 1}}, "text"),
      PresentObject(9, items(1), "gift"),
      PresentObject(9, items(11), "gift"),
      PresentObject("who", items(1), "gift"),
    }
    for i = 1, 11 do results[i] = tostring(results[i]) end
    joined = table.concat(results, " ")
  )";
  ASSERT_EQ(Run(script), "");
  // In order, only the ten-item buy and the one-item present return true.
  EXPECT_EQ(Global("joined"), "true false false false false false false false true false false");
}

TEST_F(GameScript, QueriesAnswerBeforeAnyDataArrived) {
  // Nothing has arrived from any server, so each query answers with its empty form.
  ASSERT_EQ(Run(R"(
    bag = tostring(GetBagList())
    local list, count, online = GetFriendList()
    friends = #list .. " " .. count .. " " .. online
    rel = GetAppRelPath(12) .. "|" .. GetAppRelPath(-1)
    profile = select("#", GetProfile("nothing"))
    host = GetStaticServerHost()
    home = GetCurHomeID()
  )"),
            "");
  // GetBagList answers false until bag data has arrived.
  EXPECT_EQ(Global("bag"), "false");
  EXPECT_EQ(Global("friends"), "0 0 0");
  // 12 gives com\12, and -1 gives an empty path.
  EXPECT_EQ(Global("rel"), "com\\12|");
  EXPECT_EQ(Global("profile"), "0");
  EXPECT_EQ(Global("host"), "127.0.0.1:8080");
  EXPECT_EQ(Global("home"), "0");
}

TEST_F(GameScript, WindowAndPageRequestsGoToTheEnvironment) {
  ASSERT_EQ(Run(R"(
    MinimizeClient(); MaximizeClient(); RestoreClient()
    BrowsePage("https://example.test/a b")
    BrowseOrvinePage("/help")
    BrowseOrvinePage(string.rep("p", 600))
  )"),
            "");
  // Minimize, maximize and restore post commands 1, 2 and 3, in call order.
  EXPECT_EQ(env.windowCommands, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(env.opened.size(), 3u);
  // The page URL is handed over as given, space included.
  EXPECT_EQ(env.opened[0], "https://example.test/a b");
  EXPECT_EQ(env.opened[1], "http://127.0.0.1:8080/help");
  // The 600-character path yields a URL cut to 512 characters.
  EXPECT_EQ(env.opened[2].size(), 512u);
}

TEST_F(GameScript, ValidateLoginOkLoadsTheMainUiOnceWhateverTheAppTable) {
  ASSERT_EQ(Run(R"(
    local trap = setmetatable({3, -1, "x", 0, 5.5}, {__index = function() error("trap") end})
    RV_ValidateLoginOK(trap)
    RV_ValidateLoginOK()
  )"),
            "");
  // Even with a table whose reads raise, and with no table at all, the main UI ends up loaded.
  EXPECT_TRUE(logic->MainUILoaded());
  // The main UI plug-in appears in the sequence exactly once across both calls.
  EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "plugin:Content\\vluisys\\main\\rv_main"), 1);
}

TEST_F(GameScript, SetServerInfoKeepsABoundedServerAndStartsConnecting) {
  // A call without a port, and one with its arguments reversed, both leave the logic idle.
  ASSERT_EQ(Run(R"(SetServerInfo("only a host"); SetServerInfo(5100, "h"))"), "");
  EXPECT_EQ(logic->ConnectionState(), CRVLogic::kIdle);
  // The host is cut to 31 characters and the port kept to 16 bits; the
  // connection is then under way (nothing listens there).
  ASSERT_EQ(Run(R"(SetServerInfo("127.0.0.1" .. string.rep("x", 40), 65536 + 5100))"), "");
  EXPECT_EQ(logic->ServerHost(), "127.0.0.1" + std::string(22, 'x'));
  // 65536 + 5100 keeps only its low 16 bits, which is 5100.
  EXPECT_EQ(logic->ServerPort(), 5100);
  EXPECT_EQ(logic->ConnectionState(), CRVLogic::kConnecting);
}

TEST_F(GameScript, ComponentStateWords) {
  env.componentWords[7] = "installed";
  env.componentWords[8] = std::string(80, 'w');
  env.componentWords[9] = "installed";
  // A job on a component keeps the word it had when the job was asked for,
  // and its package is not probed while the job replaces it.
  logic->RequestComponentUpdate(9);
  logic->RequestComponentDownload(10);
  // Package 9 vanishes and package 10 appears only after the jobs were requested, so the answers
  // show the words the jobs keep rather than the current packages.
  env.componentWords.erase(9);
  env.componentWords[10] = "installed";
  ASSERT_EQ(Run(R"(
    local words = {}
    for _, id in ipairs({-1, 0, 3, 7, 8, 9, 10}) do words[#words + 1] = CheckLocalAppState(id) end
    joined = table.concat(words, " ")
    none = select("#", CheckLocalAppState("seven"))
  )"),
            "");
  // -1 and 0 answer error, and 3 is not in the map, so not_install. 8's 80-character word is cut
  // to 63. 9 keeps installed and 10 keeps not_install while its download runs.
  EXPECT_EQ(Global("joined"),
            "error error not_install installed " + std::string(63, 'w') + " installed not_install");
  EXPECT_EQ(Global("none"), "0");
  // Once the job on 10 is done, its package is probed again and now reads installed.
  logic->ComponentDone(10);
  ASSERT_EQ(Run("after = CheckLocalAppState(10)"), "");
  EXPECT_EQ(Global("after"), "installed");
}

// The default opener refuses everything but web pages: these URLs reach
// scripts from other users' chat.
TEST(GameScriptPages, DefaultOpenerRefusesOtherSchemes) {
  std::vector<std::string> sequence;
  orv_test::RecordingEnvironment env{sequence};
  // Other schemes, a leading option, an empty text and a scheme that only begins with "http" must
  // all be refused.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "-x http://a", "", "smb://host/share", "httpx://a"}) {
    // The qualified call runs ILogicEnvironment's own OpenUrl, bypassing any override in
    // RecordingEnvironment.
    EXPECT_FALSE(env.ILogicEnvironment::OpenUrl(url)) << url;
  }
}

}  // namespace
