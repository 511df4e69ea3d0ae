/*
 * Carries a shared resource through its life. A manager attaches it under a table and key, and a
 * posted ResourceLoadJob runs Load on a loader thread. Load reads the bytes over HTTP or from the
 * packages or disk, then calls the derived Parse. The game thread later turns the parsed data into
 * device objects through MakeReady. The atomic state and loaded flag are the fields both threads
 * read: Load writes the final state last, and Unload and Destroy refuse while it is still loading.
 * A job freed without running moves the state from loading to failed, so the resource can still be
 * collected.
 */
#include "engine/resource/resource_base.h"

#include <cstring>

#include "engine/core/safe_string.h"
#include "engine/core/string_compare.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_host.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

constexpr char kHttpPrefix[] = "http://";
constexpr size_t kHttpPrefixLength = sizeof kHttpPrefix - 1;
// A name shorter than this is never a download, even when it begins with the prefix.
constexpr size_t kShortestDownloadName = 13;

// The length of path up to and including its last backslash (a trail byte
// of a double-byte character is not one); 0 without one.
size_t FolderLength(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != 0; ++i) {
    if (path[i] == '\\') {
      length = i + 1;
    } else if (platform::text::IsGbkLeadByte(static_cast<unsigned char>(path[i])) && path[i + 1] != 0) {
      ++i;
    }
  }
  return length;
}

}  // namespace

bool IsDownloadName(const char* name) {
  if (name == nullptr || std::strlen(name) < kShortestDownloadName) return false;
  return SafeStrnicmp(name, kHttpPrefix, kHttpPrefixLength) == 0;
}

int32_t CVLResourceBase::Release() {
  if (refCount_ > 0) --refCount_;
  // A count already at 0 stays 0. An unmanaged resource, or one still referenced, only reports its
  // count.
  if (refCount_ > 0 || manager_ == nullptr || tableName_ == nullptr) return refCount_;
  // The manager may destroy this object: nothing of it is used afterwards.
  CVLResManager* manager = manager_;
  // The key is copied because ReleaseEntry may delete this object, and key_ with it.
  const std::string key = key_;
  const char* table = tableName_;
  manager->ReleaseEntry(table, key.c_str(), this);
  return 0;
}

void CVLResourceBase::SetName(const char* name) {
  StrSafeCopyA(name != nullptr ? name : "", name_, sizeof name_);
}

HRESULT CVLResourceBase::Load(const char* path) {
  // Cleared first, so a reload reports not loaded until Parse succeeds again.
  loaded_.store(0, std::memory_order_release);
  bool loaded = false;
  HRESULT result = ReadRawData(path);
  if (result == S_OK) {
    result = Parse();
    loaded = Succeeded(result);
    if (loaded) loaded_.store(1, std::memory_order_release);
  }
  // The final state is the last write of the load: from here on the game
  // thread may destroy the object.
  state_.store(loaded ? kResourceLoaded : kResourceFailed, std::memory_order_release);
  return result;
}

HRESULT CVLResourceBase::ReadRawData(const char* path) {
  FreeData();
  IResourceHost* host = manager_ != nullptr ? manager_->Host() : nullptr;
  if (path == nullptr || host == nullptr) return E_FAIL;
  if (IsDownloadName(path)) {
    std::string body;
    const HRESULT result = host->DownloadToMemory(path, body);
    // A success code other than S_OK becomes E_FAIL, so a read without bytes is never taken as
    // loaded.
    if (result != S_OK) return Failed(result) ? result : E_FAIL;
    // The cap keeps the 32-bit DataSize exact.
    if (body.size() > UINT32_MAX || !data_.Allocate(body.size())) return E_OUTOFMEMORY;
    std::memcpy(data_.data(), body.data(), body.size());
    return S_OK;
  }
  FileBuffer bytes;
  const HRESULT result = host->ReadPackageOrDisk(path, bytes);
  if (result != 0) return result;
  if (bytes.size() > UINT32_MAX) return E_OUTOFMEMORY;
  data_ = std::move(bytes);
  // Only a file read sets the folder; a download leaves folder_ as it was.
  SetFolderFrom(path);
  return S_OK;
}

void CVLResourceBase::SetFolderFrom(const char* path) {
  StrSafeCopyA(path, folder_, sizeof folder_);
  // The cut falls after the last backslash. Without one the index is 0 and the folder becomes
  // empty.
  folder_[FolderLength(folder_)] = 0;
}

int32_t CVLResourceBase::MakeReady() {
  // Both checks are needed: the state and the flag are set separately, by Load or by SetState and
  // SetLoaded.
  if (State() != kResourceLoaded || !IsLoaded()) return 0;
  if (deviceObjectsMade_) return 1;
  CreateDeviceObjects();
  return deviceObjectsMade_ ? 1 : 0;
}

int32_t CVLResourceBase::Unload() {
  if (State() == kResourceLoading) return 0;
  FreeData();
  SetState(kResourceNone);
  return 1;
}

int32_t CVLResourceBase::Destroy() {
  if (State() == kResourceLoading) return 0;
  FreeData();
  SetState(kResourceNone);
  delete this;
  return 1;
}

void CVLResourceBase::RunLoaderJob(Game::LoaderJobData* data) {
  auto* job = static_cast<ResourceLoadJob*>(data);
  // Marked first: once Load has stored its final state the resource may be gone.
  job->ran = true;
  Load(job->path.c_str());
}

void CVLResourceBase::AbandonLoad() {
  int32_t expected = kResourceLoading;
  // Only a resource still loading becomes failed; one that finished or was reset keeps its state.
  state_.compare_exchange_strong(expected, kResourceFailed, std::memory_order_acq_rel);
}

void CVLResourceBase::AttachTo(CVLResManager* manager, const char* tableName, const char* key) {
  manager_ = manager;
  tableName_ = tableName;
  key_ = key != nullptr ? key : "";
}

ResourceLoadJob::ResourceLoadJob(CVLResourceBase* resource, const char* path)
    : resource(resource), path(path != nullptr ? path : "") {
  // The path is cut to kResourceNameSize - 1 characters, so it fits the name and folder buffers.
  if (this->path.size() >= kResourceNameSize) this->path.resize(kResourceNameSize - 1);
}

ResourceLoadJob::~ResourceLoadJob() {
  if (!ran && resource != nullptr) resource->AbandonLoad();
}

}  // namespace VL3D
