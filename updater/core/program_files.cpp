/*
 * Does the updater's file work in the program folder. Engine names are resolved to real paths
 * through the platform resolver, and loose files are replaced atomically or unlinked. The main
 * package is rebuilt into a side file and then swapped in with a backup. The constructor makes the
 * folder the process's program folder, which every Resolve depends on. The swap's renames and
 * links go through the virtual RenameFile and LinkFile, so a subclass can make them fail.
 */
#include "updater/core/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/file/disk_file.h"
#include "engine/file/file_swap.h"
#include "engine/package/package_writer.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/engine_folders.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/win_error.h"
#include "updater/core/listed_names.h"

namespace Wendrel {
namespace {

using platform::fs::ResolveFor;

}  // namespace

ProgramFiles::ProgramFiles(const std::string& folder) {
  platform::fs::SetProgramFolder(folder);
  // Read back from the platform, so folder_ holds the folder in the form the resolver uses.
  folder_ = platform::fs::ProgramFolder();
}

int32_t ProgramFiles::Resolve(std::string_view name, bool forWrite, std::string* realPath) const {
  return platform::fs::ResolveEnginePath(name, forWrite ? ResolveFor::kWrite : ResolveFor::kRead, *realPath);
}

HRESULT ProgramFiles::ReadWhole(std::string_view name, std::string* bytes) {
  bytes->clear();
  VL3D::FileBuffer buffer;
  if (VL3D::LoadDiskFile(name, buffer) != 0) return E_FAIL;
  bytes->assign(buffer.view());
  return S_OK;
}

// Folders on the way to a new loose file are made one by one; an existing
// "Data" is reused for "data\x.txt".
HRESULT ProgramFiles::MakeParentFolders(std::string_view name) {
  platform::fs::PathResolver resolver(folder_);
  return platform::fs::MakeEngineFolders(resolver, platform::fs::EngineParentFolder(name)) == 0 ? S_OK
                                                                                                : E_FAIL;
}

HRESULT ProgramFiles::WriteWhole(std::string_view name, std::string_view bytes) {
  std::string path;
  int32_t error = Resolve(name, true, &path);
  // A missing path means a parent folder is missing: create the folders, then resolve again. Any
  // other resolve error fails.
  if (error == platform::fs::kErrorPathNotFound) {
    if (Failed(MakeParentFolders(name))) return E_FAIL;
    error = Resolve(name, true, &path);
  }
  if (error != 0) return E_FAIL;
  // Only a newly created file gets this mode; a replaced file keeps its own.
  const uint32_t newFileMode = IsProgramFileName(name) ? 0777 : 0666;
  return platform::fs::ReplaceFileAtomically(path, bytes.data(), bytes.size(), newFileMode) == 0 ? S_OK
                                                                                                 : E_FAIL;
}

HRESULT ProgramFiles::Remove(std::string_view name) {
  std::string path;
  int32_t error = Resolve(name, false, &path);
  // A file that is not there counts as removed.
  if (error == platform::fs::kErrorFileNotFound || error == platform::fs::kErrorPathNotFound) return S_OK;
  if (error != 0) return E_FAIL;
  // A file that vanished between resolve and unlink also counts as removed.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return E_FAIL;
  // Syncs the folder so the removal survives a crash.
  platform::fs::SyncFolder(Folder());
  return S_OK;
}

void ProgramFiles::RestoreInterruptedSwap() {
  std::string package, backup;
  // Acts only when the package is missing, a backup exists, and the package name can be resolved
  // for writing.
  if (Resolve(kPackageName, false, &package) == 0) return;
  if (Resolve(kPackageBackupName, false, &backup) != 0) return;
  if (Resolve(kPackageName, true, &package) != 0) return;
  if (RenameFile(backup, package) == 0) platform::fs::SyncFolder(Folder());
}

void ProgramFiles::RemoveAbandonedTemporaryFiles() {
  platform::fs::RemoveAbandonedTemporaryFiles(folder_);
}

HRESULT ProgramFiles::RebuildPackage(std::vector<UpdateRecord>& records, const PackProgress& progress) {
  std::string package, rebuilt;
  if (Resolve(kPackageName, false, &package) != 0 || Resolve(kRebuiltPackageName, true, &rebuilt) != 0) {
    return E_FAIL;
  }
  std::vector<VL3D::ChangeRecord> changes;
  for (UpdateRecord& record : records) {
    // Loose files are not members of the package, and their data stays in the records.
    if (record.loose) continue;
    VL3D::ChangeRecord change;
    change.name = record.name;
    change.action = record.action;
    // Add and update records move their data into the change; a delete carries none.
    if (record.action != 'D') change.data.emplace(std::move(record.data));
    changes.push_back(std::move(change));
  }
  VL3D::Package old;
  VL3D::PackageInit(old);
  // The old package starts from a fresh initialisation with the default compressed extensions
  // before the changes are applied to it.
  old.compressExtensions = VL3D::DefaultCompressExtensions();
  HRESULT hr = VL3D::PackageApplyChanges(package, old, rebuilt, changes, progress);
  VL3D::PackageRelease(old);
  return hr;
}

void ProgramFiles::DiscardRebuiltPackage() {
  std::string path;
  if (Resolve(kRebuiltPackageName, false, &path) == 0) unlink(path.c_str());
}

HRESULT ProgramFiles::SwapInRebuiltPackage() {
  std::string rebuilt, package, backup;
  if (Resolve(kRebuiltPackageName, false, &rebuilt) != 0 || Resolve(kPackageName, false, &package) != 0 ||
      Resolve(kPackageBackupName, true, &backup) != 0) {
    // A resolve failure discards the side file so no stale rebuild is left behind.
    DiscardRebuiltPackage();
    return E_FAIL;
  }
  VL3D::SwapCalls calls;
  calls.rename = [this](const std::string& from, const std::string& to) { return RenameFile(from, to); };
  calls.link = [this](const std::string& from, const std::string& to) { return LinkFile(from, to); };
  return VL3D::SwapInRebuiltFile(rebuilt, package, backup, calls);
}

int ProgramFiles::LinkFile(const std::string& from, const std::string& to) {
  return link(from.c_str(), to.c_str());
}

int ProgramFiles::RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

}  // namespace Wendrel
