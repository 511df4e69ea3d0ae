/*
 * Runs CRVSceneScript through CRVScriptBridge. Each fixture test opens the Lua state with a loader
 * that serves files only from the files_ map, so every start script and later file comes from the
 * test's own text. The tests check how rule results of each Lua form become C++ values. They check
 * that failing rules fall back to their defaults and are reported once, and that a start script
 * which loops or fails to load does not stop start-up. Further cases cover the demo content's
 * answers and GBK case folding.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/bridge/scene_script.h"
#include "client/bridge/script_bridge.h"
#include "engine/core/gbk_case.h"

namespace VL3D::Game {
namespace {

class SceneScriptTest : public ::testing::Test {
 protected:
  // Opens the state with "Content\objlib\run.lua" holding the given text.
  void Open(const std::string& runLua) {
    // Stored under kSceneStartScript so the loader lambda finds it when Open runs the start
    // script.
    files_[kSceneStartScript] = runLua;
    // Each report adds its rule or file name to reports_ and its message to messages_, so tests
    // can tell exactly which names failed and how many times.
    script_.SetReport([this](const char* name, const char* message) {
      reports_.push_back(std::string(name));
      messages_ += message;
    });
    // Caps each call at 200,000 instructions; the failing-rules test raises it after Open, and the
    // new value governs the later calls.
    script_.SetInstructionBudget(200'000);
    // Any path not in files_ gives E_FAIL, which is how missing files are exercised; Open still
    // returns 1 in that case, as the next test shows.
    ASSERT_EQ(script_.Open([this](const char* path, std::string& bytes) {
      auto found = files_.find(path);
      if (found == files_.end()) return E_FAIL;
      bytes = found->second;
      return S_OK;
    }),
              1);
  }

  std::map<std::string, std::string> files_;
  std::vector<std::string> reports_;
  std::string messages_;
  CRVSceneScript script_;
  // Declared after script_, so member order builds the bridge from an already constructed script_.
  CRVScriptBridge bridge_{script_};
};

TEST_F(SceneScriptTest, MissingStartScriptLeavesEveryRuleAtItsDefault) {
  files_.clear();
  script_.SetReport([this](const char* name, const char*) { reports_.push_back(name); });
  // With no start script, Open succeeds and every rule below stays undefined.
  ASSERT_EQ(script_.Open([](const char*, std::string&) { return E_FAIL; }), 1);
  lua_State* L = script_.State();
  // The stack top is taken before and compared after, so each bridge call must leave the Lua stack
  // as it found it.
  const int top = lua_gettop(L);
  EXPECT_EQ(bridge_.GetDefaultSceneGoodsID(0), 0u);
  EXPECT_EQ(bridge_.GetSubID("tv"), 0);
  EXPECT_FALSE(bridge_.ExplainString("x"));
  EXPECT_FALSE(bridge_.RoleModelPath(1));
  EXPECT_FALSE(bridge_.ComputeUserDeco({1, 2}));
  EXPECT_FALSE(bridge_.GetUserDecoInfo(1, 2));
  EXPECT_FALSE(bridge_.GetGoodsInfo(1, "data1"));
  EXPECT_EQ(lua_gettop(L), top);
  // A missing start script, and rules that were never defined, give their defaults without any
  // report.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SceneScriptTest, ResultsAreCopiedByTheirForms) {
  Open(R"(
    function ComputeUserDeco(t) return {t[1] * 2, "x", 3.9, -2.5, 1e20, 0/0} end
    function GetUserDecoInfo(a, b) return {a, b}, 7, "tex", 5 end
    function ValidDecoListWithNew(t, n) t[#t + 1] = n return t end
    function DecoListToDecoConfig(v, t) return {v, #t} end
    function GetDefaultHomeGoodsID(k) return "170058" end
    function GetDefaultPortalGoodsID(k) return -4 end
    function ExplainString(s) return s .. "!" end
    g_role_table = {[3] = {path = string.rep("a", 300)}, [4] = {path = 4}, [5] = "x"})");
  lua_State* L = script_.State();
  const int top = lua_gettop(L);
  // Traced element by element: 5*2 gives 10, "x" gives 0, 3.9 truncates to 3, -2.5 to -2, 1e20
  // clamps to INT32_MAX, and NaN from 0/0 gives 0.
  EXPECT_EQ(bridge_.ComputeUserDeco({5}), (std::vector<int32_t>{10, 0, 3, -2, INT32_MAX, 0}));
  const auto info = bridge_.GetUserDecoInfo(8, 9);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->list, (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(info->value, 7);
  EXPECT_EQ(info->first, "tex");
  // A number in a string slot comes back as its text, 5 as "5".
  EXPECT_EQ(info->second, "5");
  EXPECT_EQ(bridge_.ValidDecoListWithNew({1, 2}, 3), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(bridge_.DecoListToDecoConfig(6, {1, 2, 3}), (std::vector<int32_t>{6, 3}));
  // A numeric string is accepted as a goods id, while the negative -4 below gives 0 rather than a
  // wrapped unsigned value.
  EXPECT_EQ(bridge_.GetDefaultHomeGoodsID(0), 170058u);
  EXPECT_EQ(bridge_.GetDefaultPortalGoodsID(0), 0u);
  EXPECT_EQ(bridge_.ExplainString("hi"), "hi!");
  // A null argument yields no value at all, and the rule is not called.
  EXPECT_FALSE(bridge_.ExplainString(nullptr));
  // A 300-character path is cut to kRolePathMax; a non-string path, a non-table entry or a missing
  // entry gives nothing.
  EXPECT_EQ(bridge_.RoleModelPath(3)->size(), kRolePathMax);
  EXPECT_FALSE(bridge_.RoleModelPath(4));
  EXPECT_FALSE(bridge_.RoleModelPath(5));
  EXPECT_FALSE(bridge_.RoleModelPath(6));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_TRUE(reports_.empty());
}

// Content is data we load: a rule that raises, loops, allocates without end
// or answers in the wrong form gives the default, is reported once, and the
// state goes on answering.
TEST_F(SceneScriptTest, FailingRulesGiveTheirDefaultAndAreReportedOnce) {
  Open(R"(
    function GetDefaultSceneGoodsID(k) error("broken") end
    function GetDefaultHomeGoodsID(k) while true do end end
    function GetDefaultPortalGoodsID(k) local t = {} while true do t[#t + 1] = string.rep("x", 1000) end end
    function GetGoodsInfo(id, key) return {} end
    function DecoConfigToDecoList(t) return 5 end
    function GetUserDecoInfo(a, b) return "no" end
    function GetSubID(s)
      xpcall(function() while true do end end, function() while true do end end)
      while true do pcall(function() while true do end end) end
    end
    function ExplainString(s) return s end)");
  // Set after Open, so it governs the rule calls below; even the nested loops must end at this
  // budget.
  script_.SetInstructionBudget(2'000'000);
  // Two rounds show that a failed rule keeps giving its default, while the report list below holds
  // each name only once.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(bridge_.GetDefaultSceneGoodsID(0), 0u);
    EXPECT_EQ(bridge_.GetDefaultHomeGoodsID(0), 0u);
    EXPECT_EQ(bridge_.GetDefaultPortalGoodsID(0), 0u);
    EXPECT_FALSE(bridge_.GetGoodsInfo(1, "data1"));
    EXPECT_FALSE(bridge_.DecoConfigToDecoList({1}));
    EXPECT_FALSE(bridge_.GetUserDecoInfo(1, 2));
    // Neither xpcall nor pcall can catch the budget error inside GetSubID, so the call still ends
    // with 0.
    EXPECT_EQ(bridge_.GetSubID("x"), 0);
  }
  EXPECT_EQ(reports_, (std::vector<std::string>{"GetDefaultSceneGoodsID", "GetDefaultHomeGoodsID",
                                                "GetDefaultPortalGoodsID", "GetGoodsInfo",
                                                "DecoConfigToDecoList", "GetUserDecoInfo", "GetSubID"}));
  EXPECT_EQ(bridge_.ExplainString("still"), "still");
  // After every failure the stack is empty, so no failed call leaves values behind.
  EXPECT_EQ(lua_gettop(script_.State()), 0);
}

TEST_F(SceneScriptTest, StartScriptThatLoopsOrCannotLoadIsReportedAndStartUpGoesOn) {
  // The function is defined before the endless loop, so it survives the loop being cut off; that
  // cut gives one report named by kSceneStartScript.
  Open("function GetSubID() return 3 end while true do end");
  EXPECT_EQ(bridge_.GetSubID("x"), 3);
  EXPECT_EQ(reports_, (std::vector<std::string>{kSceneStartScript}));
  // Text that begins like a precompiled Lua chunk is refused, as are text that is not Lua and a
  // file the loader cannot find.
  files_["b.lua"] = "\x1bLua";
  EXPECT_FALSE(script_.RunFile("b.lua"));
  files_["c.lua"] = "this is not lua";
  EXPECT_FALSE(script_.RunFile("c.lua"));
  EXPECT_FALSE(script_.RunFile("missing.lua"));
  EXPECT_EQ(reports_.size(), 3u);
  // No file access from the scene's scripts.
  files_["d.lua"] = "assert(loadfile == nil and dofile == nil and io == nil and os == nil)";
  EXPECT_TRUE(script_.RunFile("d.lua"));
}

TEST_F(SceneScriptTest, DemoContentAnswersForItsGoodsRolesAndDefaults) {
  // Read in binary mode so the start script's bytes reach Open unchanged.
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/content/files/Content/objlib/run.lua", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Open(text.str());
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(bridge_.GetDefaultSceneGoodsID(0), 160000u);
  EXPECT_EQ(bridge_.GetDefaultHomeGoodsID(0), 170058u);
  EXPECT_EQ(bridge_.GetGoodsInfo(160000, "data2"), "Content\\objlib\\scene\\garden.lua");
  // A piece's "data1" names its kind, its "data2" is its model.
  EXPECT_EQ(bridge_.GetGoodsInfo(180003, "data1"), "\xb4\xb2");
  EXPECT_EQ(bridge_.GetGoodsInfo(180005, "data1"), "\xb4\xab\xcb\xcd\xc6\xf7");
  EXPECT_EQ(bridge_.GetGoodsInfo(180005, "data2"), "Content\\models\\portal.mdx");
  for (uint32_t goods : {170058u, 180001u, 180002u, 180003u, 180004u, 180005u})
    EXPECT_TRUE(bridge_.GetGoodsInfo(goods, "data2")) << goods;
  EXPECT_FALSE(bridge_.GetGoodsInfo(12345, "data1"));
  EXPECT_EQ(bridge_.RoleModelPath(1), "Content\\models\\avatar.mdx");
  EXPECT_EQ(bridge_.ComputeUserDeco({190001, 5, 190001}), (std::vector<int32_t>{190000, 190001, 190001}));
  EXPECT_EQ(bridge_.GetSubID("\xb5\xe7\xca\xd3\xbb\xfa"), 7);
  EXPECT_TRUE(reports_.empty());
}

// Cases: ASCII letters fold, a byte after a lead byte stays exact, a lone final lead byte still
// compares equal to itself, and strings of different lengths never match.
TEST(GbkCaseTest, FoldsAsciiLettersButNotTrailBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Chair", "cHAIR", true},
      {"\xb4\xb2", "\xb4\xb2", true},
      {"\x81\x41", "\x81\x61", false},  // trail bytes 'A' and 'a' are different characters
      {"x\x81\x41Y", "X\x81\x41y", true},
      {"\xb4", "\xb4", true},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkEqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " " << c.b;
}

}  // namespace
}  // namespace VL3D::Game
