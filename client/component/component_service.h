// The game object's component work. Requests post a job to the job thread
// (thread 13): the first job body downloads, the second updates. The job
// reports its status words to the game thread as WMU_GAME_JOB messages
// (wParam the id, lParam the word), and the job thread follows every job
// with WMU_GAME_JOB_DONE (lParam the id). On the game thread the words become
// "OnAppUpdateMsg" (id, word) and the end "OnAppUpdateEnd" (id), raised once
// the logic object has let the id go, so its handlers may load the component.
//
// The game object wires it so:
//   before StartThreads           -> service.Configure(program folder, static host)
//   RequestComponentDownload(id)  -> service.RequestDownload(id)
//   RequestComponentUpdate(id)    -> service.RequestUpdate(id)
//   GameJobBody(argument)         -> service.RunDownload(argument)   (thread 13)
//   GameJobBodyAlt(argument)      -> service.RunUpdate(argument)     (thread 13)
//   HandleThreadMessage(message)  -> base handling, then service.HandleThreadMessage(...)
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "client/component/component_fetcher.h"
#include "client/component/component_files.h"
#include "client/component/component_jobs.h"
#include "engine/frame/base_game.h"
#include "platform/clock/clock.h"
#include "platform/core/result.h"
#include "platform/thread/message_queue.h"

namespace VL3D::Game {

class CRVLogic;

// The job argument of a component's id, and back.
inline void* ComponentJobArgument(uint32_t id) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
inline uint32_t ComponentIdOf(intptr_t argument) {
  return static_cast<uint32_t>(static_cast<uintptr_t>(argument));
}

// Posts status words to the game thread.
class GameThreadStatusSink final : public IComponentStatusSink {
 public:
  explicit GameThreadStatusSink(CVLBaseGame& game) : game_(game) {}
  void PostStatus(uint32_t id, const char* word) override;

 private:
  CVLBaseGame& game_;
};

class ComponentService {
 public:
  explicit ComponentService(CVLBaseGame& game, platform::Clock& clock = platform::SystemClock());

  // Before the threads start. programFolder: the program folder as a real
  // directory path; staticHost: the static-content server, "host[:port]".
  // A job run before this reports its start and its first failure.
  void Configure(std::string programFolder, std::string staticHost);

  // Any thread; the pending counter of the job thread rises on success.
  HRESULT RequestDownload(uint32_t id) { return game_.PostGameJob(ComponentJobArgument(id)); }
  HRESULT RequestUpdate(uint32_t id) { return game_.PostGameJobAlt(ComponentJobArgument(id)); }

  // The job bodies (thread 13).
  void RunDownload(void* argument);
  void RunUpdate(void* argument);

  // Game thread: raises the events of a component's messages through the
  // logic object's script events; true when the message was one of them.
  bool HandleThreadMessage(const platform::ThreadMessage& message, CRVLogic& logic);

 private:
  CVLBaseGame& game_;
  platform::Clock& clock_;
  HttpComponentFetcher fetcher_;
  GameThreadStatusSink sink_;
  std::unique_ptr<ComponentFiles> files_;
  std::unique_ptr<ComponentJobs> jobs_;
};

}  // namespace VL3D::Game
