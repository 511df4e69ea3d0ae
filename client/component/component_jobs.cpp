#include "client/component/component_jobs.h"

#include <ctime>

#include "client/component/component_lists.h"
#include "client/component/component_names.h"
#include "client/component/component_status.h"
#include "engine/core/listed_digest.h"
#include "engine/package/version_file.h"

namespace VL3D::Game {
namespace {

namespace Word = ComponentStatus;

int64_t NowSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

ComponentJobs::ComponentJobs(std::string staticHost, ComponentFiles& files, IComponentFetcher& fetcher,
                             IComponentStatusSink& status, platform::Clock& clock, size_t downloadBudget)
    : staticHost_(std::move(staticHost)),
      files_(files),
      fetcher_(fetcher),
      status_(status),
      clock_(clock),
      downloadBudget_(downloadBudget) {}

bool ComponentJobs::FetchFile(const std::string& url, std::string* body, size_t maxBytes) {
  int32_t httpStatus = 0;
  return Succeeded(fetcher_.Get(url, maxBytes, body, &httpStatus));
}

void ComponentJobs::DownloadComponent(uint32_t id) {
  Post(id, Word::kDownloadStart);
  const char* word = FetchAndPlaceComponent(id);
  // A download that stopped half way leaves none of its new files behind.
  files_.Remove(NewComponentPackageName(id));
  files_.Remove(NewComponentListName(id));
  Post(id, word);
}

// Each new file is renamed over the old one, so the component keeps its old
// package (or list) until the new one is whole and in its place.
const char* ComponentJobs::FetchAndPlaceComponent(uint32_t id) {
  files_.MakeComponentFolder();
  std::string body;
  if (!FetchFile(ComponentPackageUrl(staticHost_, id, NowSeconds()), &body)) return Word::kDownloadVlpFailed;
  if (Failed(files_.Write(NewComponentPackageName(id), body))) return Word::kDownloadWriteVlpFailed;
  if (!FetchFile(ComponentListUrl(staticHost_, id, NowSeconds()), &body)) return Word::kDownloadCfgFailed;
  if (Failed(files_.Write(NewComponentListName(id), body))) return Word::kDownloadWriteCfgFailed;
  if (Failed(files_.MoveOver(NewComponentPackageName(id), ComponentPackageName(id)))) {
    return Word::kDownloadMoveVlpFailed;
  }
  if (Failed(files_.MoveOver(NewComponentListName(id), ComponentListName(id)))) {
    return Word::kDownloadMoveCfgFailed;
  }
  return Word::kDownloadOk;
}

void ComponentJobs::UpdateComponent(uint32_t id) {
  Post(id, Word::kUpdateStart);
  std::string serverFile;
  std::vector<ChangeRecord> changes;
  if (!CompareLists(id, &serverFile, &changes)) return;
  Post(id, Word::kUpdateDownloading);
  if (!FetchMembers(id, changes)) return Post(id, Word::kUpdateDownloadError);
  Post(id, Word::kUpdateMerging);
  if (!changes.empty() && !MergeMembers(id, changes)) return Post(id, Word::kUpdateMergingError);
  // The list goes last: it names what the package now holds. When it cannot
  // be written the old list stays, and the next update fetches the changed
  // members again.
  if (Succeeded(files_.Write(ComponentListName(id), serverFile))) Post(id, Word::kUpdateOk);
}

bool ComponentJobs::CompareLists(uint32_t id, std::string* serverFile, std::vector<ChangeRecord>* changes) {
  std::string localFile;
  if (Failed(files_.Read(ComponentListName(id), &localFile))) {
    Post(id, Word::kUpdateLocalCfgReadError);
    return false;
  }
  if (!FetchFile(ComponentListUrl(staticHost_, id, NowSeconds()), serverFile)) {
    Post(id, Word::kUpdateRemoteCfgReadError);
    return false;
  }
  std::string serverText, localText;
  if (!ReadVersionListText(*serverFile, &serverText)) {
    Post(id, Word::kUpdateRemoteCfgParseError);
    return false;
  }
  Post(id, Word::kUpdateChecking);
  // (The scripts know a local list that does not inflate by the same word.)
  if (!ReadVersionListText(localFile, &localText)) {
    Post(id, Word::kUpdateRemoteCfgParseError);
    return false;
  }
  // A list that names anything outside the component is refused as a whole.
  if (!DiffComponentLists(serverText, localText, changes)) {
    Post(id, Word::kUpdateRemoteCfgParseError);
    return false;
  }
  return true;
}

bool ComponentJobs::FetchMembers(uint32_t id, std::vector<ChangeRecord>& changes) {
  std::string body;
  // The members stay in memory until the rebuild: together they must fit
  // the budget, or the update fails as a failed download does.
  HTTP::DownloadBudget budget(downloadBudget_);
  for (ChangeRecord& change : changes) {
    if (change.action == kChangeDelete) continue;
    const std::string url = ComponentMemberUrl(staticHost_, id, change.name, NowSeconds());
    if (!FetchFile(url, &body, budget.NextLimit())) return false;
    // Bytes that are not the listed member (cut short, or another file)
    // fail like a download that did not arrive.
    if (!ContentMatchesListedDigest(change.digest, body)) return false;
    budget.Spend(body.size());
    change.data.emplace(body.begin(), body.end());
  }
  return true;
}

bool ComponentJobs::MergeMembers(uint32_t id, const std::vector<ChangeRecord>& changes) {
  if (Failed(files_.RebuildPackage(id, changes))) return false;
  clock_.SleepMs(kWaitBeforeSwapMs);
  return Succeeded(files_.SwapInRebuiltPackage(id));
}

}  // namespace VL3D::Game
