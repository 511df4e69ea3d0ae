// A host that serves files and downloads from maps and keeps posted loads
// until a test runs them, and a resource that records what happens to it.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/res_manager.h"
#include "engine/resource/resource_host.h"

namespace VL3D::testing {

class FakeHost : public IResourceHost {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> downloads;
  std::vector<std::string> reads;  // "file <name>" or "http <url>", in order
  bool refusePosts = false;
  std::string programFolder = "C:\\Orvine\\";

  HRESULT ReadPackageOrDisk(const char* name, FileBuffer& out) override {
    reads.push_back(std::string("file ") + name);
    const auto found = files.find(name);
    if (found == files.end()) return 2;  // ERROR_FILE_NOT_FOUND
    out.Allocate(found->second.size());
    std::memcpy(out.data(), found->second.data(), found->second.size());
    return S_OK;
  }
  HRESULT DownloadToMemory(const char* url, std::string& body) override {
    reads.push_back(std::string("http ") + url);
    const auto found = downloads.find(url);
    if (found == downloads.end()) return E_FAIL;
    body = found->second;
    return S_OK;
  }
  HRESULT PostLoaderJob(uint32_t message, Game::LoaderJobData* data,
                        Game::ILoaderJobTarget* target) override {
    if (refusePosts) return E_FAIL;
    jobs.push_back({message, std::unique_ptr<Game::LoaderJobData>(data), target});
    return S_OK;
  }
  std::string ProgramFolder() const override { return programFolder; }

  // Runs (and frees) the oldest queued load, as a loader thread would.
  void RunNextJob() {
    Job job = std::move(jobs.front());
    jobs.erase(jobs.begin());
    job.target->RunLoaderJob(job.data.get());
  }
  // Frees the queued loads without running them, as a stopping loader does.
  void DropJobs() { jobs.clear(); }

  struct Job {
    uint32_t message;
    std::unique_ptr<Game::LoaderJobData> data;
    Game::ILoaderJobTarget* target;
  };
  std::vector<Job> jobs;
};

// Logs its name when destroyed; its parse step can be replaced, and with
// withoutFile set it is complete without a file (as drawn textures are).
class TestResource : public CVLResourceBase {
 public:
  explicit TestResource(std::vector<std::string>* destroyed) : destroyed_(destroyed) {}
  ~TestResource() override {
    if (destroyed_ != nullptr) destroyed_->push_back(Name());
  }
  std::function<HRESULT(TestResource&)> onParse;
  std::string parsed;
  bool withoutFile = false;

  bool SetUpWithoutFile() override {
    if (!withoutFile) return false;
    SetLoaded(true);
    SetState(kResourceLoaded);
    return true;
  }

  HRESULT CreateDeviceObjects() override {
    SetDeviceObjectsMade(true);
    FreeData();
    return S_OK;
  }

 protected:
  HRESULT Parse() override {
    parsed.assign(reinterpret_cast<const char*>(Data()), DataSize());
    return onParse ? onParse(*this) : S_OK;
  }

 private:
  std::vector<std::string>* destroyed_;
};

}  // namespace VL3D::testing
