#include "updater/core/update_worker.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "engine/core/listed_digest.h"
#include "engine/core/texts.h"
#include "platform/process/program_image.h"
#include "updater/core/listed_names.h"
#include "updater/core/version_lists.h"

namespace Wendrel {
namespace {

namespace T = VL3D::Texts;

constexpr int kWaitBeforeSwapMs = 2000;
constexpr int kWaitAfterUpdateMs = 6000;
constexpr int kWaitBeforeStartMs = 2000;
// The version list and the change log are not kept for the rebuild: only
// the per-download limit applies to them.
constexpr size_t kLoneFileLimit = platform::http::kDefaultMaxBodyBytes;

std::string Format(const char* format, ...) {
  char buf[UpdateStatus::kTextCapacity + 512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

}  // namespace

UpdateWorker::UpdateWorker(WorkerSettings settings, Downloader& downloader, ProgramFiles& files,
                           UpdateStatus& status, platform::Clock& clock)
    : settings_(std::move(settings)),
      downloader_(downloader),
      files_(files),
      status_(status),
      clock_(clock),
      progress_(clock, status) {
  downloader_.SetProgress([this](uint64_t received, uint64_t total) { progress_.Update(received, total); });
}

UpdateWorker::~UpdateWorker() {
  downloader_.SetProgress(nullptr);
}

HRESULT UpdateWorker::Fetch(const std::string& url, const std::string& gbkName, Downloader::Kind kind,
                            size_t maxBytes, std::string* body, int* status) {
  progress_.Start(gbkName);
  return downloader_.Get(url, kind, maxBytes, body, status);
}

void UpdateWorker::Run() {
  std::string serverFile, serverText, localText;
  if (!FetchLists(&serverFile, &serverText, &localText)) return;
  std::vector<UpdateRecord> records = DiffVersionLists(serverText, localText);

  // From here on the update cannot be cancelled.
  if (!status_.DisallowCancel()) return;
  size_t members = 0;
  if (!VerifyRecords(records, &members)) return;
  if (!DownloadRecords(records)) return;

  status_.SetStatusText(T::kUpdaterWriting);
  if (members > 0 && !WritePackage(records)) return;
  std::vector<std::string> stale;
  int failures = WriteLooseFiles(records, &stale);
  bool hadRecords = !records.empty();
  records.clear();
  // The version file must not call a file current that is not in place:
  // those keep their old entries and are fetched again next time.
  if (!stale.empty()) serverFile = VersionFileKeepingStale(serverFile, serverText, localText, stale);

  if (failures > 0) {
    Fail(Format(T::kUpdaterLooseFilesFailedFormat, failures));
  } else if (hadRecords) {
    status_.SetStatusText(T::kUpdaterStartingClient);
    Wait(kWaitAfterUpdateMs);
  }
  status_.SetProgress(100);
  status_.SetStatusText(T::kUpdaterStartingClient);
  Wait(kWaitBeforeStartMs);

  if (serverFile.empty() || Failed(files_.WriteWhole(kVersionFileName, serverFile))) {
    Fail(T::kUpdaterWriteConfigFailed);
    return;
  }
  status_.SetDone();
}

bool UpdateWorker::FetchLists(std::string* serverFile, std::string* serverText, std::string* localText) {
  std::string localFile;
  if (Failed(files_.ReadWhole(kVersionFileName, &localFile))) {
    Fail(T::kUpdaterReadLocalVersionFailed);
    return false;
  }
  status_.SetStatusText(T::kUpdaterConnecting);
  int httpStatus = 0;
  if (Failed(Fetch(UrlOf("config.vlp"), "config.vlp", Downloader::Kind::kFile, kLoneFileLimit, serverFile,
                   &httpStatus))) {
    // A transfer that broke off (a refused TLS handshake after a redirect,
    // say) is named as such, not by the status of the answer before it.
    const std::string& why = downloader_.LastTransferError();
    Fail(why.empty() ? Format(T::kUpdaterReadServerVersionFailedFormat, httpStatus)
                     : Format(T::kUpdaterReadServerVersionTransferFailedFormat, why.c_str()));
    return false;
  }
  if (!ReadVersionListText(*serverFile, serverText)) {
    Fail(T::kUpdaterServerVersionUnusable);
    return false;
  }
  status_.SetStatusText(T::kUpdaterSearching);
  if (!ReadVersionListText(localFile, localText)) {
    Fail(T::kUpdaterLocalVersionUnusable);
    return false;
  }
  std::string changeLog;
  if (Succeeded(Fetch(UrlOf("changelog.txt"), "changelog.txt", Downloader::Kind::kText, kLoneFileLimit,
                      &changeLog, &httpStatus))) {
    status_.PostChangeLog(std::move(changeLog));
  }
  return !status_.Cancelled();
}

// Every name is checked before any file is touched: one name that would lead
// out of the program folder refuses the whole update.
bool UpdateWorker::VerifyRecords(std::vector<UpdateRecord>& records, size_t* members) {
  status_.SetStatusText(T::kUpdaterVerifying);
  for (UpdateRecord& record : records) {
    record.loose = !IsPackageMemberName(record.name);
    if (!IsSafeListedName(record.name) || (record.loose && IsUpdaterOwnFileName(record.name))) {
      Fail(Format(T::kUpdaterBadFileNameFormat, PrintableName(record.name).c_str()));
      return false;
    }
    if (!record.loose) ++*members;
  }
  return true;
}

bool UpdateWorker::DownloadRecords(std::vector<UpdateRecord>& records) {
  status_.SetStatusText(T::kUpdaterDownloading);
  size_t total = 0;
  for (const UpdateRecord& record : records) total += record.action != 'D';
  size_t handled = 0;
  // Everything stays in memory until the package is rebuilt: a run whose
  // files outgrow the budget fails like any other failed download.
  VL3D::HTTP::DownloadBudget budget(settings_.downloadBudget);
  std::string body;
  for (UpdateRecord& record : records) {
    if (record.action == 'D') continue;
    std::string url = UrlOf(ListedNameUrlPath(record.name));
    int httpStatus = 0;
    // A body that is not the listed file (cut short, or another one) fails
    // like a download that did not arrive: nothing is written.
    if (Failed(Fetch(url, record.name, Downloader::Kind::kFile, budget.NextLimit(), &body, &httpStatus))) {
      const std::string& why = downloader_.LastTransferError();
      Fail(why.empty() ? Format(T::kUpdaterDownloadFailedFormat, url.c_str(), httpStatus)
                       : Format(T::kUpdaterDownloadTransferFailedFormat, url.c_str(), why.c_str()));
      return false;
    }
    if (!VL3D::ContentMatchesListedDigest(record.digest, body)) {
      Fail(Format(T::kUpdaterDownloadFailedFormat, url.c_str(), httpStatus));
      return false;
    }
    // A program goes over a working one only as a whole program of this
    // machine; a list without digests cannot tell a proxy's page from it.
    if (record.loose && IsProgramFileName(record.name) && !platform::process::IsWholeProgramImage(body)) {
      Fail(Format(T::kUpdaterDownloadRefusedFormat, url.c_str(), T::kDownloadNotAProgram));
      return false;
    }
    budget.Spend(body.size());
    record.data.assign(body.begin(), body.end());
    std::string().swap(body);
    ++handled;
    status_.SetProgress(static_cast<int>(handled * 100 / total));
  }
  return true;
}

bool UpdateWorker::WritePackage(std::vector<UpdateRecord>& records) {
  status_.SetProgress(0);
  HRESULT hr = files_.RebuildPackage(records, [this](size_t index, size_t total) {
    if (total > 0) status_.SetProgress(static_cast<int>((index + 1) * 100 / total));
  });
  if (Failed(hr)) {
    files_.DiscardRebuiltPackage();
    Fail(T::kUpdaterWritePackageFailed);
    return false;
  }
  Wait(kWaitBeforeSwapMs);
  if (Failed(files_.SwapInRebuiltPackage())) {
    Fail(T::kUpdaterWritePackageFailed);
    return false;
  }
  return true;
}

int UpdateWorker::WriteLooseFiles(std::vector<UpdateRecord>& records, std::vector<std::string>* stale) {
  int failures = 0;
  for (UpdateRecord& record : records) {
    if (!record.loose) continue;
    if (record.action == 'D') {
      if (Failed(files_.Remove(record.name))) stale->push_back(record.name);
    } else if (Failed(files_.WriteWhole(record.name,
                                        std::string_view(reinterpret_cast<const char*>(record.data.data()),
                                                         record.data.size())))) {
      ++failures;
      stale->push_back(record.name);
    }
    std::vector<uint8_t>().swap(record.data);
  }
  return failures;
}

// After Cancel the dialog is gone; a download that stopped for it is no error.
void UpdateWorker::Fail(const std::string& gbkText) {
  if (status_.Cancelled()) return;
  status_.SetErrorText(gbkText);
}

void UpdateWorker::Wait(int milliseconds) {
  int scaled = milliseconds * settings_.waitPercent / 100;
  if (scaled > 0) clock_.SleepMs(scaled);
}

std::string UpdateWorker::UrlOf(const std::string& path) const {
  return "http://" + settings_.staticHost + "/rvmain/" + path + "?v=" + std::to_string(std::time(nullptr));
}

}  // namespace Wendrel
