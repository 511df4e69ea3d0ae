// The mounted packages and the program's root folder: every file the engine,
// the UI and the scripts read is looked for first in the packages, in the
// order they were mounted, then on disk.
//
// Loader threads read through the list while the game thread mounts and
// unmounts component packages: reads share a lock, mounting takes it alone.
#pragma once
#include "engine/package/file_buffer.h"
#include "engine/package/package.h"
#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace VL3D {

struct MountedPackages {
  // Touched only through the functions below, under `lock`.
  mutable std::shared_mutex lock;
  std::vector<std::unique_ptr<Package>> packages;  // in mounting order
  std::string root;                                // ends in a separator

  MountedPackages() = default;
  ~MountedPackages();
  MountedPackages(const MountedPackages&) = delete;
  MountedPackages& operator=(const MountedPackages&) = delete;
};

// Copies at most 259 bytes of the root folder (the program folder in the
// system's own form, e.g. "/opt/orvine/"; the paths below it are engine
// paths) and appends a backslash unless it ends in one ('/' counts as one too).
void MountedPackagesSetRoot(MountedPackages& list, std::string_view root);
std::string MountedPackagesRoot(const MountedPackages& list);

// Opens root + name (e.g. "Content.vlp", "com\\12.vlp") and appends it.
// 0, or the open's failure code.
HRESULT OpenPackageByName(std::string_view name, MountedPackages& list);
// True when a package was mounted under this name (ignoring letter case).
bool FindPackageByName(const MountedPackages& list, std::string_view name);
// Closes and removes the first package mounted under this name; true when one
// was removed.
bool UnmountPackageByName(MountedPackages& list, std::string_view name);
// Closes and frees every package.
void MountedPackagesCloseAll(MountedPackages& list);

// Reads a member from the first package, in mounting order, that holds it.
// relative false: the path is absolute and must begin with the root folder,
// which is removed first. E_FAIL when no package holds it; E_FILE_TOO_LARGE
// (nothing read) when the member unpacks to more than maxBytes.
HRESULT MountedPackagesReadMember(std::string_view path, const MountedPackages& list, FileBuffer& out,
                                  bool relative, uint64_t maxBytes = UINT64_MAX);

// The packages first, then the disk: root + path for a relative path, the
// path as given (at most 259 bytes) otherwise. Whichever copy is read, one
// larger than maxBytes gives E_FILE_TOO_LARGE without being read.
HRESULT ReadFileFromPackageOrDisk(const MountedPackages& list, bool relative, std::string_view path,
                                  FileBuffer& out, uint64_t maxBytes = UINT64_MAX);

}  // namespace VL3D
