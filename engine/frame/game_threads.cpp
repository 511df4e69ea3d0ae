// Creating, releasing, stopping and joining the fourteen threads.
#include <chrono>
#include <cstdio>

#include "engine/frame/base_game.h"

namespace VL3D::Game {

HRESULT CVLBaseGame::StartThreads() {
  if (threadsStarted_) return E_UNEXPECTED;
  threadsStarted_ = true;
  for (int i = 0; i < kThreadCount; ++i) {
    if (!CreateThread([this, i] { ThreadMain(i); }, threads_[i])) {
      OpenGates(Gate::kAborted);
      for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
      }
      return E_FAIL;
    }
    threadIds_[i] = threads_[i].get_id();
  }
  OpenGates(Gate::kOpen);
  return S_OK;
}

void CVLBaseGame::OpenGates(Gate state) {
  {
    std::lock_guard lock(gateMutex_);
    workersGate_ = state;
  }
  gateChanged_.notify_all();
  {
    std::lock_guard lock(gateMutex_);
    gameGate_ = state;
  }
  gateChanged_.notify_all();
}

bool CVLBaseGame::WaitAtGate(int index) {
  std::unique_lock lock(gateMutex_);
  Gate& gate = index == kGameThread ? gameGate_ : workersGate_;
  gateChanged_.wait(lock, [&gate] { return gate != Gate::kHeld; });
  return gate == Gate::kOpen;
}

void CVLBaseGame::ThreadMain(int index) {
  const bool run = WaitAtGate(index);
  if (run) {
    if (index == kGameThread) {
      GameThreadMain();
    } else if (index <= kLastLoaderThread) {
      LoaderThreadMain(index);
    } else if (index <= kLastHttpThread) {
      RecordThreadMain(index, WMU_HTTP_JOB, subsystems_.runHttpJob);
    } else if (index == kImageThread) {
      RecordThreadMain(index, WMU_IMAGE_JOB, subsystems_.runImageJob);
    } else if (index == kWebRenderThread) {
      WebRenderThreadMain(index);
    } else {
      JobThreadMain(index);
    }
  }
  if (index != kGameThread) MarkWorkerEnded();
}

void CVLBaseGame::MarkWorkerEnded() {
  {
    std::lock_guard lock(gateMutex_);
    ++workersEnded_;
  }
  gateChanged_.notify_all();
}

void CVLBaseGame::StopGameThread() {
  stopFlags_[kGameThread].store(1, std::memory_order_release);
  // Asked from the game thread itself (a quit from script): the loop ends
  // after this frame; the main thread joins it when the window closes.
  if (std::this_thread::get_id() == threadIds_[kGameThread]) return;
  if (threads_[kGameThread].joinable()) threads_[kGameThread].join();
}

// Every worker is told to stop through its flag (which a long job polls) and
// WMU_STOP (which wakes a waiting one). They get kWorkerStopWaitMs together.
// False, with nothing joined, when one is still running after that: it may
// never end, and a join would hold the process for ever.
bool CVLBaseGame::StopWorkers() {
  bool any = false;
  for (int i = 1; i < kThreadCount; ++i) {
    if (!threads_[i].joinable()) continue;
    any = true;
    stopFlags_[i].store(1, std::memory_order_release);
    queues_[i].Post(WMU_STOP, 0, 0);
    queues_[i].Close();
  }
  if (!any) return true;
  {
    std::unique_lock lock(gateMutex_);
    const bool allEnded = gateChanged_.wait_for(lock, std::chrono::milliseconds(kWorkerStopWaitMs),
                                                [this] { return workersEnded_ == kThreadCount - 1; });
    if (!allEnded) return false;
  }
  JoinWorkers();
  return true;
}

void CVLBaseGame::JoinWorkers() {
  for (int i = 1; i < kThreadCount; ++i) {
    if (!threads_[i].joinable()) continue;
    threads_[i].join();
    FreeUndeliveredJobs(i);
  }
}

// Jobs still queued when a worker stopped: loader data is the worker's to
// free; HTTP records stay with their requesters, image records with the image
// runner's owner, game-job arguments with the game.
void CVLBaseGame::FreeUndeliveredJobs(int index) {
  platform::ThreadMessage message;
  while (queues_[index].Peek(message, true)) {
    if (index <= kLastLoaderThread && IsLoaderJob(message.message))
      delete reinterpret_cast<LoaderJobData*>(message.wParam);
  }
}

}  // namespace VL3D::Game
