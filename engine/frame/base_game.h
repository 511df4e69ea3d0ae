// The application frame: one game object per process that owns the fourteen
// threads (0 the game thread, 1-13 the workers), their message queues, the
// frame timing and the wiring to the engine's subsystems.
//
// Life of a game, on the main thread: construct, wire Subsystems() and the
// logic object, Startup, StartThreads, pump the main window until it closes,
// StopGameThread. The game thread starts the subsystems, runs frames until its
// stop flag is set, stops and joins the workers and then tears the subsystems
// down. Every thread is joined on every path, failures included.
//
// The game thread calls the derived game's virtual operations, so a derived
// game calls StopGameThread in its own destructor; the base destructor does
// it too, only as a last resort.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/ptr_array.h"
#include "engine/frame/folders.h"
#include "engine/frame/frame_timing.h"
#include "engine/frame/game_subsystems.h"
#include "engine/frame/loader_job.h"
#include "engine/frame/thread_messages.h"
#include "engine/object/game_logic.h"
#include "platform/clock/clock.h"
#include "platform/core/result.h"
#include "platform/thread/message_queue.h"

namespace VL3D::Game {

class CVLBaseGame {
 public:
  // Workers get this long, together, to end once told to stop.
  static constexpr int kWorkerStopWaitMs = 5000;

  explicit CVLBaseGame(platform::Clock& clock = platform::SystemClock());
  CVLBaseGame(const CVLBaseGame&) = delete;
  CVLBaseGame& operator=(const CVLBaseGame&) = delete;
  virtual ~CVLBaseGame();

  // The one game object of the process (the last one constructed).
  static CVLBaseGame* Instance();

  // Wired before Startup; read by every thread afterwards.
  GameSubsystems& Subsystems() { return subsystems_; }
  void SetLogic(CVLGameLogic* logic) { logic_ = logic; }
  CVLGameLogic* Logic() const { return logic_; }

  // --- Main thread ---
  // Keeps the class name (at most 31 units) and title (at most 63), calls
  // InitData, creates the window, takes currentDirectory (UTF-8; the process's
  // own when null) as the root folder, keeps the arguments (argv[0] first) as
  // ANSI strings and hands the root to the packages. E_FAIL when the window
  // cannot be made or the root folder does not fit.
  HRESULT Startup(const char16_t* className, const char16_t* title, int argc, const char* const* argv,
                  const char* currentDirectory = nullptr);
  // Creates the fourteen threads held at a start gate, then lets 1 to 13 go
  // and 0 last. E_FAIL when a thread cannot be made: those already made are
  // released through the gate and joined.
  HRESULT StartThreads();
  // Sets the game thread's stop flag and waits for it (and so for every
  // worker). On the game thread itself it only sets the flag.
  void StopGameThread();
  // The stop's deadline (any thread but the game thread). The stop flag is
  // seen between frames, so a game thread held inside one frame by native
  // work (a script's string search that never ends) never sees it. Waits at
  // most ms for the game thread to be outside its start-up and frames (not
  // started, shutting down or ended); false when it is still in there.
  bool WaitOutOfFrames(int ms);
  // The run's temporary folder goes now, for a process about to end
  // without the game thread's shut-down.
  void RemoveTempFolder() { tempFolder_.Remove(); }

  // --- Posting jobs (any thread) ---
  // group non-zero: threads 7 and 8 (the client's own requests), else 9 and 10.
  HRESULT PostHttpJob(void* record, int group);
  // message WMU_LOADER_JOB_FIRST..LAST to the least loaded of threads 3 to 6.
  HRESULT PostLoaderJob(uint32_t message, LoaderJobData* data, ILoaderJobTarget* target);
  HRESULT PostImageJob(void* record);
  HRESULT PostBrowserDraw(uintptr_t drawArgument);
  // WMU_GAME_JOB to thread 13 with wParam 0 (first body) or 1 (second body).
  virtual HRESULT PostGameJob(void* argument);
  virtual HRESULT PostGameJobAlt(void* argument);
  // A thread message to thread `index`; false when refused (bad index, stopped).
  bool PostThreadMessage(int index, uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool PostMainWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // --- Virtual operations ---
  virtual void OnLostDevice();
  virtual void OnResetDevice();
  virtual void SetRenderStates() {}
  // User data of the game ("vr" textures and pages); the base has none.
  virtual HRESULT GetUserData(const char* kind, const char* key, std::string* data);
  // url "vr|<key>": shows the user data of key ('k' or 'm' data) in the web
  // render and requests a frame. 1 when it was taken (pageUrl, when given,
  // is then the page opened), else 0.
  virtual int OpenUserDataUrl(const char* url, intptr_t argument, std::string* pageUrl = nullptr);
  // The game thread's handler of drained messages.
  virtual void HandleThreadMessage(const platform::ThreadMessage& message);

  // --- Window size (main thread or game thread) ---
  void SetWindowSize(int32_t width, int32_t height);
  // The bookkeeping of SetWindowSize without moving the window.
  void RecordWindowSize(int32_t width, int32_t height);
  void GetMinWindowSize(int32_t& width, int32_t& height) const;

  // --- State ---
  // The program folder in the system's own form with a trailing separator;
  // engine paths below it are GBK.
  const char* RootFolder() const { return rootFolder_; }
  // The command-line arguments as heap ANSI strings, program path first.
  const PtrArray& Arguments() const { return arguments_; }
  const char16_t* ClassName() const { return className_; }
  const char16_t* Title() const { return title_; }
  uint32_t WindowStyle() const { return windowStyle_; }
  uint32_t WindowExStyle() const { return windowExStyle_; }
  // The run's temporary folder (made on first request; empty on failure).
  std::string GetTempFolder() { return tempFolder_.Get(); }

  float FrameTime() const { return timing_.frameTime; }
  float TotalTime() const { return timing_.totalTime; }
  float Fps() const { return timing_.fps; }
  float FixedStep() const { return fixedStep_; }
  bool IsRunning() const { return running_.load(std::memory_order_acquire) != 0; }
  bool IsMinimised() const { return minimised_.load(std::memory_order_acquire) != 0; }
  bool IsMaximised() const { return maximised_.load(std::memory_order_acquire) != 0; }
  bool IsActive() const { return active_.load(std::memory_order_acquire) != 0; }
  void SetMinimised(bool on) { minimised_.store(on ? 1 : 0, std::memory_order_release); }
  void SetMaximised(bool on) { maximised_.store(on ? 1 : 0, std::memory_order_release); }
  // Taskbar flashing is asked for only while the window is inactive (game thread).
  void RequestFlash();
  // Stops the flashing at once (game thread).
  void StopFlash() {
    flash_ = 0;
    flashTimer_ = 0.0f;
  }
  bool IsFlashing() const { return flash_ != 0; }
  void SetPhysicsEnabled(bool on) { physicsEnabled_ = on ? 1 : 0; }

  bool StopRequested(int index) const;
  const std::atomic<int32_t>& StopFlag(int index) const { return stopFlags_[index]; }
  int32_t PendingJobs(int index) const { return pending_[index].load(std::memory_order_acquire); }
  std::thread::id ThreadId(int index) const { return threadIds_[index]; }
  platform::MessageQueue& ThreadQueue(int index) { return queues_[index]; }

 protected:
  // The game's job bodies, run on thread 13.
  virtual void GameJobBody(void* argument) {}
  virtual void GameJobBodyAlt(void* argument) {}
  // Main thread, before the window is made; the result is not looked at.
  virtual HRESULT InitData() { return S_OK; }
  // Game thread: before the device, before the first frame, after OnInit's
  // partner OnExit (the very end).
  virtual void OnPreDevice() {}
  virtual void OnPreStart() {}
  virtual void OnShutdown() {}
  virtual void Update(float frameTime) {}
  // Draws the frame; the base has nothing to draw and rests 50 ms.
  virtual void Render(float frameTime);
  // Loads what the game needs; a negative result ends the game thread.
  virtual HRESULT OnInit() { return S_OK; }
  virtual void OnExit() {}
  // Start-up errors (GBK): a message box over the window, or standard error.
  virtual void ReportError(const char* text, const char* title);
  // Makes one thread; false when the system refuses.
  virtual bool CreateThread(std::function<void()> body, std::thread& thread);

  // The game thread's work, reachable for tests that drive frames themselves.
  void BeginFrameTiming();
  void RunFrame();
  platform::Clock& Clock() { return clock_; }
  const FrameTiming& Timing() const { return timing_; }

 private:
  enum class Gate { kHeld, kOpen, kAborted };
  // Start-up steps that were taken, so a failure undoes exactly those.
  struct Started {
    bool input = false, ui = false, audio = false, physics = false, logic = false, init = false;
  };

  void ThreadMain(int index);
  bool WaitAtGate(int index);
  void OpenGates(Gate state);
  void MarkWorkerEnded();

  void GameThreadMain();
  void SetInFrames(bool in);
  bool StartEngine(Started& started);
  void ShutDownEngine(const Started& started, bool orderly);
  void RenderStep(float frameTime);
  void FlashStep(float frameTime);
  void DrainGameQueue();

  void LoaderThreadMain(int index);
  using RecordRunner = HttpJobRunner;  // the same type as ImageJobRunner
  void RecordThreadMain(int index, uint32_t job, RecordRunner runner);
  void WebRenderThreadMain(int index);
  void JobThreadMain(int index);
  bool StopWorkers();
  void JoinWorkers();
  [[noreturn]] void EndWithStuckWorkers(bool orderly);
  void FreeUndeliveredJobs(int index);

  HRESULT PostToLeastLoaded(int first, int last, uint32_t message, uintptr_t wParam, intptr_t lParam);
  HRESULT PostCounted(int index, uint32_t message, uintptr_t wParam, intptr_t lParam);

  platform::Clock& clock_;
  GameSubsystems subsystems_;
  CVLGameLogic* logic_ = nullptr;

  uint32_t windowStyle_ = 0x00CF0008;
  uint32_t windowExStyle_ = 0;
  char16_t className_[32] = {};
  char16_t title_[64] = {};
  char rootFolder_[kRootFolderSize] = {};
  PtrArray arguments_;
  TempFolder tempFolder_;

  platform::MessageQueue queues_[kThreadCount];
  std::thread threads_[kThreadCount];
  std::thread::id threadIds_[kThreadCount];
  std::atomic<int32_t> stopFlags_[kThreadCount] = {};
  std::atomic<int32_t> pending_[kThreadCount] = {};

  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  Gate workersGate_ = Gate::kHeld;
  Gate gameGate_ = Gate::kHeld;
  int workersEnded_ = 0;
  bool threadsStarted_ = false;

  FrameTiming timing_;
  float fixedStep_ = 1.0f / 60.0f;
  int32_t fixedStepEnabled_ = 0;
  std::atomic<int32_t> running_{0};
  // The game thread between the start of its start-up and the start of its
  // shut-down; guarded by gateMutex_, told through gateChanged_.
  bool inFrames_ = false;
  std::atomic<int32_t> minimised_{0};
  std::atomic<int32_t> maximised_{0};
  std::atomic<int32_t> active_{1};
  int32_t flash_ = 0;
  float flashTimer_ = 0.0f;
  int32_t physicsEnabled_ = 0;
};

}  // namespace VL3D::Game
