// The base of every shared resource (textures, models): the name and folder,
// the raw file bytes, the load state and the two readiness flags.
//
// Life of a resource (see res_manager.h for the tables):
//   1. The manager makes it, names it (SetName), stores it under its key and
//      either sets it up without a file (SetUpWithoutFile) or sets state 1
//      and runs Load at once or on a loader thread.
//   2. Load (loader thread) reads the raw bytes from the packages, the disk
//      or over HTTP, then calls the derived class's Parse. The state stays 1
//      (loading) until all of that has finished; the last thing Load does is
//      one atomic store of the final state: 2 loaded, 3 failed. After that
//      store the loader never touches the object again.
//   3. MakeReady (game thread, from drawing code) makes the device objects
//      once the load has succeeded (CreateDeviceObjects).
//   4. Release lowers the count; at 0 the manager destroys the resource, or
//      keeps it until its load has ended and a later sweep collects it.
//
// Deriving (a model, a texture):
//   - override Parse to turn Data()/DataSize() into the resource's own form
//     (loader thread; return a failure code to make the state 3);
//   - override CreateDeviceObjects to make the device objects (game thread;
//     call SetDeviceObjectsMade(true) on success) and free the raw bytes
//     with FreeData() when they are no longer needed;
//   - free the resource's own data in the destructor; Destroy deletes
//     through the virtual destructor;
//   - a resource that needs no file overrides SetUpWithoutFile.
// Threads: everything but Load (and the accessors of the state and loaded
// flag) runs on the game thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/frame/loader_job.h"
#include "engine/object/base_object.h"
#include "engine/package/file_buffer.h"
#include "platform/core/result.h"

namespace VL3D {

class CVLResManager;
class IResourceHost;

enum ResourceState : int32_t {
  kResourceNone = 0,
  kResourceLoading = 1,
  kResourceLoaded = 2,
  kResourceFailed = 3,
};

// Names and folders hold at most this many characters and the terminator.
inline constexpr size_t kResourceNameSize = 260;

// True when a resource of this name is downloaded: 13 characters or more that
// begin with "http://" in any letter case. Anything else is a file.
bool IsDownloadName(const char* name);

class CVLResourceBase : public CVLBaseObject, public Game::ILoaderJobTarget {
 public:
  CVLResourceBase() = default;
  ~CVLResourceBase() override = default;

  // Lowers the count; at 0 or below a resource kept by a manager asks it to
  // release its table entry (under the key it was stored with), which
  // destroys it unless it is still loading. The object may be gone when this
  // returns; the result is then 0.
  int32_t Release() override;

  // Copies the name (at most 259 characters).
  virtual void SetName(const char* name);

  // Reads the raw bytes of path and parses them (see the top of the file).
  // Returns the read's code (0, or a failure: a result code or a Windows
  // error number) or the parse's code. The caller has set state 1.
  HRESULT Load(const char* path);

  // Game thread. 0 until the load has succeeded; 1 once the device objects
  // exist, making them first when needed.
  int32_t MakeReady();
  virtual HRESULT CreateDeviceObjects() { return S_OK; }

  // A resource that is complete without a file (a texture drawn by the
  // engine itself) sets itself up here, before any load, and returns true.
  virtual bool SetUpWithoutFile() { return false; }

  // Refused (0) while loading. Frees the raw bytes and returns to state 0 (1).
  int32_t Unload();
  // Refused (0) while loading. Frees the raw bytes, deletes the object (1).
  int32_t Destroy();

  int32_t State() const { return state_.load(std::memory_order_acquire); }
  // Set once the bytes were parsed and can become device objects.
  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire) != 0; }
  bool DeviceObjectsMade() const { return deviceObjectsMade_; }
  const char* Name() const { return name_; }
  // The name up to and including its last backslash; empty without one.
  const char* Folder() const { return folder_; }
  const uint8_t* Data() const { return data_.bytes(); }
  uint32_t DataSize() const { return static_cast<uint32_t>(data_.size()); }

  // Where the manager keeps the resource (null table and empty key when it
  // does not). The key is the one given at insertion, never recomputed.
  CVLResManager* Manager() const { return manager_; }
  const char* TableName() const { return tableName_; }
  const std::string& Key() const { return key_; }

 protected:
  // Loader thread, after a successful read: parses Data(). Success sets the
  // loaded flag; a failure code makes the state 3.
  virtual HRESULT Parse() { return S_OK; }

  void FreeData() { data_.Reset(); }
  void SetDeviceObjectsMade(bool made) { deviceObjectsMade_ = made; }
  // For SetUpWithoutFile: the flags and state of a resource ready at once.
  void SetLoaded(bool loaded) { loaded_.store(loaded ? 1 : 0, std::memory_order_release); }
  void SetState(int32_t state) { state_.store(state, std::memory_order_release); }

 private:
  friend class CVLResManager;
  friend struct ResourceLoadJob;

  HRESULT ReadRawData(const char* path);
  void SetFolderFrom(const char* path);
  void RunLoaderJob(Game::LoaderJobData* data) override;
  // A queued load that will never run: loading -> failed.
  void AbandonLoad();
  void AttachTo(CVLResManager* manager, const char* tableName, const char* key);

  FileBuffer data_;
  std::atomic<uint32_t> loaded_{0};
  bool deviceObjectsMade_ = false;
  std::atomic<int32_t> state_{kResourceNone};
  char name_[kResourceNameSize] = {};
  char folder_[kResourceNameSize] = {};

  CVLResManager* manager_ = nullptr;
  const char* tableName_ = nullptr;
  std::string key_;
};

// The data of a posted load: the path (cut to 259 characters) and the
// resource. A job freed without having run (its post refused, or the loader
// stopped first) marks the load failed, so the resource can be collected.
struct ResourceLoadJob : Game::LoaderJobData {
  ResourceLoadJob(CVLResourceBase* resource, const char* path);
  ~ResourceLoadJob() override;

  CVLResourceBase* resource;
  std::string path;
  bool ran = false;
};

}  // namespace VL3D
