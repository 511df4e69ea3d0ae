// The plug-in manager driven by a headless game's own frames: started on the
// game thread, stepped once a frame, handed the drained input messages and
// shut down after the workers have stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/script/host/plugin_manager_game_ui.h"
#include "platform/clock/clock.h"
#include "tests/engine/frame/recording_subsystems.h"
#include "tests/engine/frame/test_game.h"

namespace VL3D::Game::Testing {
namespace {

constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kRButtonUp = 0x0205;
constexpr char kTickTable[] = "VLEVENT______TICK";

// Logs the frame's calls into the UI, then does the real work.
class LoggedGameUi : public PluginManagerGameUi {
 public:
  LoggedGameUi(CVLPluginManager& manager, CallLog& log) : PluginManagerGameUi(manager), log_(log) {}
  HRESULT Init(CVLBaseGame& game) override {
    log_.Add("ui.init");
    return PluginManagerGameUi::Init(game);
  }
  void Shutdown() override {
    log_.Add("ui.shutdown");
    PluginManagerGameUi::Shutdown();
  }

 private:
  CallLog& log_;
};

// Whether the registry table `name` has no entries (game thread).
bool TableIsEmpty(lua_State* L, const char* name) {
  const int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, name);
  lua_pushnil(L);
  const bool empty = lua_istable(L, -2) && lua_next(L, -2) == 0;
  lua_settop(L, top);
  return empty;
}

TEST(PluginManagerGameUiTest, RunsInTheGameThreadFromStartToShutDown) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  CVLPluginManager manager;
  LoggedGameUi ui(manager, rec.log);
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.Subsystems().ui = &ui;

  // Game thread: everything the manager shows or holds is read there.
  bool scriptsAtInit = false;
  std::vector<float> gathered;  // the manager's gathered frame time after each step
  std::atomic<bool> forwardingOff{false}, forwardingBack{false};
  std::atomic<int32_t> rootWidthAtStart{0}, rootWidth{0};
  bool timersClearedAtExit = false;
  game.onInit = [&] {
    lua_State* L = manager.ScriptState();
    scriptsAtInit = L != nullptr && manager.MouseInputOn();
    if (L == nullptr) return;
    lua_getfield(L, LUA_REGISTRYINDEX, kTickTable);  // a control that wants "ontimer"
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "SomeControl");
    lua_pop(L, 1);
  };
  game.onUpdate = [&](float) {
    if (gathered.empty()) rootWidthAtStart = manager.RootWidth();
    gathered.push_back(manager.AccumulatedTime());
    rootWidth = manager.RootWidth();
    if (!manager.MouseMoveForwarding()) forwardingOff = true;
    if (forwardingOff && manager.MouseMoveForwarding()) forwardingBack = true;
    clock.AdvanceMicroseconds(50'000);  // every frame after the first takes 0.05 s
  };
  game.onExit = [&] { timersClearedAtExit = TableIsEmpty(manager.ScriptState(), kTickTable); };
  std::atomic<bool> jobParked{false};
  game.jobBody = [&](void*) {
    jobParked = true;
    while (!game.StopRequested(kJobThread)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rec.log.Add("job.cancelled");
  };

  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_EQ(game.PostGameJob(nullptr), S_OK);
  // A right drag that starts outside every window hides mouse moves from the
  // UI until the button is released.
  ASSERT_TRUE(game.PostThreadMessage(kGameThread, kRButtonDown, 0, (20 << 16) | 10));
  ASSERT_TRUE(WaitFor([&] { return forwardingOff.load(); }));
  ASSERT_TRUE(game.PostThreadMessage(kGameThread, kRButtonUp, 0, 0));
  game.RecordWindowSize(1024, 768);  // as the main window's size message does
  ASSERT_TRUE(WaitFor([&] { return forwardingBack && rootWidth == 1024 && jobParked && game.frames >= 9; }));
  game.StopGameThread();

  EXPECT_TRUE(scriptsAtInit);
  EXPECT_EQ(rootWidthAtStart, 800);  // the device's window size
  // Finished requests are delivered when more than 0.1 s has gathered: with
  // 0.05 s frames on every third frame.
  const std::vector<float> cadence = {0.0f, 0.05f, 0.1f, 0.0f, 0.05f, 0.1f, 0.0f, 0.05f, 0.1f};
  ASSERT_GE(gathered.size(), cadence.size());
  EXPECT_EQ(std::vector<float>(gathered.begin(), gathered.begin() + cadence.size()), cadence);

  // No window takes the mouse or keys yet, so the scene keeps both.
  EXPECT_FALSE(rec.log.Has("input.mouse off"));
  EXPECT_FALSE(rec.log.Has("input.keyboard off"));
  // The missing serialize script was shown in the game's window.
  EXPECT_TRUE(rec.log.Has("window.messageBox  Content\\objlib\\serialize.lua\xb2\xbb\xb4\xe6\xd4\xda"));

  // The UI goes down after the workers and before the game's own exit.
  EXPECT_EQ(game.threadsEnded, kThreadCount);
  EXPECT_LT(rec.log.IndexOf("ui.init"), rec.log.IndexOf("game.init"));
  EXPECT_LT(rec.log.IndexOf("job.cancelled"), rec.log.IndexOf("ui.shutdown"));
  EXPECT_LT(rec.log.IndexOf("ui.shutdown"), rec.log.IndexOf("game.exit"));
  EXPECT_TRUE(timersClearedAtExit);
  EXPECT_EQ(rec.log.Count("ui.shutdown"), 1);

  // Later messages no longer reach the window, which may be gone.
  EXPECT_EQ(manager.RunScriptFile("Content\\late.lua", true), E_FAIL);
  EXPECT_EQ(rec.log.Count("window.messageBox  Content\\late.lua\xb2\xbb\xb4\xe6\xd4\xda"), 0);
}

TEST(PluginManagerGameUiTest, AStartUpThatFailsLaterStillShutsTheUiDown) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  CVLPluginManager manager;
  RecordingNotifier notifier;
  manager.SetMessageNotifier(&notifier);  // the game's own choice stays
  LoggedGameUi ui(manager, rec.log);
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.Subsystems().ui = &ui;
  game.initResult = E_FAIL;

  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return rec.log.Has("packages.closeAll"); }));
  game.StopGameThread();

  EXPECT_EQ(game.frames, 0);
  EXPECT_EQ(rec.log.Count("ui.shutdown"), 1);
  EXPECT_EQ(notifier.Messages().size(), 1u);  // the missing serialize script
  EXPECT_EQ(&manager.Notifier(), &notifier);
}

TEST(PluginManagerGameUiTest, AManagerThatCannotStartKeepsNoHoldOnTheWindow) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  CVLPluginManager manager;
  ASSERT_EQ(manager.Init(), S_OK);  // started once already: the frame's start is refused
  LoggedGameUi ui(manager, rec.log);
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.Subsystems().ui = &ui;
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return game.frames >= 1; }));
  game.StopGameThread();

  EXPECT_FALSE(rec.log.Has("ui.shutdown"));
  EXPECT_FALSE(manager.HasMessageNotifier());
  EXPECT_EQ(manager.RunScriptFile("Content\\late.lua", true), E_FAIL);
  EXPECT_EQ(rec.log.Count("window.messageBox  Content\\late.lua\xb2\xbb\xb4\xe6\xd4\xda"), 0);
}

}  // namespace
}  // namespace VL3D::Game::Testing
