/*
 * Keeps the mounted packages and the root folder behind one shared mutex, and finds files in the
 * packages first, then on disk. Lookups, member reads and root queries take the lock shared.
 * Setting the root, mounting, unmounting and closing take it exclusively. Packages are opened
 * before the lock is taken and released after it is dropped, so opening and closing never hold up
 * readers. Names match ignoring ASCII case and the kind of slash.
 */
#include "engine/file/mounted_packages.h"

#include "engine/file/disk_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/win_error.h"

#include <mutex>
#include <new>

namespace VL3D {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Equal names ignoring ASCII letter case, with '\' and '/' alike.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Two separators match whichever kind each is, e.g. "COM\\12.VLP" equals "com/12.vlp".
    if (IsSeparator(a[i]) && IsSeparator(b[i])) continue;
    if (platform::fs::FoldAscii(a[i]) != platform::fs::FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

MountedPackages::~MountedPackages() {
  MountedPackagesCloseAll(*this);
}

void MountedPackagesSetRoot(MountedPackages& list, std::string_view root) {
  // Truncation comes before the separator is added, so the result can be one byte longer than
  // kMaxEnginePath; an empty root becomes "\\".
  std::string copy(root.substr(0, platform::fs::kMaxEnginePath));
  if (copy.empty() || !IsSeparator(copy.back())) copy += '\\';
  std::unique_lock guard(list.lock);
  list.root = std::move(copy);
}

std::string MountedPackagesRoot(const MountedPackages& list) {
  std::shared_lock guard(list.lock);
  return list.root;
}

HRESULT OpenPackageByName(std::string_view name, MountedPackages& list) {
  auto package = std::make_unique<Package>();
  // The root is copied under a shared lock that is then dropped, so a root change before the push
  // below is not seen by this open.
  const std::string root = MountedPackagesRoot(list);
  // Opened outside the lock: readers go on while the file is mapped.
  if (HRESULT hr = PackageOpen(*package, name, root); hr != S_OK) return hr;
  std::unique_lock guard(list.lock);
  try {
    // When the vector cannot grow, the opened package stays in `package` and is not added to the
    // list.
    list.packages.push_back(std::move(package));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

bool FindPackageByName(const MountedPackages& list, std::string_view name) {
  std::shared_lock guard(list.lock);
  for (const auto& package : list.packages) {
    if (SameName(package->name, name)) return true;
  }
  return false;
}

bool UnmountPackageByName(MountedPackages& list, std::string_view name) {
  std::unique_ptr<Package> removed;
  {
    std::unique_lock guard(list.lock);
    for (auto it = list.packages.begin(); it != list.packages.end(); ++it) {
      if (SameName((*it)->name, name)) {
        // Only the first match is taken; a second mount under the same name stays. The package is
        // moved out so PackageRelease runs after the lock is dropped.
        removed = std::move(*it);
        list.packages.erase(it);
        break;
      }
    }
  }
  if (!removed) return false;
  PackageRelease(*removed);
  return true;
}

void MountedPackagesCloseAll(MountedPackages& list) {
  std::vector<std::unique_ptr<Package>> packages;
  {
    std::unique_lock guard(list.lock);
    // The swap empties the list in one step under the lock; the releases below run outside it.
    packages.swap(list.packages);
  }
  for (auto& package : packages) PackageRelease(*package);
}

HRESULT MountedPackagesReadMember(std::string_view path, const MountedPackages& list, FileBuffer& out,
                                  bool relative, uint64_t maxBytes) {
  out.Reset();
  // The shared lock is held through PackageReadMember, so an unmount waits until the member has
  // been copied into out.
  std::shared_lock guard(list.lock);
  if (!relative) {
    // Only a path below the root folder can name a member.
    const std::string& root = list.root;
    // With root "/opt/x/", the path "/OPT/X/ui\\main.ini" becomes "ui\\main.ini"; a path outside
    // the root gives E_FAIL and goes to the disk.
    if (path.size() < root.size() || !SameName(path.substr(0, root.size()), root)) return E_FAIL;
    path.remove_prefix(root.size());
  }
  for (const auto& package : list.packages) {
    if (!PackageHasMember(*package, path)) continue;
    uint64_t size = 0;
    // A member too large ends the search without trying later packages. When its size cannot be
    // taken, the check is skipped and the read is attempted.
    if (PackageMemberSize(*package, path, size) && size > maxBytes) return E_FILE_TOO_LARGE;
    // A package that holds the member but fails to read it lets the next package holding it be
    // tried.
    if (PackageReadMember(path, *package, out) == S_OK) return S_OK;
  }
  return E_FAIL;
}

HRESULT ReadFileFromPackageOrDisk(const MountedPackages& list, bool relative, std::string_view path,
                                  FileBuffer& out, uint64_t maxBytes) {
  const HRESULT member = MountedPackagesReadMember(path, list, out, relative, maxBytes);
  // Only too-large is final; every other failure, including E_FAIL for a path outside the root,
  // falls back to the disk.
  if (member == S_OK || member == E_FILE_TOO_LARGE) return member;
  // The package copy is missing or cannot be read: the disk copy is
  // another file, and its own size is the one checked.
  std::string diskPath = relative ? MountedPackagesRoot(list) : std::string();
  diskPath += path;
  // E.g. a 10-byte root plus a 250-byte path is 260 bytes, over the limit, and is refused before
  // any open.
  if (diskPath.size() > platform::fs::kMaxEnginePath) return platform::fs::kErrorFilenameTooLong;
  return LoadDiskFile(diskPath, out, maxBytes);
}

}  // namespace VL3D
