// What shared resources need from the rest of the engine: file bytes from the
// packages or the disk, downloads, the loader threads and the program folder.
// The game supplies one (game_resource_host.h); tests supply their own.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/frame/loader_job.h"
#include "engine/package/file_buffer.h"
#include "platform/core/result.h"

namespace VL3D {

class IResourceHost {
 public:
  virtual ~IResourceHost() = default;

  // Any thread. Reads a whole file through the file layer: the packages
  // first, then the disk. 0 on success; anything else is a failure (result
  // codes and Windows error numbers alike).
  virtual HRESULT ReadPackageOrDisk(const char* name, FileBuffer& out) = 0;
  // GET of a URL into body (the bytes as served, cache allowed); blocks until
  // the transfer ends, or early once the loader threads are told to stop.
  // Loader threads call it; the game thread only for an immediate load.
  virtual HRESULT DownloadToMemory(const char* url, std::string& body) = 0;
  // Game thread. Queues a load on the least-loaded model and texture loader
  // thread; on failure the data is still the caller's.
  virtual HRESULT PostLoaderJob(uint32_t message, Game::LoaderJobData* data,
                                Game::ILoaderJobTarget* target) = 0;
  // The program folder as the file layer keeps it, ending in a separator.
  virtual std::string ProgramFolder() const = 0;
};

}  // namespace VL3D
