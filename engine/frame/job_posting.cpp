// Posting jobs to the workers. The pending counters are a load hint only:
// raised here before the post (and lowered again when the post is refused),
// lowered by the worker when it has taken the job.
#include "engine/frame/base_game.h"
#include "engine/frame/least_loaded.h"

namespace VL3D::Game {

bool CVLBaseGame::PostThreadMessage(int index, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (index < 0 || index >= kThreadCount) return false;
  return queues_[index].Post(message, wParam, lParam);
}

bool CVLBaseGame::PostMainWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return subsystems_.window != nullptr && subsystems_.window->Post(message, wParam, lParam);
}

// The count rises before the post so that a concurrent LeastLoaded already sees this job. A
// refused post takes the count back, so it never holds a job that was not queued.
HRESULT CVLBaseGame::PostCounted(int index, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  pending_[index].fetch_add(1, std::memory_order_acq_rel);
  if (queues_[index].Post(message, wParam, lParam)) return S_OK;
  pending_[index].fetch_sub(1, std::memory_order_acq_rel);
  return E_FAIL;
}

HRESULT CVLBaseGame::PostToLeastLoaded(int first, int last, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
  // The choice and the post are separate steps, so two posters may pick the same worker; the
  // counters only steer the load.
  return PostCounted(LeastLoaded(pending_, first, last), message, wParam, lParam);
}

HRESULT CVLBaseGame::PostHttpJob(void* record, int group) {
  // Group 0 goes to the script pair, 9 and 10, and any other group to the client pair, 7 and 8.
  const int first = group != 0 ? kFirstHttpThread : kFirstScriptHttpThread;
  return PostToLeastLoaded(first, first + 1, WMU_HTTP_JOB, reinterpret_cast<uintptr_t>(record), 0);
}

HRESULT CVLBaseGame::PostLoaderJob(uint32_t message, LoaderJobData* data, ILoaderJobTarget* target) {
  // Only the loader message range is accepted, and only threads 3 to 6 are chosen, so threads 1
  // and 2 get no jobs from here.
  if (!IsLoaderJob(message)) return E_INVALIDARG;
  return PostToLeastLoaded(kFirstModelLoaderThread, kLastLoaderThread, message,
                           reinterpret_cast<uintptr_t>(data), reinterpret_cast<intptr_t>(target));
}

HRESULT CVLBaseGame::PostImageJob(void* record) {
  return PostCounted(kImageThread, WMU_IMAGE_JOB, reinterpret_cast<uintptr_t>(record), 0);
}

HRESULT CVLBaseGame::PostBrowserDraw(uintptr_t drawArgument) {
  return PostCounted(kWebRenderThread, WMU_BROWSER_DRAW, drawArgument, 0);
}

HRESULT CVLBaseGame::PostGameJob(void* argument) {
  return PostCounted(kJobThread, WMU_GAME_JOB, 0, reinterpret_cast<intptr_t>(argument));
}

// Same as PostGameJob, but wParam is 1, which selects the job thread's second body.
HRESULT CVLBaseGame::PostGameJobAlt(void* argument) {
  return PostCounted(kJobThread, WMU_GAME_JOB, 1, reinterpret_cast<intptr_t>(argument));
}

}  // namespace VL3D::Game
