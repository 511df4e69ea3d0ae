// Thread 0: engine start-up, the frame loop and the shut-down.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/texts.h"
#include "engine/frame/base_game.h"

namespace VL3D::Game {
namespace {

// Active windows with an immediate presentation interval cap at 50 frames a second.
constexpr double kMinFrameSeconds = 0.02;
constexpr int kMinimisedSleepMs = 30;
constexpr int kInactiveSleepMs = 15;
constexpr float kFlashPeriodSeconds = 0.5f;

}  // namespace

void CVLBaseGame::GameThreadMain() {
  SetInFrames(true);
  Started started;
  const bool ready = StartEngine(started);
  if (ready) {
    while (!StopRequested(kGameThread)) RunFrame();
  }
  SetInFrames(false);
  ShutDownEngine(started, ready);
}

void CVLBaseGame::SetInFrames(bool in) {
  {
    std::lock_guard lock(gateMutex_);
    inFrames_ = in;
  }
  gateChanged_.notify_all();
}

bool CVLBaseGame::WaitOutOfFrames(int ms) {
  std::unique_lock lock(gateMutex_);
  return gateChanged_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !inFrames_; });
}

// Start-up in order; false (after the report) when a step that the game cannot
// run without fails. `started` records what must be undone.
bool CVLBaseGame::StartEngine(Started& started) {
  OnPreDevice();
  if (subsystems_.device != nullptr) {
    const HRESULT hr = subsystems_.device->CreateDevice(*this);
    if (Failed(hr)) {
      char text[128];
      std::snprintf(text, sizeof text, Texts::kDeviceCreateFailedFormat, static_cast<unsigned>(hr));
      ReportError(text, Texts::kError);
      return false;
    }
  }
  if (subsystems_.input != nullptr) started.input = Succeeded(subsystems_.input->Start(*this));
  if (subsystems_.device != nullptr) subsystems_.device->CreateSprite();
  if (subsystems_.ui != nullptr) started.ui = Succeeded(subsystems_.ui->Init(*this));
  if (subsystems_.audio != nullptr) started.audio = Succeeded(subsystems_.audio->Start());
  if (subsystems_.device != nullptr) subsystems_.device->HideCursor();
  OnPreStart();

  BeginFrameTiming();
  running_.store(1, std::memory_order_release);
  if (physicsEnabled_ != 0 && subsystems_.physics != nullptr) {
    started.physics = Succeeded(subsystems_.physics->Start());
  }
  if (logic_ != nullptr) {
    logic_->Start();
    started.logic = true;
  }
  if (Failed(OnInit())) {
    ReportError(Texts::kLoadDataFailed, Texts::kError);
    return false;
  }
  started.init = true;
  if (subsystems_.webRender != nullptr && Failed(subsystems_.webRender->PrepareBuffer())) {
    ReportError(Texts::kWebRenderBufferFailed, Texts::kError);
    return false;
  }
  return true;
}

// The workers are stopped and joined first: what they work on (HTTP records of
// the UI and the logic, resources, packages, the temporary folder) is torn
// down after them. The rest follows in order, undoing only what started.
void CVLBaseGame::ShutDownEngine(const Started& started, bool orderly) {
  running_.store(0, std::memory_order_release);
  if (!StopWorkers()) EndWithStuckWorkers(orderly);
  if (started.logic) logic_->Stop();
  if (started.input) subsystems_.input->Stop();
  if (started.audio) subsystems_.audio->Stop();
  if (started.ui) subsystems_.ui->Shutdown();
  if (subsystems_.resources != nullptr) subsystems_.resources->Release();
  if (started.init) OnExit();
  tempFolder_.Remove();
  if (subsystems_.packages != nullptr) subsystems_.packages->CloseAll();
  if (started.physics) subsystems_.physics->Stop();
  if (orderly) OnShutdown();
  if (subsystems_.device != nullptr) subsystems_.device->ReleaseDevice();
  // Messages that arrive from now on have no one to handle them.
  queues_[kGameThread].Close();
  platform::ThreadMessage late;
  while (queues_[kGameThread].Peek(late, true)) {
  }
}

// A worker ignored its stop for the whole wait. Everything it could touch in
// memory stays as it is; the run's temporary folder goes (a worker writing
// there only sees its write fail), the shutdown hook still runs (it may start
// the updater), and the process ends here instead of waiting for ever with a
// dead window.
void CVLBaseGame::EndWithStuckWorkers(bool orderly) {
  std::fprintf(stderr, "workers still busy %d ms after the stop; ending the process\n", kWorkerStopWaitMs);
  tempFolder_.Remove();
  if (orderly) OnShutdown();
  std::fflush(nullptr);
  std::_Exit(0);
}

void CVLBaseGame::BeginFrameTiming() {
  timing_.Start(clock_.Counter(), clock_.Frequency());
}

void CVLBaseGame::RunFrame() {
  std::srand(timing_.Advance(clock_.Counter()));
  const float frameTime = timing_.frameTime;

  if (logic_ != nullptr) logic_->NetworkStep(frameTime);
  if (subsystems_.resources != nullptr) subsystems_.resources->Tick(frameTime);
  if (subsystems_.webRender != nullptr) subsystems_.webRender->RequestFrameIfDue();
  DrainGameQueue();
  if (subsystems_.ui != nullptr) subsystems_.ui->Tick(frameTime);
  if (subsystems_.audio != nullptr) subsystems_.audio->PollMusic();

  IGameInput* input = subsystems_.input;
  if (input != nullptr) {
    IGameUi* ui = subsystems_.ui;
    input->SetMouseEnabled(ui == nullptr || !ui->TookMouse());
    input->SetKeyboardEnabled(ui == nullptr || !ui->TookKeyboard());
  }
  Update(frameTime);
  if (input != nullptr) {
    input->ReadKeyboard();
    input->ReadMouse();
  }
  RenderStep(frameTime);
  FlashStep(frameTime);
}

void CVLBaseGame::DrainGameQueue() {
  platform::ThreadMessage message;
  while (queues_[kGameThread].Peek(message, true)) HandleThreadMessage(message);
}

void CVLBaseGame::RenderStep(float frameTime) {
  if (IsMinimised()) {
    clock_.SleepMs(kMinimisedSleepMs);
    return;
  }
  if (!IsActive()) {
    clock_.SleepMs(kInactiveSleepMs);
    Render(frameTime);
    return;
  }
  Render(frameTime);
  const bool immediate = subsystems_.device != nullptr && subsystems_.device->PresentsImmediately();
  if (!immediate) return;
  // The cap counts this frame's own work, up to the end of its drawing. The
  // frame time would count the last frame's rest too, and every other frame
  // would then skip its own.
  const double work = timing_.SecondsSinceFrameStart(clock_.Counter());
  if (work < kMinFrameSeconds) {
    clock_.SleepMs(static_cast<int>(std::ceil((kMinFrameSeconds - work) * 1000.0)));
  }
}

void CVLBaseGame::FlashStep(float frameTime) {
  if (flash_ == 0) return;
  if (flashTimer_ == 0.0f && subsystems_.window != nullptr) subsystems_.window->Flash();
  flashTimer_ += frameTime;
  if (flashTimer_ >= kFlashPeriodSeconds) flashTimer_ = 0.0f;
}

}  // namespace VL3D::Game
