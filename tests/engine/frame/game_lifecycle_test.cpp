/*
 * Runs a TestGame through start-up, the threaded frame loop and shutdown, using recording
 * subsystems and a fake clock, and checks the order of calls in the shared CallLog. Blocking
 * versions of the HTTP runner, the game job and loader jobs keep workers busy, so the tests can
 * show that StopGameThread ends every thread through its stop flag before any subsystem is torn
 * down. Other cases make start-up fail at the device, the game's init, the web render buffer,
 * thread creation, window creation and an over-long root folder. A death test shows that a worker
 * ignoring the stop ends the process after a bounded wait, with the shutdown hook run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "platform/clock/clock.h"
#include "recording_subsystems.h"
#include "test_game.h"

namespace VL3D::Game::Testing {
namespace {

// An HTTP runner that blocks until its worker is told to stop, as a transfer
// on a dead connection would.
CallLog* g_httpLog = nullptr;
// Set once the HTTP worker is inside the job, so the test stops the game only after the worker is
// blocked.
std::atomic<bool> g_httpStarted{false};
// The record pointer is never read; the job polls its stop flag every millisecond and logs begin
// and cancelled, so the log shows it left through the flag.
void BlockingHttpJob(void* record, const std::atomic<int32_t>& stop) {
  g_httpStarted = true;
  g_httpLog->Add("http.begin");
  while (stop.load(std::memory_order_acquire) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_httpLog->Add("http.cancelled");
}

// Counts live instances so the test can prove that the data of a dropped loader job is deleted.
struct CountedJob : LoaderJobData {
  static inline std::atomic<int> alive{0};
  CountedJob() { ++alive; }
  ~CountedJob() override { --alive; }
};

// Every job blocks until the loader threads are told to stop.
struct BlockingLoader : ILoaderJobTarget {
  explicit BlockingLoader(CVLBaseGame& game) : game(game) {}
  // Every run waits on the first model loader thread's stop flag, which is set only at shutdown,
  // so each run keeps its loader thread busy until then.
  void RunLoaderJob(LoaderJobData*) override {
    runs.fetch_add(1);
    while (!game.StopRequested(kFirstModelLoaderThread))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  CVLBaseGame& game;
  std::atomic<int> runs{0};
};

// Keeps the calls that appear in wanted, in log order and with repeats, so a result equal to
// wanted means each of those calls happened once and in that order, whatever else ran between
// them.
std::vector<std::string> Subsequence(const std::vector<std::string>& calls,
                                     const std::vector<std::string>& wanted) {
  std::vector<std::string> found;
  for (const std::string& c : calls) {
    for (const std::string& w : wanted) {
      if (c == w) found.push_back(c);
    }
  }
  return found;
}

TEST(GameLifecycleTest, StartsRunsFramesAndShutsDownInOrderWithBusyWorkers) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  // The HTTP job is a plain function pointer and cannot capture, so it reaches the log through
  // this global.
  g_httpLog = &rec.log;
  g_httpStarted = false;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.Subsystems().runHttpJob = &BlockingHttpJob;
  // Physics is switched on so that physics.start and physics.stop appear in the start-up and
  // shutdown orders.
  game.SetPhysicsEnabled(true);
  struct Logic : CVLGameLogic {
    explicit Logic(CallLog& log) : log(log) {}
    void Start() override { log.Add("logic.start"); }
    void Stop() override { log.Add("logic.stop"); }
    void NetworkStep(float) override {
      // NetworkStep runs every frame; exchange logs only the first call, which marks where the
      // first frame begins.
      if (!logged.exchange(true)) log.Add("logic.network");
    }
    CallLog& log;
    std::atomic<bool> logged{false};
  } recordingLogic(rec.log);
  game.SetLogic(&recordingLogic);

  std::string tempFile;
  // A file is left in the temporary folder during init, to check after shutdown that the folder
  // went with its contents.
  game.onInit = [&] {
    const std::string folder = game.GetTempFolder();
    ASSERT_FALSE(folder.empty());
    tempFile = folder + "download.part";
    std::ofstream(tempFile) << "partial";
  };
  std::atomic<bool> jobParked{false};
  game.jobBody = [&](void*) {
    jobParked = true;
    while (!game.StopRequested(kJobThread)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rec.log.Add("job.cancelled");
  };

  const char* argv[] = {"/opt/orvine/Orvine", "", "acc", "\xe5\xbc\xa0\xe4\xb8\x89"};  // 张三
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 4, argv, "/opt/orvine"), S_OK);
  EXPECT_STREQ(game.RootFolder(), "/opt/orvine\\");
  // The empty second argument is dropped, leaving three, and the last comes back as different
  // bytes from those passed in.
  ASSERT_EQ(game.Arguments().count, 3);
  EXPECT_STREQ(game.Arguments().At<char>(2), "\xd5\xc5\xc8\xfd");

  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return game.frames >= 5; }));
  // BlockingHttpJob never reads the record, so any pointer will do.
  ASSERT_EQ(game.PostHttpJob(reinterpret_cast<void*>(0x1234), 0), S_OK);
  ASSERT_EQ(game.PostGameJob(nullptr), S_OK);
  BlockingLoader loader(game);
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(game.PostLoaderJob(WMU_LOADER_JOB_FIRST, new CountedJob, &loader), S_OK);
  // The wait ensures the HTTP worker, the game job and four loader runs are all blocked before the
  // stop, so shutdown has to cancel each of them.
  ASSERT_TRUE(WaitFor([&] { return g_httpStarted && jobParked && loader.runs == 4; }));
  EXPECT_TRUE(game.IsRunning());

  game.StopGameThread();

  // StopGameThread returns only after every one of the kThreadCount threads has ended.
  EXPECT_EQ(game.threadsEnded, kThreadCount);
  EXPECT_FALSE(game.IsRunning());
  EXPECT_FALSE(std::filesystem::exists(tempFile));
  EXPECT_EQ(loader.runs, 4);        // the fifth, queued behind a busy thread 3, was dropped...
  EXPECT_EQ(CountedJob::alive, 0);  // ...and its data freed

  const std::vector<std::string> calls = rec.log.Calls();
  const std::vector<std::string> startUp = {"window.create",     "packages.root /opt/orvine\\",
                                            "game.preDevice",    "device.create",
                                            "input.start",       "device.sprite",
                                            "ui.init",           "audio.start",
                                            "device.hideCursor", "game.preStart",
                                            "physics.start",     "logic.start",
                                            "game.init",         "web.prepare"};
  EXPECT_EQ(Subsequence(calls, startUp), startUp);
  // The web render is prepared before the first network step of the frame loop.
  EXPECT_LT(rec.log.IndexOf("web.prepare"), rec.log.IndexOf("logic.network"));

  // One frame, in order.
  const std::vector<std::string> frame = {"logic.network",     "resources.tick", "web.due",
                                          "ui.tick",           "audio.poll",     "input.mouse on",
                                          "input.keyboard on", "game.update",    "input.readKeyboard",
                                          "input.readMouse",   "game.render"};
  const int first = rec.log.IndexOf("logic.network");
  ASSERT_GE(first, 0);
  std::vector<std::string> firstFrame;
  // Starting at the first network step, keeps calls from the frame list until as many have been
  // gathered as the list holds, so the result must be exactly one frame in order.
  for (size_t i = first; i < calls.size() && firstFrame.size() < frame.size(); ++i) {
    if (std::find(frame.begin(), frame.end(), calls[i]) != frame.end()) firstFrame.push_back(calls[i]);
  }
  EXPECT_EQ(firstFrame, frame);

  // Workers end (the blocked ones through their stop flags) before anything is torn down.
  const std::vector<std::string> shutDown = {"logic.stop",        "input.stop",        "audio.stop",
                                             "ui.shutdown",       "resources.release", "game.exit",
                                             "packages.closeAll", "physics.stop",      "game.shutdown"};
  EXPECT_EQ(Subsequence(calls, shutDown), shutDown);
  for (const char* worker : {"http.cancelled", "job.cancelled", "web.quit"}) {
    ASSERT_TRUE(rec.log.Has(worker)) << worker;
    EXPECT_LT(rec.log.IndexOf(worker), rec.log.IndexOf("logic.stop")) << worker;
  }
  EXPECT_TRUE(rec.log.Has("web.hostWindow"));
  // The browser-ready message is posted to the window with a zero parameter.
  EXPECT_TRUE(rec.log.Has("window.post " + std::to_string(WMU_BROWSER_READY) + " 0"));
  EXPECT_EQ(game.PostHttpJob(reinterpret_cast<void*>(0x1234), 1), E_FAIL);  // stopped workers take nothing
}

TEST(GameLifecycleTest, AStopAskedOnTheGameThreadEndsTheLoopAfterThatFrame) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.onUpdate = [&](float) {
    // Called from inside the update, StopGameThread only asks the loop to end, so the third frame
    // finishes and no fourth one runs.
    if (game.frames == 3) game.StopGameThread();
  };
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  // The test waits for the loop's own shutdown before its second StopGameThread call, which then
  // joins the threads.
  ASSERT_TRUE(WaitFor([&] { return rec.log.Has("game.shutdown"); }));
  game.StopGameThread();
  EXPECT_EQ(game.frames, 3);
  EXPECT_EQ(game.threadsEnded, kThreadCount);
}

struct FailureCase {
  const char* name;
  HRESULT deviceResult;
  HRESULT initResult;
  HRESULT webResult;
  std::string message;
  std::vector<std::string> undone;  // torn down although start-up failed
};

TEST(GameLifecycleTest, StartUpFailureReportsAndStillJoinsEveryThread) {
  const std::string title = Texts::kError;
  // The later the failing stage, the more subsystems appear in undone; the device message ends
  // with the failing HRESULT written as eight hex digits.
  const FailureCase cases[] = {
      {"device",
       E_OUTOFMEMORY,
       S_OK,
       S_OK,
       title + " \xb4\xb4\xbd\xa8\xcd\xbc\xd0\xce\xc9\xe8\xb1\xb8\xca\xa7\xb0\xdc("
               "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba"
               "8007000e).",
       {"resources.release", "packages.closeAll"}},
      {"init",
       S_OK,
       E_FAIL,
       S_OK,
       title + " " + Texts::kLoadDataFailed,
       {"logic.stop", "input.stop", "audio.stop", "ui.shutdown", "resources.release", "packages.closeAll"}},
      {"web buffer",
       S_OK,
       S_OK,
       E_FAIL,
       title + " " + Texts::kWebRenderBufferFailed,
       {"logic.stop", "ui.shutdown", "game.exit", "packages.closeAll"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeClock clock;
    RecordingSubsystems rec;
    TestGame game(clock, rec.log);
    game.Subsystems() = rec.All();
    struct Logic : CVLGameLogic {
      explicit Logic(CallLog& log) : log(log) {}
      void Stop() override { log.Add("logic.stop"); }
      CallLog& log;
    } recordingLogic(rec.log);
    game.SetLogic(&recordingLogic);
    rec.device.createResult = c.deviceResult;
    rec.webRender.prepareResult = c.webResult;
    game.initResult = c.initResult;
    // Startup itself succeeds; each failure happens on the game thread after StartThreads and is
    // reported through a message box.
    ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
    ASSERT_EQ(game.StartThreads(), S_OK);
    // packages.closeAll is in every case's undone list, so seeing it means the failed start-up has
    // finished cleaning up.
    ASSERT_TRUE(WaitFor([&] { return rec.log.Has("packages.closeAll"); }));
    game.StopGameThread();

    EXPECT_EQ(game.threadsEnded, kThreadCount);
    // No frame runs after a failed start-up, and game.shutdown, reached only after a normal loop,
    // is never logged.
    EXPECT_EQ(game.frames, 0);
    EXPECT_TRUE(rec.log.Has("window.messageBox " + c.message));
    const std::vector<std::string> calls = rec.log.Calls();
    EXPECT_EQ(Subsequence(calls, c.undone), c.undone);
    EXPECT_FALSE(rec.log.Has("game.shutdown"));
  }
}

TEST(GameLifecycleTest, AThreadThatCannotBeMadeReleasesAndJoinsTheOthers) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  // With thread creation set to fail at 9, StartThreads returns E_FAIL after ending the 9 threads
  // it had, and the game thread's start-up never reaches device set-up or the web host window.
  game.failThreadAt = 9;
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), S_OK);
  EXPECT_EQ(game.StartThreads(), E_FAIL);
  EXPECT_EQ(game.threadsEnded, 9);
  EXPECT_FALSE(rec.log.Has("game.preDevice"));
  EXPECT_FALSE(rec.log.Has("web.hostWindow"));
}

TEST(GameLifecycleTest, AWindowThatCannotBeMadeOrARootThatDoesNotFitFailsStartup) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  {
    TestGame game(clock, rec.log);
    game.Subsystems() = rec.All();
    // The window fails to be created on the first game; the second game then fails on the root
    // folder alone.
    rec.window.createResult = E_FAIL;
    EXPECT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, "/opt/orvine"), E_FAIL);
  }
  TestGame game(clock, rec.log);
  const std::string deep = "/" + std::string(258, 'd');  // 259 characters: no room for the backslash
  EXPECT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, deep.c_str()), E_FAIL);
  // A root that does not fit leaves RootFolder empty rather than cut short.
  EXPECT_STREQ(game.RootFolder(), "");
}

// A job deaf to the stop: the game waits out the bound, runs the shutdown
// hook and ends the process rather than joining the worker for ever.
TEST(GameLifecycleDeathTest, AStuckWorkerEndsTheProcessAfterTheBoundWithTheHookRun) {
  // The threadsafe style runs the child as a fresh process, which the worker threads started
  // inside the death test need.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto started = std::chrono::steady_clock::now();
  // A correct run ends inside StopGameThread with exit code 0 and the two messages on stderr; the
  // _Exit codes 3, 4 and 5 each mark a different step that went wrong.
  EXPECT_EXIT(
      {
        platform::FakeClock clock;
        RecordingSubsystems rec;
        TestGame game(clock, rec.log);
        game.Subsystems() = rec.All();
        std::atomic<bool> parked{false};
        game.jobBody = [&](void*) {
          parked = true;
          // The job sleeps through its stop flag, so only the bounded wait can end the run.
          std::this_thread::sleep_for(std::chrono::seconds(30));
        };
        game.onShutdown = [] { std::fprintf(stderr, "shutdown hook ran\n"); };
        if (game.StartThreads() != S_OK || game.PostGameJob(nullptr) != S_OK) std::_Exit(3);
        if (!WaitFor([&] { return parked.load(); })) std::_Exit(4);
        game.StopGameThread();
        std::_Exit(5);  // joined the worker after all
      },
      testing::ExitedWithCode(0),
      "workers still busy 5000 ms after the stop; ending the process\n.*shutdown hook ran");
  // The wait is bounded; the limit here only tells it from the job's 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace VL3D::Game::Testing
