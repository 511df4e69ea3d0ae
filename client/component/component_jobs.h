// The two component jobs of the job thread: downloading a component whole
// (its package and version list), and bringing an installed component up to
// date member by member against the server's version list. Each step is
// reported as a status word (component_status.h); a failure reports its word
// and ends the job. The jobs touch only the component's files, HTTP and their
// own records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/component/component_fetcher.h"
#include "client/component/component_files.h"
#include "engine/http/download_budget.h"
#include "engine/package/change_record.h"
#include "platform/clock/clock.h"

namespace VL3D::Game {

// Where the status words go (the game thread, in the client).
class IComponentStatusSink {
 public:
  virtual ~IComponentStatusSink() = default;
  // word is one of the static texts of component_status.h.
  virtual void PostStatus(uint32_t id, const char* word) = 0;
};

class ComponentJobs {
 public:
  // The rebuilt package waits this long before it replaces the old one, so
  // that the game thread has let go of the old one.
  static constexpr int kWaitBeforeSwapMs = 2000;

  // staticHost: the static-content server, "host" or "host:port".
  // downloadBudget: what the changed members of one update may add up to
  // (they are all held in memory for the rebuild); only tests lower it.
  ComponentJobs(std::string staticHost, ComponentFiles& files, IComponentFetcher& fetcher,
                IComponentStatusSink& status, platform::Clock& clock,
                size_t downloadBudget = HTTP::kUpdateRunBudgetBytes);

  void DownloadComponent(uint32_t id);
  void UpdateComponent(uint32_t id);

 private:
  // The download proper; the status word it ended with.
  const char* FetchAndPlaceComponent(uint32_t id);
  // maxBytes: the body limit; a file fetched alone has the per-download one.
  bool FetchFile(const std::string& url, std::string* body,
                 size_t maxBytes = platform::http::kDefaultMaxBodyBytes);
  // Reads the server's and the local list and compares them; false when a
  // step failed (its word is posted).
  bool CompareLists(uint32_t id, std::string* serverFile, std::vector<ChangeRecord>* changes);
  bool FetchMembers(uint32_t id, std::vector<ChangeRecord>& changes);
  bool MergeMembers(uint32_t id, const std::vector<ChangeRecord>& changes);
  void Post(uint32_t id, const char* word) { status_.PostStatus(id, word); }

  std::string staticHost_;
  ComponentFiles& files_;
  IComponentFetcher& fetcher_;
  IComponentStatusSink& status_;
  platform::Clock& clock_;
  size_t downloadBudget_;
};

}  // namespace VL3D::Game
