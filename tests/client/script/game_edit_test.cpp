// The decoration and edit-mode rows of the game script interface against a
// recording editor and the scene scripts' real bridge: what each row hands
// over, what it gives back, and hostile calls with an editor attached.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "client/bridge/scene_script.h"
#include "client/bridge/script_bridge.h"
#include "client/home/home_controller.h"
#include "client/home/home_editor.h"
#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"
#include "platform/clock/clock.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/logic/logic_test_support.h"

namespace {

using namespace VL3D::Game;

// Rules loaded into the scene script. The portal goods id is 180005 plus the kind, so 2 gives
// 180007. They define no scene or home goods function, no ValidDecoListWithNew and no
// DecoConfigToDecoList.
const char kRules[] = R"(
  function ComputeUserDeco(list)
    local out = {}
    for i = 1, #list do out[i] = list[i] * 10 end
    return out
  end
  function GetUserDecoInfo(a, b) return {a, b}, a + b, "tex.dds", nil end
  function DecoListToDecoConfig(value, list) return {value, #list} end
  g_role_table = {[3] = {path = "Content\\role3.mdx"}}
  function GetDefaultPortalGoodsID(kind) return 180005 + kind end
)";

// Editor that records each call as one line and gives fixed answers. SetEditMode never changes
// editMode, so it answers true for on and false for off.
class RecordingEditor : public IHomeEditor {
 public:
  explicit RecordingEditor(CRVScriptBridge& bridge) : bridge_(bridge) {}
  CRVScriptBridge* Bridge() override { return &bridge_; }
  uint32_t UserRoleId() const override { return 3; }
  std::array<uint32_t, 12> UserDecoration() const override { return {190000, 0, 190001}; }
  // The comma operator logs first, then returns the answer.
  bool SetEditMode(bool on) override { return Log("SetEditMode " + std::to_string(on)), on != editMode; }
  bool EditMode() const override { return editMode; }
  bool SaveHomeDeco() override { return Log("Save"), true; }
  bool SetHome(uint32_t id) override { return Log("SetHome " + std::to_string(id)), true; }
  bool SetScene(uint32_t id) override { return Log("SetScene " + std::to_string(id)), false; }
  std::optional<EditInfo> Info() const override { return info; }
  // Insert answers the id plus 1000, so 5 gives 1005.
  uint32_t Insert(uint32_t id) override { return Log("Insert " + std::to_string(id)), id + 1000; }
  bool Delete(uint32_t v, uint32_t g, uint32_t i) override { return Log("Delete " + Three(v, g, i)), true; }
  bool Select(uint32_t v, uint32_t g, uint32_t i, bool move) override {
    return Log("Select " + Three(v, g, i) + (move ? " move" : "")), true;
  }
  bool ClearSelection() override { return Log("ClearSelection"), true; }
  void SetAlbumPhoto(const std::string& path, int32_t layout, int32_t prefix) override {
    Log("Album " + path + " " + std::to_string(layout) + " " + std::to_string(prefix));
  }

  bool editMode = false;
  std::optional<EditInfo> info;
  // mutable lets the const Log append.
  mutable std::vector<std::string> calls;

 private:
  static std::string Three(uint32_t a, uint32_t b, uint32_t c) {
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
  }
  void Log(const std::string& line) const { calls.push_back(line); }
  // Held by reference: the fixture declares bridge before editor, so it outlives the editor.
  CRVScriptBridge& bridge_;
};

// Member order matters: sequence precedes the recorders that take it, and rules precede the bridge
// that wraps them. logic is built in SetUp only after the rules have opened.
class GameEditScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader ignores the path and serves kRules for any file.
    ASSERT_EQ(rules.Open([](const char*, std::string& bytes) {
      bytes = kRules;
      return S_OK;
    }),
              1);
    // The home controller and the editor are attached before Start.
    logic = std::make_unique<CRVLogic>(events, env, clock);
    logic->AttachHomeController(home);
    logic->AttachHomeEditor(&editor);
    logic->Start();
    L = luaL_newstate();
    luaL_openlibs(L);
    // A fresh Lua state, separate from the rules' state, gets the game interface.
    RegisterGameScriptInterface(L, *logic);
  }
  // The Lua state is closed before the logic stops.
  void TearDown() override {
    lua_close(L);
    logic->Stop();
  }
  // The chunk's return values joined by ",", or the error.
  std::string Run(const std::string& chunk) {
    // The stack height is remembered and restored on both paths, so nothing piles up between
    // calls.
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return "error: " + error;
    }
    std::string out;
    // Booleans and nil are written out by hand because lua_tostring gives no text for them; tables
    // give "?". Returning true, nil, 5 gives "true,nil,5", and returning nothing gives "".
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
      if (i > top + 1) out += ",";
      if (lua_isboolean(L, i))
        out += lua_toboolean(L, i) ? "true" : "false";
      else if (lua_isnil(L, i))
        out += "nil";
      else
        out += lua_tostring(L, i) ? lua_tostring(L, i) : "?";
    }
    lua_settop(L, top);
    return out;
  }

  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  orv_test::RecordingScene scene;
  CRVHSController home{scene, clock};
  CRVSceneScript rules;
  CRVScriptBridge bridge{rules};
  RecordingEditor editor{bridge};
  std::unique_ptr<CRVLogic> logic;
  lua_State* L = nullptr;
};

TEST_F(GameEditScript, EditRowsHandTheirArgumentsOverAndAnswer) {
  struct Row {
    const char* chunk;
    const char* answer;
    // A non-string set-scene id, a missing insert id, a two-argument or NaN delete, a parent-step
    // photo path and a photo call without its flag never reach the editor. Only a true boolean
    // adds " move" to a select, and a table in place of the ids clears the selection.
    const char* call;  // "" when the editor must not be called
  } rows[] = {
      {"return EnterEditMode()", "true", "SetEditMode 1"},
      {"return LeaveEditMode()", "false", "SetEditMode 0"},
      {"return SaveHomeDecoOnEditMode()", "", "Save"},
      {"return SetHomeOnEditMode(12)", "true", "SetHome 12"},
      {"return SetSceneOnEditMode(13.9)", "false", "SetScene 13"},
      {"return SetSceneOnEditMode('x')", "", ""},
      {"return InsertHomeObjectOnEditMode(5)", "1005", "Insert 5"},
      {"return InsertHomeObjectOnEditMode()", "", ""},
      {"return DeleteHomeObjectOnEditMode(1, 180001, 2)", "true", "Delete 1 180001 2"},
      {"return DeleteHomeObjectOnEditMode(1, 180001)", "false", ""},
      {"return DeleteHomeObjectOnEditMode(1, 0/0, 2)", "false", ""},
      {"return SelectObjectOnEditMode(1, 180001, 2)", "true", "Select 1 180001 2"},
      {"return SelectObjectOnEditMode(1, 180001, 2, true)", "true", "Select 1 180001 2 move"},
      {"return SelectObjectOnEditMode(1, 180001, 2, 1)", "true", "Select 1 180001 2"},
      {"return SelectObjectOnEditMode(1, {})", "true", "ClearSelection"},
      {"return SetAlbumPhoto(2, 'http://photos/a.jpg', true)", "", "Album http://photos/a.jpg 2 1"},
      {"return SetAlbumPhoto(2, 'Content\\\\photo.dds', false)", "", "Album Content\\photo.dds 2 0"},
      {"return SetAlbumPhoto(2, '..\\\\..\\\\secret.dds', true)", "", ""},
      {"return SetAlbumPhoto(2, 'photo.dds')", "", ""},
      {"return IsEditHomeMode()", "false", ""},
      {"return GetDefaultPortalGoodsID(2)", "180007", ""},
      {"return GetDefaultSceneGoodsID(2)", "0", ""},  // the rules have none
      {"return GetDefaultHomeGoodsID()", "", ""},
  };
  // The call log is cleared per row so each row sees only its own calls.
  for (const Row& row : rows) {
    editor.calls.clear();
    EXPECT_EQ(Run(row.chunk), row.answer) << row.chunk;
    // An empty call string means the editor must not have been called at all.
    EXPECT_EQ(editor.calls, *row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{})
        << row.chunk;
  }
}

TEST_F(GameEditScript, EditInfoIsATableOnlyInEditMode) {
  // With no edit info, the call returns nothing.
  EXPECT_EQ(Run("return GetHomeDecoInfoOnEditMode()"), "");
  EditInfo info;
  info.sceneValue = 77, info.sceneGoodsId = 160000;
  // Both pieces appear in objlist, in order; t.home stays 0, 0 here.
  info.pieces = {{9, 170058, 0, "home"}, {1, 180001, 1, "chair"}};
  info.teleporter = EditPieceInfo{2, 180005, 0, "\xb4\xab\xcb\xcd\xc6\xf7"};
  editor.info = info;
  EXPECT_EQ(Run(R"(
    local t = GetHomeDecoInfoOnEditMode()
    local o = t.objlist
    return t.scene.objid, t.scene.gid, t.home.objid, t.home.gid, #o, o[2].objid, o[2].gid, o[2].index,
           o[2].property, t.portal.objid, t.portal.gid)"),
            "77,160000,0,0,2,1,180001,1,chair,2,180005");
  // Without a teleporter, portal is nil.
  editor.info->teleporter.reset();
  EXPECT_EQ(Run("return GetHomeDecoInfoOnEditMode().portal"), "nil");
}

TEST_F(GameEditScript, DecorationRowsGoThroughTheSceneRules) {
  // The decoration's zero slot comes back as nil, so t[2] is nil and # reports 1.
  EXPECT_EQ(Run("local t = GetUserDecoConfig() return #t, t[1], t[2], t[3]"), "1,190000,nil,190001");
  EXPECT_EQ(Run("return GetUserRoleID()"), "3");
  // The path is read from g_role_table in the rules. Role 4 has no entry and returns nothing.
  EXPECT_EQ(Run("return GetRoleModelPath(3)"), "Content\\role3.mdx");
  EXPECT_EQ(Run("return GetRoleModelPath(4)"), "");
  // Non-numbers count as 0; the rules' answer comes back as an array.
  EXPECT_EQ(Run("local t = ComputeUserDeco({1, 'x', {}, 2.9}) return #t, t[1], t[2], t[3], t[4]"),
            "4,10,0,0,20");
  EXPECT_EQ(Run("return ComputeUserDeco(5)"), "");
  // All four of the rules' return values come back, including the trailing nil.
  EXPECT_EQ(Run("local t, n, a, b = GetUserDecoInfo(4, 5) return #t, t[2], n, a, b"), "2,5,9,tex.dds,nil");
  EXPECT_EQ(Run("return DecoListToDecoConfig(8, {1, 2, 3})[2]"), "3");
  // Rules that are missing give an empty array.
  EXPECT_EQ(Run("return #ValidDecoListWithNew({1}, 2), #DecoConfigToDecoList({})"), "0,0");
  EXPECT_EQ(Run("return ValidDecoListWithNew({1})"), "");
}

TEST_F(GameEditScript, HostileCallsWithAnEditorAttachedRaiseNothing) {
  // Every listed function is called with every list unpacked to four arguments: raising
  // metamethods, NaN, numbers beyond a float, a sparse table with a high key, and mixed types. Any
  // raised error is rethrown with the function's name, so Run returns "error: ..." instead of
  // "done".
  EXPECT_EQ(Run(R"(
    local raising = setmetatable({}, {__index = function() error("trap") end, __len = function() error("trap") end})
    local huge = {}
    huge[70000] = 1
    local nan = 0/0
    local lists = {{}, {nan, nan, nan, nan}, {raising, raising, raising}, {1e300, -1e300, nan, true},
                   {huge, huge}, {-1, "a", "b", -1}, {{1, "x", raising}, 3}, {1, 2, 3, "yes"}}
    local names = {"GetUserDecoConfig", "ComputeUserDeco", "GetUserDecoInfo", "GetUserRoleID",
                   "GetRoleModelPath", "ValidDecoListWithNew", "DecoConfigToDecoList", "DecoListToDecoConfig",
                   "EnterEditMode", "LeaveEditMode", "SaveHomeDecoOnEditMode", "SetHomeOnEditMode",
                   "SetSceneOnEditMode", "GetHomeDecoInfoOnEditMode", "InsertHomeObjectOnEditMode",
                   "DeleteHomeObjectOnEditMode", "SelectObjectOnEditMode", "GetDefaultSceneGoodsID",
                   "GetDefaultHomeGoodsID", "GetDefaultPortalGoodsID", "SetAlbumPhoto", "IsEditHomeMode"}
    for _, name in ipairs(names) do
      for _, args in ipairs(lists) do
        local ok, err = pcall(_G[name], unpack(args, 1, 4))
        if not ok then error(name .. ": " .. tostring(err)) end
      end
    end
    return "done")"),
            "done");
}

}  // namespace
