// The component jobs on the job thread of a running game: requests through
// the logic object, status words and ends raised as script events on the
// game thread, the busy list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/component/component_service.h"
#include "client/component/component_status.h"
#include "client/logic/logic.h"
#include "client/logic/logic_environment.h"
#include "platform/clock/clock.h"
#include "tests/client/component/component_fixture.h"
#include "tests/support/recording_events.h"

namespace orv_test {
namespace {

using namespace VL3D::Game;

// The two versions differ only in main.lua, so the second job is an update that fetches one
// member.
const MemberSet kFirst = {{"7.vuc", "#name:demo\r\n#appid:7\r\n"}, {"main.lua", "print(1)"}};
const MemberSet kSecond = {{"7.vuc", "#name:demo\r\n#appid:7\r\n"}, {"main.lua", "print(2)"}};

// A headless game wired as the client wires its component work.
class ComponentGame : public CVLBaseGame {
 public:
  // The service is configured with the program folder and the host before any thread starts, since
  // the job bodies use both.
  ComponentGame(platform::Clock& clock, const std::string& folder, const std::string& host)
      : CVLBaseGame(clock), service(*this, clock) {
    service.Configure(folder, host);
  }
  // Stopping the game thread in the destructor body means no frame or job is running when members
  // such as service and the task list are destroyed afterwards.
  ~ComponentGame() override { StopGameThread(); }

  // Runs a task in the game thread's next frame.
  void OnGameThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  ComponentService service;
  // Must be set before any job message arrives, because HandleThreadMessage dereferences it.
  CRVLogic* logic = nullptr;
  // Counts the job-done messages the service claimed; it is atomic because the test thread polls
  // it while the game thread increments it.
  std::atomic<int> ended{0};

 protected:
  // Download jobs run on the main job body and update jobs on the alternate one.
  void GameJobBody(void* argument) override { service.RunDownload(argument); }
  void GameJobBodyAlt(void* argument) override { service.RunUpdate(argument); }
  void HandleThreadMessage(const platform::ThreadMessage& message) override {
    CVLBaseGame::HandleThreadMessage(message);
    // The base class handles the message first, and only a done message that the service claims
    // counts as an end.
    if (service.HandleThreadMessage(message, *logic) && message.message == WMU_GAME_JOB_DONE) ++ended;
  }
  void Update(float) override {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Swapping the queue out and running the tasks after the lock is released lets a task call
      // OnGameThread without locking the non-recursive mutex a second time.
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }
  // The 1 ms sleep paces the headless frames so the game thread does not spin.
  void Render(float) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

// What the logic object needs; component requests go to the game.
class Environment : public ILogicEnvironment {
 public:
  explicit Environment(ComponentGame& game) : game_(game) {}
  void ShowMessage(const char*, const char*) override {}
  void CloseClient() override {}
  void SetStartUpdaterAtExit() override {}
  HRESULT HttpGet(const std::string&, bool, const VL3D::Game::DownloadBounds&, std::string&, int32_t&,
                  platform::http::TransferStop&) override {
    return E_FAIL;
  }
  std::string RootFolder() const override { return "/nonexistent/"; }
  // The logic's requests go straight to the service, and the HRESULT becomes the bool the logic
  // expects.
  bool RequestComponentDownload(uint32_t id) override { return Succeeded(game_.service.RequestDownload(id)); }
  bool RequestComponentUpdate(uint32_t id) override { return Succeeded(game_.service.RequestUpdate(id)); }
  // Records each package the logic unmounts; the tests expect one unmount per job that actually
  // runs.
  void UnmountPackage(const std::string& name) override { unmounted.push_back(name); }
  std::vector<std::string> unmounted;

 private:
  ComponentGame& game_;
};

template <class Pred>
bool WaitFor(Pred pred) {
  // Polls for up to 10000 sleeps of 1 ms each, then returns the condition's final value, so a
  // timeout shows up as false.
  for (int i = 0; i < 10000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

class ComponentServiceTest : public ComponentFixture {};

TEST_F(ComponentServiceTest, InstallThenUpdateOnTheJobThreadRaisesEveryWordAndTheEnd) {
  Publish(kFirst);
  platform::FakeClock clock;
  ComponentGame game(clock, program, server->HostPort());
  Environment environment(game);
  RecordingEvents events;
  CRVLogic logic(events, environment, clock);
  game.logic = &logic;

  ASSERT_EQ(game.StartThreads(), S_OK);
  bool busyWhileRunning = false;
  // Everything runs in one frame on the game thread: the events raised by Start are cleared, and
  // the update asked for while the download is busy must be ignored.
  game.OnGameThread([&] {
    logic.Start();
    events.raised.clear();
    logic.RequestComponentDownload(7);
    busyWhileRunning = logic.ComponentBusy(7);
    logic.RequestComponentUpdate(7);  // busy: ignored
  });
  ASSERT_TRUE(WaitFor([&] { return game.ended == 1; }));
  // The second version is published only after the first job has ended, so the update sees a list
  // that differs from the installed one.
  Publish(kSecond);
  game.OnGameThread([&] { logic.RequestComponentUpdate(7); });
  ASSERT_TRUE(WaitFor([&] { return game.ended == 2; }));
  game.StopGameThread();

  EXPECT_TRUE(events.created.count("OnAppUpdateMsg"));
  EXPECT_TRUE(events.created.count("OnAppUpdateEnd"));
  EXPECT_TRUE(busyWhileRunning);
  EXPECT_FALSE(logic.ComponentBusy(7));
  // There are two unmounts, one for the download and one for the later update, which shows that
  // the ignored request unmounted nothing.
  EXPECT_EQ(environment.unmounted, (std::vector<std::string>{"com\\7.vlp", "com\\7.vlp"}));
  EXPECT_EQ(
      EventLines(events),
      (std::vector<std::string>{
          "OnAppUpdateMsg u:7 s:download_start", "OnAppUpdateMsg u:7 s:download_ok", "OnAppUpdateEnd u:7",
          "OnAppUpdateMsg u:7 s:update_start", "OnAppUpdateMsg u:7 s:update_checking",
          "OnAppUpdateMsg u:7 s:update_downloading", "OnAppUpdateMsg u:7 s:update_merging",
          "OnAppUpdateMsg u:7 s:update_ok", "OnAppUpdateEnd u:7"}));
  EXPECT_TRUE(PackageHolds(kSecond));
  EXPECT_EQ(orv::test::ReadAll(ProgramPath("com/7.cfg")), orv::test::ReadAll(ServedPath("com/7.cfg")));
}

TEST_F(ComponentServiceTest, GameThreadTakesOnlyItsOwnWords) {
  platform::FakeClock clock;
  ComponentGame game(clock, program, server->HostPort());
  Environment environment(game);
  // The end's handler loads the component at once.
  struct LoadingAtTheEnd : RecordingEvents {
    CRVLogic* logic = nullptr;
    // E_FAIL stays in place if the handler never ran, so S_OK below proves it ran and the load
    // succeeded.
    HRESULT loadResult = E_FAIL;  // until the handler ran
    void RaiseEventV(const char* name, const char* format, va_list args) override {
      if (std::string(name) == "OnAppUpdateEnd") loadResult = logic->LoadComponent(9);
      RecordingEvents::RaiseEventV(name, format, args);
    }
  } events;
  CRVLogic logic(events, environment, clock);
  events.logic = &logic;
  // With no threads started, the job stays queued, yet the component counts as busy from the
  // moment it is requested.
  logic.RequestComponentDownload(9);  // threads not started: the job stays queued
  ASSERT_TRUE(logic.ComponentBusy(9));

  // The same message number with a value that is no status word is not ours.
  static const char kForeign[] = "download_ok";
  EXPECT_FALSE(
      game.service.HandleThreadMessage({WMU_GAME_JOB, 9, reinterpret_cast<intptr_t>(kForeign)}, logic));
  EXPECT_TRUE(events.raised.empty());
  EXPECT_FALSE(game.service.HandleThreadMessage({WMU_BROWSER_FRAME_READY, 0, 9}, logic));

  EXPECT_TRUE(game.service.HandleThreadMessage(
      {WMU_GAME_JOB, 9, reinterpret_cast<intptr_t>(ComponentStatus::kUpdateOk)}, logic));
  // The done message raises the end event and makes the component free again.
  EXPECT_TRUE(game.service.HandleThreadMessage({WMU_GAME_JOB_DONE, 0, 9}, logic));
  EXPECT_EQ(EventLines(events),
            (std::vector<std::string>{"OnAppUpdateMsg u:9 s:update_ok", "OnAppUpdateEnd u:9"}));
  EXPECT_FALSE(logic.ComponentBusy(9));
  EXPECT_EQ(events.loadResult, S_OK);
  // Handling the messages leaves the queued job untouched; it is still pending on the job thread.
  EXPECT_EQ(game.PendingJobs(kJobThread), 1);
}

TEST_F(ComponentServiceTest, RequestAfterShutDownLeavesTheComponentFree) {
  platform::FakeClock clock;
  ComponentGame game(clock, program, server->HostPort());
  Environment environment(game);
  RecordingEvents events;
  CRVLogic logic(events, environment, clock);
  game.logic = &logic;
  ASSERT_EQ(game.StartThreads(), S_OK);
  // Once the game thread has stopped, requests cannot be queued: neither component is marked busy,
  // nothing is unmounted and no job is left pending.
  game.StopGameThread();  // the job thread's queue is closed now

  logic.RequestComponentDownload(7);
  logic.RequestComponentUpdate(8);
  EXPECT_FALSE(logic.ComponentBusy(7));
  EXPECT_FALSE(logic.ComponentBusy(8));
  EXPECT_TRUE(environment.unmounted.empty()) << "no job will replace the package";
  EXPECT_EQ(game.PendingJobs(kJobThread), 0);
}

}  // namespace
}  // namespace orv_test
