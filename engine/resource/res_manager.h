// The resource manager: one shared object per resource key, in four tables
// ("QmxMap" models, "TextureMap" textures, "VSMap" and "PSMap", which nothing
// fills but which are swept like the others), with reference counts, loads
// at once or on the loader threads, release and a sweep every 10 s of frame
// time. Every operation runs on the game thread; only a posted load's body
// (the resource's Load) runs on a loader thread.
//
// The tables are native maps from key to resource (a null value is allowed
// and swept away). The rules over them:
//   release (ReleaseResource): the entry's resource is destroyed and the
//     entry cleared when its count is below 1 and it is not loading;
//     otherwise nothing happens (a loading resource stays, with count 0);
//   sweep (CollectGarbage): every entry whose resource is null, or has a
//     count below 1 and is not loading, is destroyed and cleared.
//
// Use (the model resource as an example):
//   manager.SetModelFactory([] { return new CVLQmxModel; });   // at wiring
//   CVLResourceBase* model = nullptr;
//   manager.LoadModel(&model, ResourceKey(path).c_str(), path, true);
//   ... model->State() == kResourceLoaded && model->MakeReady() ...
//   model->Release();                                          // when done
// Each successful Load* call adds one reference; a hit returns the same
// object whatever its state (a failed resource is not loaded again until it
// has been released and swept).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/frame/thread_messages.h"
#include "engine/object/base_object.h"
#include "engine/resource/resource_base.h"
#include "engine/resource/resource_host.h"
#include "platform/core/result.h"

namespace VL3D {

inline constexpr char kModelTable[] = "QmxMap";
inline constexpr char kTextureTable[] = "TextureMap";
inline constexpr char kVertexShaderTable[] = "VSMap";
inline constexpr char kPixelShaderTable[] = "PSMap";

// Loader messages: models and textures, each to the least-loaded of loader
// threads 3 to 6.
inline constexpr uint32_t kModelLoadMessage = Game::WMU_LOADER_JOB_FIRST;
inline constexpr uint32_t kTextureLoadMessage = Game::WMU_LOADER_JOB_FIRST + 1;

class CVLResManager : public CVLBaseObject {
  friend class CVLResourceBase;

 public:
  // Sweeps run when the summed frame time exceeds this (strictly).
  static constexpr float kCollectPeriodSeconds = 10.0f;

  // Makes a new, empty model resource; null when memory runs out.
  using ModelFactory = std::function<CVLResourceBase*()>;
  // Makes a new, empty texture with the mip-level count (-1: all levels).
  using TextureFactory = std::function<CVLResourceBase*(int32_t mipLevels)>;

  explicit CVLResManager(IResourceHost* host = nullptr) : host_(host) {}
  // Destroys what the tables still hold, except resources still loading;
  // resources still referenced are only let go of by the tables.
  ~CVLResManager() override;

  // The manager is owned by the game; release counts nothing.
  int32_t Release() override { return 0; }

  void SetHost(IResourceHost* host) { host_ = host; }
  IResourceHost* Host() const { return host_; }
  void SetModelFactory(ModelFactory factory) { modelFactory_ = std::move(factory); }
  void SetTextureFactory(TextureFactory factory) { textureFactory_ = std::move(factory); }

  // Gives the model stored under key in "QmxMap", or makes one for path,
  // stores it and loads it (at once, or posted to a loader thread when
  // async). *resource is set whenever a resource is returned, with one more
  // reference. Result: the immediate load's code, otherwise S_OK; E_POINTER
  // for a null out pointer; E_INVALIDARG for a null key or path; E_FAIL
  // without a factory; E_OUTOFMEMORY when the factory gives none. A posted
  // load that cannot be queued leaves the resource failed (state 3) and
  // returns E_FAIL with the resource.
  HRESULT LoadModel(CVLResourceBase** resource, const char* key, const char* path, bool async);
  // The same on "TextureMap". A texture that needs no file (its
  // SetUpWithoutFile takes the name) is ready at once.
  HRESULT LoadTexture(CVLResourceBase** resource, const char* key, const char* path, bool async,
                      int32_t mipLevels = -1);

  // The resource stored under key; null when none (or an unknown table).
  CVLResourceBase* FindResource(const char* table, const char* key) const;
  // Stores resource under key (replacing the entry); the resource remembers
  // the table and the key for its own release.
  void InsertResource(const char* table, const char* key, CVLResourceBase* resource);
  // The release rule on the entry under key (see the top of the file).
  void ReleaseResource(const char* table, const char* key);
  // The sweep rule on every entry of the table.
  void CollectGarbage(const char* table);
  // Once per frame with the frame time: sweeps the four tables in order
  // ("QmxMap", "TextureMap", "VSMap", "PSMap") when the sum exceeds 10 s.
  void Tick(float seconds);
  float CollectionTimer() const { return collectionTimer_; }

  // When fullPath is longer than the program folder and begins with it
  // (letter case ignored): copies the rest (at most 259 characters) into out
  // (kResourceNameSize bytes) and returns 1. Otherwise 0, out untouched.
  int32_t MakeRootRelativePath(char* out, const char* fullPath) const;

  // At shut-down, once the loader threads have ended: sweeps every table.
  void Shutdown();
  // Entries in a table (0 for an unknown table).
  size_t EntryCount(const char* table) const;

 private:
  using Table = std::unordered_map<std::string, CVLResourceBase*>;
  static constexpr int kTableCount = 4;
  static constexpr const char* kTableNames[kTableCount] = {kModelTable, kTextureTable, kVertexShaderTable,
                                                           kPixelShaderTable};

  Table* TableByName(const char* table, const char** storedName);
  const Table* TableByName(const char* table) const;
  HRESULT LoadShared(const char* table, CVLResourceBase** resource, const char* key, const char* path,
                     bool async, uint32_t message, const std::function<CVLResourceBase*()>& make);
  HRESULT StartLoad(CVLResourceBase& resource, const char* path, bool async, uint32_t message);
  // Clears the entry under key when it still holds resource (a destroyed
  // resource may have changed the table through its own releases).
  size_t TotalEntries() const;
  // The release rule on the entry under key; with expected set, only when
  // the entry holds that resource (a resource releasing itself).
  void ReleaseEntry(const char* table, const char* key, const CVLResourceBase* expected);
  static void ClearEntry(Table& table, const std::string& key, const CVLResourceBase* resource);

  IResourceHost* host_ = nullptr;
  ModelFactory modelFactory_;
  TextureFactory textureFactory_;
  Table tables_[kTableCount];
  float collectionTimer_ = 0.0f;
};

}  // namespace VL3D
