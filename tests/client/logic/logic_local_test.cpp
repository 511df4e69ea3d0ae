// The logic object's work that needs no server: the updater download, the
// main UI, the busy components and the send gate while idle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "engine/config/deploy_settings.h"
#include "engine/core/texts.h"
#include "platform/clock/clock.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/logic/logic_test_support.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_folder.h"

using VL3D::Game::CRVLogic;

namespace {

namespace fs = std::filesystem;

// Events and environment share one sequence, so their entries interleave in call order. logic is
// declared last because members are built in declaration order and it refers to the four before
// it.
struct Local {
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  CRVLogic logic{events, env, clock};
};

}  // namespace

// Only a whole 200 answer that is a program of this machine replaces the
// updater; anything else keeps the old file byte for byte and says why.
TEST(LogicUpdater, WritesOnlyAWholeSuccessfulBody) {
  // The environment records a message as "message:" + text + "|" + title. Each text is formatted
  // into 128 bytes, and snprintf truncates anything longer.
  const std::string downloadFailed404 = [] {
    char text[128];
    std::snprintf(text, sizeof text, VL3D::Texts::kWendrelDownloadFailedFormat, 404);
    return std::string("message:") + text + "|" + VL3D::Texts::kError;
  }();
  const std::string downloadFailed0 = [] {
    char text[128];
    std::snprintf(text, sizeof text, VL3D::Texts::kWendrelDownloadFailedFormat, 0);
    return std::string("message:") + text + "|" + VL3D::Texts::kError;
  }();
  const std::string replaceFailed =
      std::string("message:") + VL3D::Texts::kWendrelReplaceFailed + "|" + VL3D::Texts::kError;
  const std::string downloadFailed206 = [] {
    char text[128];
    std::snprintf(text, sizeof text, VL3D::Texts::kWendrelDownloadFailedFormat, 206);
    return std::string("message:") + text + "|" + VL3D::Texts::kError;
  }();
  const std::string notAProgram = [] {
    char text[128];
    std::snprintf(text, sizeof text, VL3D::Texts::kWendrelDownloadStoppedFormat,
                  VL3D::Texts::kDownloadNotAProgram);
    return std::string("message:") + text + "|" + VL3D::Texts::kError;
  }();
  const std::string program = orv::test::SmallProgramBytes();
  // hr, status and body are what the fake HTTP call returns. messages is the whole expected
  // sequence, and fileAfter is the updater's content afterwards.
  const struct {
    const char* name;
    HRESULT hr;
    int32_t status;
    std::string body;
    std::vector<std::string> messages;
    std::string fileAfter;
  } cases[] = {
      {"no answer", E_FAIL, 0, "", {downloadFailed0, replaceFailed}, "old program"},
      {"not found", E_FAIL, 404, "<html>not found</html>", {downloadFailed404, replaceFailed}, "old program"},
      {"empty body", S_OK, 200, "", {replaceFailed}, "old program"},
      {"a part of it",
       S_OK,
       206,
       "\x7f"
       "ELF ne",
       {downloadFailed206, replaceFailed},
       "old program"},
      {"a proxy's page", S_OK, 200, "<html>login</html>", {notAProgram, replaceFailed}, "old program"},
      {"a program cut short",
       S_OK,
       200,
       program.substr(0, 1000),
       {notAProgram, replaceFailed},
       "old program"},
      {"new program", S_OK, 200, program, {}, program},
  };
  // A fresh folder and Local per case, so no file or state carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orv::test::TempFolder folder;
    folder.Write("wendrel.exe", "old program");
    Local l;
    // The trailing slash is kept because names are joined straight onto the root.
    l.env.root = folder.path() + "/";
    l.env.httpResult = c.hr;
    l.env.httpStatus = c.status;
    l.env.httpBody = c.body;
    l.logic.SetStaticServerHost("static.test:8080");
    l.logic.DownloadUpdater();
    ASSERT_EQ(l.env.urls.size(), 1u);
    // rfind with position 0 is a starts-with test, because the query after "?v=" varies.
    EXPECT_EQ(l.env.urls[0].rfind("http://static.test:8080/rvmain/Wendrel.exe?v=", 0), 0u) << l.env.urls[0];
    EXPECT_NE(l.env.urls[0].find(" no-cache"), std::string::npos);
    EXPECT_EQ(l.sequence, c.messages);
    EXPECT_EQ(orv::test::ReadAll(folder / "wendrel.exe"), c.fileAfter);
    // No leftover ".part" file is allowed in any case, whether the download succeeded or failed.
    EXPECT_FALSE(fs::exists(folder / "wendrel.exe.part"));
    // The execute bit is only checked when the new program was written.
    if (c.messages.empty()) {
      struct stat st {};
      ASSERT_EQ(::stat((folder / "wendrel.exe").c_str(), &st), 0);
      EXPECT_TRUE(st.st_mode & S_IXUSR) << "the program can be started";
    }
  }
}

// The download replaces the file the client starts as the updater; a copy
// under another spelling beside it would leave which one runs to chance.
TEST(LogicUpdater, ReplacesTheUpdatersOwnFile) {
  // before lists files made runnable with 0755, and after lists every file in the folder, so a
  // second copy under another spelling would fail the comparison.
  const struct {
    const char* name;
    std::vector<std::string> before;  // runnable files in the folder
    std::string written;
    std::vector<std::string> after;  // every file in the folder
  } cases[] = {
      {"our own name", {"Wendrel"}, "Wendrel", {"Wendrel"}},
      {"the Windows name", {"wendrel.exe"}, "wendrel.exe", {"wendrel.exe"}},
      {"none yet", {}, "Wendrel", {"Wendrel"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orv::test::TempFolder folder;
    for (const std::string& name : c.before) {
      folder.Write(name, "old program");
      ::chmod((folder / name).c_str(), 0755);
    }
    Local l;
    l.env.root = folder.path() + "/";
    l.env.httpResult = S_OK;
    l.env.httpStatus = 200;
    l.env.httpBody = orv::test::SmallProgramBytes();
    l.logic.SetStaticServerHost("static.test:8080");
    l.logic.DownloadUpdater();
    EXPECT_TRUE(l.sequence.empty());
    EXPECT_EQ(orv::test::ReadAll(folder / c.written), l.env.httpBody);
    std::vector<std::string> names;
    // Each after list holds a single name, so the unspecified order of directory_iterator does not
    // matter.
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, c.after);
    struct stat st {};
    ASSERT_EQ(::stat((folder / c.written).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
  }
}

TEST(LogicMainUI, WindowSizeFollowsTheScreenAndLoadsOnce) {
  // Per these cases: widths of 1200 and up get 1180 and narrower ones get 1018. Heights above 768
  // get 740, and 768 or below get 720. The minimum is always 1018x720.
  const struct {
    int w, h;
    const char* window;
  } cases[] = {
      {1280, 768, "window:1180x720 min 1018x720"},
      {1199, 769, "window:1018x740 min 1018x720"},
      {1200, 800, "window:1180x740 min 1018x720"},
      {1024, 600, "window:1018x720 min 1018x720"},
  };
  for (const auto& c : cases) {
    Local l;
    l.env.screenWidth = c.w;
    l.env.screenHeight = c.h;
    l.logic.LoadMainUI();
    // The second call adds nothing, since the expected sequence holds one set of entries.
    l.logic.LoadMainUI();
    EXPECT_EQ(l.sequence, (std::vector<std::string>{"post-login", "plugin:Content\\vluisys\\main\\rv_main",
                                                    c.window, "event:OnAllUILoaded"}));
    // No login, so no user cache folder is named.
    EXPECT_TRUE(l.logic.UserCacheFolder().empty()) << "not logged in";
  }
}

TEST(LogicStart, LoadsTheLoginUIAndWaitsForAConnection) {
  Local l;
  l.logic.Start();
  EXPECT_EQ(l.sequence, (std::vector<std::string>{"load:Cache", "plugin:Content\\vluisys\\lg\\Login"}));
  EXPECT_EQ(CRVLogic::Instance(), &l.logic);
  // A 12-byte packet whose length byte is 12; Send refuses it with E_UNEXPECTED while there is no
  // connection.
  const uint8_t ping[12] = {12, 0, 2, 0};
  EXPECT_EQ(l.logic.Send(ping, 12), E_UNEXPECTED) << "not connected";
  l.logic.UpdateNetwork(100.0f);  // idle: nothing to do
  EXPECT_EQ(l.logic.ConnectionState(), 0u);
}

TEST(LogicComponents, BusyListGatesRequestsAndLoads) {
  Local l;
  // Ids of zero or below fail outright.
  EXPECT_EQ(l.logic.LoadComponent(0), E_FAIL);
  EXPECT_EQ(l.logic.LoadComponent(-3), E_FAIL);
  l.logic.RequestComponentDownload(7);
  l.logic.RequestComponentUpdate(7);  // already busy: nothing
  // These two entries are everything the download and the repeated update record for id 7.
  EXPECT_EQ(l.sequence, (std::vector<std::string>{"download:7", "unmount:com\\7.vlp"}));
  EXPECT_TRUE(l.logic.ComponentBusy(7));
  EXPECT_EQ(l.logic.LoadComponent(7), E_UNEXPECTED);
  l.env.pluginManagerBusy = true;
  // The plug-in manager's busy flag is checked ahead of the busy list: S_FALSE here, where the
  // busy id alone gave E_UNEXPECTED.
  EXPECT_EQ(l.logic.LoadComponent(7), S_FALSE) << "nothing while the plug-in manager is busy";
  l.logic.ComponentDone(7);
  // Finished but the manager is still busy: S_FALSE again, and the last entry shows nothing was
  // loaded.
  EXPECT_EQ(l.logic.LoadComponent(7), S_FALSE);
  EXPECT_EQ(l.sequence.back(), "unmount:com\\7.vlp") << "nothing was loaded";
  l.env.pluginManagerBusy = false;
  EXPECT_FALSE(l.logic.ComponentBusy(7));
  EXPECT_EQ(l.logic.LoadComponent(7), S_OK);
  EXPECT_EQ(l.sequence.back(), "component:7");
}

// deploy.ini is read when the logic object is built. Its community host and port apply at once,
// and static_host is used in the updater URL.
TEST(LogicServer, DeployIniNamesTheServersUntilAScriptSetsThem) {
  orv::test::TempFolder folder;
  folder.Write("deploy.ini",
               "community_host = community.test\ncommunity_port = 6200\nstatic_host = cdn.test:81\n");
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  env.root = folder.path() + "/";
  platform::FakeClock clock;
  CRVLogic logic(events, env, clock);
  EXPECT_EQ(logic.ServerHost(), "community.test");
  EXPECT_EQ(logic.ServerPort(), 6200);
  logic.DownloadUpdater();
  ASSERT_EQ(env.urls.size(), 1u);
  EXPECT_EQ(env.urls[0].rfind("http://cdn.test:81/rvmain/Wendrel.exe?v=", 0), 0u) << env.urls[0];

  logic.SetServer("10.1.2.3", 7000);
  EXPECT_EQ(logic.ServerHost(), "10.1.2.3");
  EXPECT_EQ(logic.ServerPort(), 7000);
  // A 40-character host is kept as its first 31 characters.
  logic.SetServer(std::string(40, 'h').c_str(), 7001);
  EXPECT_EQ(logic.ServerHost(), std::string(31, 'h')) << "cut to 31 characters";

  Local without;  // no deploy.ini: the built-in defaults
  EXPECT_EQ(without.logic.ServerHost(), VL3D::DeploySettings{}.communityHost);
  EXPECT_EQ(without.logic.ServerPort(), VL3D::DeploySettings{}.communityPort);
}

// Start registers OnQueryBalanceReturn. The 12-byte balance packet carries two u32 values, 5 and
// 6, which the logic object routes to the attached home controller.
TEST(LogicHome, AttachedHomeControllerIsStartedRoutedAndReset) {
  Local l;
  orv_test::RecordingScene scene;
  VL3D::Game::CRVHSController home(scene, l.clock);
  l.logic.AttachHomeController(home);
  l.logic.Start();
  EXPECT_TRUE(l.events.created.count("OnQueryBalanceReturn"));
  const uint8_t balance[12] = {12, 0, 0x1E, 0x12, 5, 0, 0, 0, 6, 0, 0, 0};
  l.logic.OnReceive(balance, sizeof balance);
  ASSERT_TRUE(home.LastBalance().has_value());
  EXPECT_EQ(home.LastBalance()->first, 5u);
  EXPECT_EQ(home.LastBalance()->second, 6u);

  scene.log.clear();
  // Losing the connection clears the home in the scene.
  l.logic.OnDisconnect();
  EXPECT_NE(std::find(scene.log.begin(), scene.log.end(), "scene.ClearHome"), scene.log.end())
      << "the home is left when the connection ends";
}

// Keys go to the home controller, then the scene; nothing while idle.
TEST(LogicHome, KeysReachTheHomeControllerAndTheSceneWhileConnected) {
  // Records each input event as text, so order and content can be compared in one list.
  struct SceneInput : VL3D::InputReceiver {
    std::vector<std::string> got;
    void OnKeyboardEvent(const VL3D::KeyStates&, uint32_t key, bool pressed, uint32_t, uint32_t) override {
      got.push_back("key " + std::to_string(key) + (pressed ? " down" : " up"));
    }
    void OnMouseEvent(const VL3D::ButtonStates&, VL3D::MouseEventKind kind, int32_t data, int32_t, int32_t,
                      uint32_t, uint32_t) override {
      got.push_back("mouse " + std::to_string(kind) + " " + std::to_string(data));
    }
  };
  Local l;
  orv_test::RecordingScene scene;
  VL3D::Game::CRVHSController home(scene, l.clock);
  SceneInput sceneInput;
  l.logic.AttachHomeController(home);
  l.logic.SetSceneInput(&sceneInput);
  l.logic.Start();
  // Entering the home makes a local avatar, so that keys have something to move.
  const auto enter = orv_test::EnterHome(7, {{5, false}});
  l.logic.OnReceive(enter.data(), static_cast<uint16_t>(enter.size()));
  ASSERT_NE(home.LocalAvatar(), nullptr);
  scene.log.clear();

  // Before OnConnected, neither the home controller nor the scene input receives anything.
  l.logic.OnKeyboardEvent({}, 17, true, 0, 0);
  l.logic.OnMouseEvent({}, VL3D::kMouseWheel, 120, 0, 0, 0, 0);
  EXPECT_TRUE(scene.log.empty()) << "no connection: the keys are not the home's";
  EXPECT_TRUE(sceneInput.got.empty());

  l.logic.OnConnected();
  l.logic.OnKeyboardEvent({}, 17, true, 0, 0);
  l.logic.OnKeyboardEvent({}, 17, false, 0, 0);
  l.logic.OnMouseEvent({}, VL3D::kMouseWheel, 120, 0, 0, 0, 0);
  // The scene input still gets all three events in order after the home controller has handled
  // them.
  EXPECT_EQ(scene.log, (orv_test::Log{"local.RunForward", "scene.AlignCamera", "local.StopMoving"}));
  EXPECT_EQ(sceneInput.got, (std::vector<std::string>{"key 17 down", "key 17 up", "mouse 2 120"}));
}

TEST(LogicCache, UserFolderIsMadeBelowAnExistingCacheFolderOfAnyCase) {
  orv::test::TempFolder folder;
  // Only a lowercase "cache" folder exists, and the user folder must go under it rather than under
  // a new "Cache".
  std::filesystem::create_directories(folder / "cache");
  Local l;
  l.env.root = folder.path() + "/";
  l.logic.Start();
  // 44 bytes long; the user id 0x03E9 = 1001 sits as a little-endian u32 at offset 8, and the rest
  // is zero.
  uint8_t loginResult[44] = {44, 0, 40, 0, 0, 0, 0, 0, 0xE9, 0x03};  // success, user 1001
  l.logic.OnReceive(loginResult, sizeof loginResult);
  ASSERT_EQ(l.logic.LoginState(), 2u);
  l.logic.LoadMainUI();
  EXPECT_EQ(l.logic.UserCacheFolder(), "Cache\\1001");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "cache/1001"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Cache")) << "no second cache folder";

  // Removing the folder checks that saving on disconnect makes the folder again first, under the
  // "Cache" spelling.
  std::filesystem::remove_all(folder / "cache");  // gone while the client runs
  l.sequence.clear();
  l.logic.OnDisconnect();
  // Logout, then the table save into the user folder, then the disconnect event.
  EXPECT_EQ(l.sequence,
            (std::vector<std::string>{"event:OnLogout", "save:Cache\\1001", "event:OnDisconnect"}));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Cache/1001"))
      << "made again before the tables are saved";
}
