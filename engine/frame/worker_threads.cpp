// The procedures of threads 1 to 13. Each ends on WMU_STOP, when its queue is
// closed, or when its stop flag is found set (before the first wait and after
// every message).
#include <type_traits>

#include "engine/frame/base_game.h"

namespace VL3D::Game {

// Loader worker: wParam carries a LoaderJobData that this loop deletes whether or not the target
// runs, and lParam carries the target; each message handled lowers pending_ by one.
void CVLBaseGame::LoaderThreadMain(int index) {
  platform::ThreadMessage message;
  while (!StopRequested(index) && queues_[index].Get(message, WMU_WORKER_FIRST, WMU_WORKER_LAST)) {
    if (message.message == WMU_STOP) return;
    auto* data = reinterpret_cast<LoaderJobData*>(message.wParam);
    auto* target = reinterpret_cast<ILoaderJobTarget*>(message.lParam);
    if (IsLoaderJob(message.message) && target != nullptr) target->RunLoaderJob(data);
    delete data;
    pending_[index].fetch_sub(1, std::memory_order_acq_rel);
  }
}

// Compilation fails unless the HTTP and image runner types are one type.
static_assert(std::is_same_v<HttpJobRunner, ImageJobRunner>);

// The HTTP and image workers: each record of `job` goes to the runner.
void CVLBaseGame::RecordThreadMain(int index, uint32_t job, RecordRunner runner) {
  platform::ThreadMessage message;
  while (!StopRequested(index) && queues_[index].Get(message, WMU_WORKER_FIRST, WMU_WORKER_LAST)) {
    if (message.message == WMU_STOP) return;
    void* record = reinterpret_cast<void*>(message.wParam);
    // Messages other than job still lower pending_; the record is not freed here, and the runner
    // gets this thread's stop flag.
    if (message.message == job && record != nullptr && runner != nullptr) runner(record, stopFlags_[index]);
    pending_[index].fetch_sub(1, std::memory_order_acq_rel);
  }
}

void CVLBaseGame::WebRenderThreadMain(int index) {
  IGameWebRender* web = subsystems_.webRender;
  if (web != nullptr) web->StartBrowserThread();
  // Posted even without a web renderer, so the main window hears of readiness either way.
  PostMainWindowMessage(WMU_BROWSER_READY, 0, 0);
  platform::ThreadMessage message;
  // No message range here: every message is handled, but only WMU_BROWSER_DRAW lowers pending_.
  while (!StopRequested(index) && queues_[index].Get(message)) {
    if (message.message == WMU_STOP) break;
    if (message.message == WMU_BROWSER_DRAW) {
      if (web != nullptr) web->Draw(message.wParam);
      queues_[kGameThread].Post(WMU_BROWSER_FRAME_READY, message.wParam, 0);
      pending_[index].fetch_sub(1, std::memory_order_acq_rel);
    } else if (web != nullptr) {
      web->Dispatch(message);
    }
  }
  // The loop uses break rather than return, so the host window is quit on WMU_STOP, a set stop
  // flag or a closed queue alike.
  if (web != nullptr) web->QuitHostWindow();
}

void CVLBaseGame::JobThreadMain(int index) {
  platform::ThreadMessage message;
  while (!StopRequested(index) && queues_[index].Get(message)) {
    if (message.message == WMU_STOP) return;
    if (message.message != WMU_GAME_JOB) continue;
    void* argument = reinterpret_cast<void*>(message.lParam);
    // wParam 0 runs GameJobBody and any other value runs GameJobBodyAlt; lParam is echoed back in
    // WMU_GAME_JOB_DONE after pending_ drops.
    if (message.wParam == 0) {
      GameJobBody(argument);
    } else {
      GameJobBodyAlt(argument);
    }
    pending_[index].fetch_sub(1, std::memory_order_acq_rel);
    queues_[kGameThread].Post(WMU_GAME_JOB_DONE, 0, message.lParam);
  }
}

}  // namespace VL3D::Game
