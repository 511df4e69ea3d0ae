/*
 * Connects the component jobs to the game. The job-thread entry points run a download or an
 * update, and every status word is posted to the game thread as a WMU_GAME_JOB message carrying
 * the word's pointer. On the game thread, HandleThreadMessage turns those messages and
 * WMU_GAME_JOB_DONE into script events. Configure must run before the jobs can work; until then,
 * each run posts a start word followed by a failure word.
 */
#include "client/component/component_service.h"

#include "client/component/component_status.h"
#include "client/logic/logic.h"
#include "engine/script/host/script_events.h"

namespace VL3D::Game {

void GameThreadStatusSink::PostStatus(uint32_t id, const char* word) {
  // Only the pointer travels, which works because every word is one of the static texts of
  // component_status.h.
  game_.PostThreadMessage(kGameThread, WMU_GAME_JOB, id, reinterpret_cast<intptr_t>(word));
}

ComponentService::ComponentService(CVLBaseGame& game, platform::Clock& clock)
    : game_(game), clock_(clock), fetcher_(&game.StopFlag(kJobThread)), sink_(game) {}

void ComponentService::Configure(std::string programFolder, std::string staticHost) {
  files_ = std::make_unique<ComponentFiles>(std::move(programFolder));
  // jobs_ holds references to *files_, fetcher_, sink_ and clock_, so these must outlive it.
  jobs_ = std::make_unique<ComponentJobs>(std::move(staticHost), *files_, fetcher_, sink_, clock_);
}

void ComponentService::RunDownload(void* argument) {
  // The job's argument pointer carries the component id, which ComponentIdOf extracts.
  const uint32_t id = ComponentIdOf(reinterpret_cast<intptr_t>(argument));
  if (jobs_ == nullptr) {
    sink_.PostStatus(id, ComponentStatus::kDownloadStart);
    return sink_.PostStatus(id, ComponentStatus::kDownloadVlpFailed);
  }
  jobs_->DownloadComponent(id);
}

void ComponentService::RunUpdate(void* argument) {
  const uint32_t id = ComponentIdOf(reinterpret_cast<intptr_t>(argument));
  if (jobs_ == nullptr) {
    sink_.PostStatus(id, ComponentStatus::kUpdateStart);
    return sink_.PostStatus(id, ComponentStatus::kUpdateLocalCfgReadError);
  }
  jobs_->UpdateComponent(id);
}

bool ComponentService::HandleThreadMessage(const platform::ThreadMessage& message, CRVLogic& logic) {
  IScriptEvents& events = logic.Events();
  if (message.message == WMU_GAME_JOB) {
    const char* word = ComponentStatus::WordFromMessageValue(message.lParam);
    // A value that does not map back to a known word is left unhandled.
    if (word == nullptr) return false;
    // Scripts receive the id and the status word as the event's two arguments.
    events.RaiseEvent("OnAppUpdateMsg", "%u%s", static_cast<unsigned>(message.wParam), word);
    return true;
  }
  if (message.message == WMU_GAME_JOB_DONE) {
    const uint32_t id = ComponentIdOf(message.lParam);
    // Free first: a handler may load the component at once.
    logic.ComponentDone(id);
    events.RaiseEvent("OnAppUpdateEnd", "%u", static_cast<unsigned>(id));
    return true;
  }
  return false;
}

}  // namespace VL3D::Game
