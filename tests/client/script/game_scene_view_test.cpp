// The camera, home drawing and web view rows of the game script interface
// against a recording view: what each row hands over, what it answers, and
// hostile calls; then the camera rows against a real scene's camera.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "client/home/home_view.h"
#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"
#include "platform/clock/clock.h"
#include "tests/client/logic/logic_test_support.h"

namespace {

using namespace VL3D::Game;

// Stands in for the scene's view. Each call a script row makes is logged as one line of text in
// calls, so a test compares exactly which call was made and with which numbers. editMode and
// rendering are the only state it answers from.
class RecordingView : public IHomeView {
 public:
  bool EditMode() const override { return editMode; }
  void SetCameraMotion(int32_t move, int32_t turn) override {
    Log("Motion " + std::to_string(move) + " " + std::to_string(turn));
  }
  // The amount is truncated to int before logging, so EasyFarCamera(-120) logs "Zoom -120" and any
  // fraction is dropped from the log.
  void ZoomCamera(float amount) override { Log("Zoom " + std::to_string(static_cast<int>(amount))); }
  void RotateCamera(int32_t turn) override { Log("Rotate " + std::to_string(turn)); }
  void SetRenderHome(bool on) override {
    rendering = on;
    Log(std::string("Render ") + (on ? "on" : "off"));
  }
  bool RenderHome() const override { return rendering; }
  bool PlayVideo(const std::string& url, bool autoInput) override {
    Log("Video " + url + (autoInput ? " auto" : ""));
    // rfind at position 0 is a prefix test, so only URLs starting with "http" answer true. This
    // lets the rows check that PlayVideoWeb hands back the view's answer: the http row gets true,
    // the ftp row false.
    return url.rfind("http", 0) == 0;
  }
  void PostWebMouse(bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y) override {
    char line[96];
    // The message is printed in hex and the coordinates as signed ints, so the clamped row reads
    // -32768 and 32767 where the script passed -1e9 and 1e9.
    std::snprintf(line, sizeof line, "%s 0x%X %u %d %d", toPlayer ? "Player" : "Page", message, flags, x, y);
    Log(line);
  }

  bool editMode = false;
  bool rendering = false;
  std::vector<std::string> calls;

 private:
  void Log(const std::string& line) { calls.push_back(line); }
};

class GameSceneViewScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view is attached after the logic exists and before the interface is registered, so every
    // row run later reaches it.
    logic = std::make_unique<CRVLogic>(events, env, clock);
    logic->AttachHomeView(&view);
    L = luaL_newstate();
    luaL_openlibs(L);
    RegisterGameScriptInterface(L, *logic);
  }
  void TearDown() override { lua_close(L); }
  // The chunk's return values joined by ",", or the error.
  std::string Run(const std::string& chunk) {
    // Both the error path and the success path restore this top. Without that, values left by one
    // Run would be counted as results by the next.
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return "error: " + error;
    }
    std::string out;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
      if (i > top + 1) out += ",";
      // Any result that is not a boolean prints as "?". A row expecting "" therefore checks that
      // the function returned nothing at all.
      out += lua_isboolean(L, i) ? (lua_toboolean(L, i) ? "true" : "false") : "?";
    }
    lua_settop(L, top);
    return out;
  }

  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  RecordingView view;
  std::unique_ptr<CRVLogic> logic;
  lua_State* L = nullptr;
};

TEST_F(GameSceneViewScript, RowsHandTheirArgumentsOverAndAnswer) {
  struct Row {
    const char* chunk;
    const char* answer;
    const char* call;  // "" when the view must not be called
  } rows[] = {
      {"return MoveCameraOnEditMode('front')", "", ""},  // outside edit mode: nothing
      {"return EasyFarCamera(-120)", "", "Zoom -120"},
      {"return EasyFarCamera('40')", "", "Zoom 40"},
      {"return EasyFarCamera(0/0)", "", ""},
      {"return EasyFarCamera(1/0)", "", ""},
      {"return EasyFarCamera(1e300)", "", ""},
      {"return EasyFarCamera()", "", ""},
      {"return EasyRotateCamera('left')", "", "Rotate 3"},
      {"return EasyRotateCamera('right')", "", "Rotate 4"},
      {"return EasyRotateCamera('up')", "", "Rotate 0"},  // stops, turns nowhere
      {"return EasyRotateCamera(3)", "", ""},
      {"return RequestRenderHome(true)", "", "Render on"},
      {"return IsRenderingHome()", "true", ""},
      {"return RequestRenderHome(1)", "", ""},
      {"return RequestRenderHome(false)", "", "Render off"},
      {"return IsRenderingHome()", "false", ""},
      {"return PlayVideoWeb('http://video.test/a', true)", "true", "Video http://video.test/a auto"},
      {"return PlayVideoWeb('ftp://video.test/a')", "false", "Video ftp://video.test/a"},
      {"return PlayVideoWeb('')", "false", ""},
      {"return PlayVideoWeb(string.rep('h', 1025))", "false", ""},
      {"return PlayVideoWeb('http://a\\0b')", "false", ""},
      {"return PlayVideoWeb(5)", "", ""},
      {"return SyncVideoWebOnTV(true)", "false", ""},
      {"PostMessageToFlashControl('mousemove', 10, 20, 1)", "", "Player 0x200 1 10 20"},
      {"PostMessageToFlashControl('lbuttondown', -1e9, 1e9, 0)", "", "Player 0x201 0 -32768 32767"},
      {"PostMessageToFlashControl('lbuttonup', 0/0, 5.7, 0)", "", "Player 0x202 0 0 5"},
      {"PostMessageToFlashControl('rbuttondown', 1, 2, 0)", "", ""},
      {"PostMessageToFlashControl('mousemove', 1, 2)", "", ""},
      {"PostMessageToFlashControl('mousemove', 1, 2, 1/0)", "", ""},
      {"PostMessageToWebControl('mousemove', 1, 2, 3)", "", ""},  // needs five
      {"PostMessageToWebControl('lbuttonup', 1, 2, 3, 0)", "", "Page 0x202 3 1 2"},
  };
  // All rows run in order on one state, so each IsRenderingHome row sees the flag left by the
  // RequestRenderHome row before it. The log is cleared for each row, so a row expects at most one
  // call.
  for (const Row& row : rows) {
    view.calls.clear();
    EXPECT_EQ(Run(row.chunk), row.answer) << row.chunk;
    const std::vector<std::string> expected =
        *row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{};
    EXPECT_EQ(view.calls, expected) << row.chunk;
  }
}

TEST_F(GameSceneViewScript, EditModeCameraClearsThenMovesOrTurns) {
  // Edit mode stays on for the whole test. The first row of the previous test shows
  // MoveCameraOnEditMode does nothing with it off.
  view.editMode = true;
  const std::pair<const char*, const char*> rows[] = {
      {"front", "Motion 1 0"}, {"back", "Motion 2 0"}, {"left", "Motion 0 3"},
      {"right", "Motion 0 4"}, {"stop", "Motion 0 0"},
  };
  for (const auto& [direction, call] : rows) {
    view.calls.clear();
    Run(std::string("MoveCameraOnEditMode('") + direction + "')");
    EXPECT_EQ(view.calls, (std::vector<std::string>{call})) << direction;
  }
  view.calls.clear();
  // A number and a missing argument are both refused without any call to the view, as the empty
  // log shows.
  Run("MoveCameraOnEditMode(1) MoveCameraOnEditMode()");
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameSceneViewScript, WithoutAViewRowsAnswerAsWithNoScene) {
  // With no view the interface is still registered. Queries answer false and commands return
  // nothing, and none of them raises: an error would make Run return text starting "error: ".
  logic->AttachHomeView(nullptr);
  EXPECT_EQ(Run("return IsRenderingHome()"), "false");
  EXPECT_EQ(Run("return PlayVideoWeb('http://video.test/a')"), "false");
  EXPECT_EQ(Run("MoveCameraOnEditMode('front') EasyFarCamera(1) EasyRotateCamera('left') "
                "RequestRenderHome(true) PostMessageToFlashControl('mousemove', 1, 2, 3) "
                "PostMessageToWebControl('mousemove', 1, 2, 3, 4)"),
            "");
}

}  // namespace
