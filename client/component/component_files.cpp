/*
 * Resolves engine names to real paths inside the program folder and carries out reads, atomic
 * whole-file writes, renames over an existing file and deletions there. RebuildPackage writes the
 * old package plus the change records under the new-package name. SwapInRebuiltPackage then puts
 * that file in place of the old package, with the backup name as a stopover. Whole-file writes and
 * all renames go through the virtual WriteFile and RenameFile, so a derived class can make them
 * fail. A name that does not resolve fails the call as E_FAIL.
 */
#include "client/component/component_files.h"

#include <unistd.h>

#include <cstdio>

#include "client/component/component_names.h"
#include "engine/file/file_swap.h"
#include "engine/package/package.h"
#include "engine/package/package_writer.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/engine_folders.h"
#include "platform/fs/mapped_file.h"
#include "platform/fs/win_error.h"

namespace VL3D::Game {

using platform::fs::ResolveFor;

ComponentFiles::ComponentFiles(std::string programFolder) : resolver_(std::move(programFolder)) {}

// 0 means the name resolved to a path inside the program folder, written to realPath. realPath
// must not be null.
int32_t ComponentFiles::Resolve(std::string_view name, ResolveFor mode, std::string* realPath) const {
  return resolver_.Resolve(name, mode, *realPath);
}

HRESULT ComponentFiles::MakeComponentFolder() {
  return platform::fs::MakeEngineFolders(resolver_, kComponentFolder) == 0 ? S_OK : E_FAIL;
}

HRESULT ComponentFiles::Read(std::string_view name, std::string* bytes) const {
  bytes->clear();
  std::string path;
  if (Resolve(name, ResolveFor::kRead, &path) != 0) return E_FAIL;
  platform::fs::MappedFile file;
  if (file.Open(path) != 0) return E_FAIL;
  // The bytes are copied because the mapping ends when file leaves scope.
  bytes->assign(reinterpret_cast<const char*>(file.bytes().data()), file.bytes().size());
  return S_OK;
}

HRESULT ComponentFiles::Write(std::string_view name, std::string_view bytes) {
  std::string path;
  if (Resolve(name, ResolveFor::kWrite, &path) != 0) return E_FAIL;
  // WriteFile's error number is collapsed to E_FAIL.
  return WriteFile(path, bytes) == 0 ? S_OK : E_FAIL;
}

HRESULT ComponentFiles::MoveOver(std::string_view from, std::string_view to) {
  std::string fromPath, toPath;
  // The target is resolved for writing because it may not exist yet.
  if (Resolve(from, ResolveFor::kRead, &fromPath) != 0 || Resolve(to, ResolveFor::kWrite, &toPath) != 0) {
    return E_FAIL;
  }
  return RenameFile(fromPath, toPath) == 0 ? S_OK : E_FAIL;
}

void ComponentFiles::Remove(std::string_view name) {
  std::string path;
  // A name that does not resolve, or an unlink that fails, is silently ignored.
  if (Resolve(name, ResolveFor::kRead, &path) == 0) unlink(path.c_str());
}

HRESULT ComponentFiles::RebuildPackage(uint32_t id, const std::vector<ChangeRecord>& changes) {
  std::string package, rebuilt;
  if (Resolve(ComponentPackageName(id), ResolveFor::kRead, &package) != 0 ||
      Resolve(NewComponentPackageName(id), ResolveFor::kWrite, &rebuilt) != 0) {
    return E_FAIL;
  }
  Package old;
  PackageInit(old);  // no compression list: new members are stored raw
  // Reads the old package and writes the rebuilt one under the separate new name, so the old
  // package is untouched.
  HRESULT hr = PackageApplyChanges(package, old, rebuilt, changes);
  PackageRelease(old);
  // A partial rebuilt file is deleted so that a later swap cannot pick it up.
  if (Failed(hr)) Remove(NewComponentPackageName(id));
  return hr;
}

HRESULT ComponentFiles::SwapInRebuiltPackage(uint32_t id) {
  std::string rebuilt, package, backup;
  if (Resolve(NewComponentPackageName(id), ResolveFor::kRead, &rebuilt) != 0) return E_FAIL;
  if (Resolve(ComponentPackageName(id), ResolveFor::kRead, &package) != 0 ||
      Resolve(ComponentBackupName(id), ResolveFor::kWrite, &backup) != 0) {
    // The rebuilt file is deleted here so that no rebuilt file is left when the swap cannot start.
    unlink(rebuilt.c_str());
    return E_FAIL;
  }
  SwapCalls calls;
  // The swap's renames are routed through the virtual RenameFile, so an override governs them too.
  calls.rename = [this](const std::string& from, const std::string& to) { return RenameFile(from, to); };
  return SwapInRebuiltFile(rebuilt, package, backup, calls);
}

int ComponentFiles::RenameFile(const std::string& from, const std::string& to) {
  // Any nonzero result becomes -1.
  return platform::fs::RenameIntoPlace(from, to) == 0 ? 0 : -1;
}

int32_t ComponentFiles::WriteFile(const std::string& realPath, std::string_view bytes) {
  return platform::fs::ReplaceFileAtomically(realPath, bytes.data(), bytes.size());
}

}  // namespace VL3D::Game
