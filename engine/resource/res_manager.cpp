/*
 * Keeps one shared resource per key in four named tables and runs their lifetimes. LoadModel and
 * LoadTexture go through LoadShared, which returns a stored object with another reference or
 * makes, stores and references a new one before StartLoad loads it at once or posts a job.
 * Release, the timed sweep and shutdown test entries with DestroyIfUnused and clear an entry only
 * if it still holds the resource tested, since destroying one resource can release others.
 */
#include "engine/resource/res_manager.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/ascii_case.h"
#include "engine/core/safe_string.h"

namespace VL3D {
namespace {

// The release rule's test: a resource that nobody holds and that no loader
// works on is destroyed; true when it was.
bool DestroyIfUnused(CVLResourceBase* resource) {
  // A count of 0 or below that is not loading passes; the entry is cleared only when Destroy also
  // reports non-zero.
  if (resource == nullptr || resource->RefCount() >= 1 || resource->State() == kResourceLoading) return false;
  return resource->Destroy() != 0;
}

}  // namespace

CVLResManager::~CVLResManager() {
  // The sweep destroys what can go; what stays is detached below.
  Shutdown();
  // Owners that still hold a reference keep their objects, and a resource
  // still loading belongs to its job; the tables only let go of them.
  for (Table& table : tables_) {
    for (auto& [key, resource] : table) {
      // Leaves a surviving resource attached to no manager and no table.
      if (resource != nullptr) resource->AttachTo(nullptr, nullptr, "");
    }
    table.clear();
  }
}

CVLResManager::Table* CVLResManager::TableByName(const char* table, const char** storedName) {
  if (table == nullptr) return nullptr;
  for (int i = 0; i < kTableCount; ++i) {
    if (std::strcmp(table, kTableNames[i]) == 0) {
      // The stored name is the table's own constant, which outlives the caller's string;
      // InsertResource hands it to the resource.
      if (storedName != nullptr) *storedName = kTableNames[i];
      return &tables_[i];
    }
  }
  return nullptr;
}

const CVLResManager::Table* CVLResManager::TableByName(const char* table) const {
  return const_cast<CVLResManager*>(this)->TableByName(table, nullptr);
}

HRESULT CVLResManager::LoadModel(CVLResourceBase** resource, const char* key, const char* path, bool async) {
  if (!modelFactory_) {
    if (resource != nullptr) *resource = nullptr;
    // A null out pointer is E_POINTER even without a factory.
    return resource != nullptr ? E_FAIL : E_POINTER;
  }
  return LoadShared(kModelTable, resource, key, path, async, kModelLoadMessage, modelFactory_);
}

HRESULT CVLResManager::LoadTexture(CVLResourceBase** resource, const char* key, const char* path, bool async,
                                   int32_t mipLevels) {
  if (!textureFactory_) {
    if (resource != nullptr) *resource = nullptr;
    return resource != nullptr ? E_FAIL : E_POINTER;
  }
  return LoadShared(kTextureTable, resource, key, path, async, kTextureLoadMessage,
                    [this, mipLevels] { return textureFactory_(mipLevels); });
}

HRESULT CVLResManager::LoadShared(const char* tableName, CVLResourceBase** resource, const char* key,
                                  const char* path, bool async, uint32_t message,
                                  const std::function<CVLResourceBase*()>& make) {
  if (resource == nullptr) return E_POINTER;
  *resource = nullptr;
  if (key == nullptr || path == nullptr) return E_INVALIDARG;
  // The shown callers pass only the model and texture table names, both in the list, so the lookup
  // finds a table; tableName becomes the stored constant.
  Table& table = *TableByName(tableName, &tableName);
  // A null entry counts as a miss and is replaced by a new resource.
  if (auto found = table.find(key); found != table.end() && found->second != nullptr) {
    found->second->AddRef();
    *resource = found->second;
    return S_OK;
  }

  CVLResourceBase* made = make();
  if (made == nullptr) return E_OUTOFMEMORY;
  made->SetName(path);
  // Stored before loading, so a second request for the key during an async load gets this object
  // rather than a second load.
  InsertResource(tableName, key, made);
  made->AddRef();
  *resource = made;
  // A resource set up from its name alone skips the load and never enters the loading state.
  if (made->SetUpWithoutFile()) return S_OK;
  return StartLoad(*made, path, async, message);
}

HRESULT CVLResManager::StartLoad(CVLResourceBase& resource, const char* path, bool async, uint32_t message) {
  // Loading state first, so release and sweep leave the resource alone while its load runs.
  resource.SetState(kResourceLoading);
  if (!async) return resource.Load(path);
  // A job that is never run (refused here, or dropped by a stopping loader)
  // marks the resource failed when it is freed.
  auto* job = new (std::nothrow) ResourceLoadJob(&resource, path);
  if (job == nullptr) {
    resource.AbandonLoad();
    return E_OUTOFMEMORY;
  }
  if (host_ == nullptr || Failed(host_->PostLoaderJob(message, job, &resource))) {
    // Freeing the unposted job marks the resource failed; the caller still holds the resource and
    // its reference, with E_FAIL.
    delete job;
    return E_FAIL;
  }
  return S_OK;
}

CVLResourceBase* CVLResManager::FindResource(const char* table, const char* key) const {
  const Table* map = TableByName(table);
  if (map == nullptr || key == nullptr) return nullptr;
  const auto found = map->find(key);
  return found != map->end() ? found->second : nullptr;
}

void CVLResManager::InsertResource(const char* table, const char* key, CVLResourceBase* resource) {
  const char* storedName = nullptr;
  Table* map = TableByName(table, &storedName);
  if (map == nullptr || key == nullptr) return;
  (*map)[key] = resource;
  if (resource != nullptr) resource->AttachTo(this, storedName, key);
}

void CVLResManager::ClearEntry(Table& table, const std::string& key, const CVLResourceBase* resource) {
  const auto found = table.find(key);
  if (found != table.end() && found->second == resource) table.erase(found);
}

void CVLResManager::ReleaseResource(const char* table, const char* key) {
  ReleaseEntry(table, key, nullptr);
}

void CVLResManager::ReleaseEntry(const char* table, const char* key, const CVLResourceBase* expected) {
  Table* map = TableByName(table, nullptr);
  if (map == nullptr || key == nullptr) return;
  const auto found = map->find(key);
  if (found == map->end()) return;
  if (expected != nullptr && found->second != expected) return;
  // The key is copied because destroying may change the table and invalidate found.
  const std::string entryKey = found->first;
  CVLResourceBase* resource = found->second;
  if (DestroyIfUnused(resource)) ClearEntry(*map, entryKey, resource);
}

void CVLResManager::CollectGarbage(const char* table) {
  Table* map = TableByName(table, nullptr);
  if (map == nullptr) return;
  // Destroying one resource may release others (a model its textures), so
  // the walk goes over a copy of the keys and looks each one up again.
  std::vector<std::string> keys;
  keys.reserve(map->size());
  for (const auto& entry : *map) keys.push_back(entry.first);
  for (const std::string& key : keys) {
    const auto found = map->find(key);
    if (found == map->end()) continue;
    CVLResourceBase* resource = found->second;
    if (resource == nullptr || DestroyIfUnused(resource)) ClearEntry(*map, key, resource);
  }
}

void CVLResManager::Tick(float seconds) {
  collectionTimer_ += seconds;
  // Worked: ticks of 4 s reach 4, 8, then 12, which sweeps and resets to 0, dropping the 2 s over.
  if (!(collectionTimer_ > kCollectPeriodSeconds)) return;
  collectionTimer_ = 0.0f;
  for (const char* table : kTableNames) CollectGarbage(table);
}

int32_t CVLResManager::MakeRootRelativePath(char* out, const char* fullPath) const {
  if (out == nullptr || fullPath == nullptr || host_ == nullptr) return 0;
  const std::string root = host_->ProgramFolder();
  const size_t length = std::strlen(fullPath);
  // A path equal to the folder leaves nothing to copy and returns 0.
  if (length <= root.size()) return 0;
  for (size_t i = 0; i < root.size(); ++i) {
    if (AsciiLower(fullPath[i]) != AsciiLower(root[i])) return 0;
  }
  StrSafeCopyA(fullPath + root.size(), out, kResourceNameSize);
  return 1;
}

void CVLResManager::Shutdown() {
  // Destroying a resource may release others into a table already swept.
  size_t before = 0;
  size_t after = TotalEntries();
  // Repeats full sweeps while the total keeps falling; a round that frees nothing ends it.
  do {
    before = after;
    for (const char* table : kTableNames) CollectGarbage(table);
    after = TotalEntries();
  } while (after < before);
}

size_t CVLResManager::TotalEntries() const {
  size_t total = 0;
  for (const Table& table : tables_) total += table.size();
  return total;
}

size_t CVLResManager::EntryCount(const char* table) const {
  const Table* map = TableByName(table);
  return map != nullptr ? map->size() : 0;
}

}  // namespace VL3D
