// The update itself, on a thread of its own beside the dialog: compare the
// version lists, download what changed, rewrite the package and the loose
// files, store the new version file. It talks to the dialog only through
// UpdateStatus.
#pragma once
#include <string>
#include <vector>

#include "engine/http/download_budget.h"
#include "platform/clock/clock.h"
#include "updater/core/download_progress.h"
#include "updater/core/downloader.h"
#include "updater/core/program_files.h"
#include "updater/core/update_record.h"
#include "updater/core/update_status.h"

namespace Wendrel {

struct WorkerSettings {
  std::string staticHost;  // "host" or "host:port"
  // The waits before the swap and before the client starts, in percent of
  // their full length; only tests shorten them.
  int waitPercent = 100;
  // What the changed files of one run may add up to; only tests lower it.
  size_t downloadBudget = VL3D::HTTP::kUpdateRunBudgetBytes;
};

class UpdateWorker {
 public:
  UpdateWorker(WorkerSettings settings, Downloader& downloader, ProgramFiles& files, UpdateStatus& status,
               platform::Clock& clock);
  ~UpdateWorker();
  UpdateWorker(const UpdateWorker&) = delete;
  UpdateWorker& operator=(const UpdateWorker&) = delete;
  void Run();

 private:
  bool FetchLists(std::string* serverFile, std::string* serverText, std::string* localText);
  bool VerifyRecords(std::vector<UpdateRecord>& records, size_t* members);
  bool DownloadRecords(std::vector<UpdateRecord>& records);
  bool WritePackage(std::vector<UpdateRecord>& records);
  // The number of files that could not be written; stale gets the names of
  // every loose record not put in place (removals included).
  int WriteLooseFiles(std::vector<UpdateRecord>& records, std::vector<std::string>* stale);
  void Fail(const std::string& gbkText);
  // Fetches one file, telling the progress lines its (GBK) name.
  HRESULT Fetch(const std::string& url, const std::string& gbkName, Downloader::Kind kind, size_t maxBytes,
                std::string* body, int* status);
  void Wait(int milliseconds);
  std::string UrlOf(const std::string& path) const;

  WorkerSettings settings_;
  Downloader& downloader_;
  ProgramFiles& files_;
  UpdateStatus& status_;
  platform::Clock& clock_;
  DownloadProgress progress_;
};

}  // namespace Wendrel
