#include "engine/file/file_swap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fs/atomic_file.h"

namespace VL3D {
namespace {

using platform::fs::SyncFile;
using platform::fs::SyncFolderOf;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// The backup is a second name of the old file, so the target never goes
// missing: the rename over it is atomic, and the old file stays reachable
// until the new one is in place.
HRESULT SwapInRebuiltFile(const std::string& rebuilt, const std::string& target, const std::string& backup,
                          const SwapCalls& calls) {
  auto renameFile = [&calls](const std::string& from, const std::string& to) {
    return calls.rename ? calls.rename(from, to) : std::rename(from.c_str(), to.c_str());
  };
  auto linkFile = [&calls](const std::string& from, const std::string& to) {
    return calls.link ? calls.link(from, to) : link(from.c_str(), to.c_str());
  };
  if (!Exists(target) || !SyncFile(rebuilt)) {
    unlink(rebuilt.c_str());
    return E_FAIL;
  }
  unlink(backup.c_str());
  // A file system without hard links gets no backup; the rename over the old
  // file below is atomic all the same.
  if (linkFile(target, backup) == 0) SyncFolderOf(target);
  if (renameFile(rebuilt, target) != 0) {
    // The old file is still in place; make sure of it before the backup goes.
    if (!Exists(target) && renameFile(backup, target) == 0) {
      SyncFolderOf(target);
    } else {
      unlink(backup.c_str());
    }
    unlink(rebuilt.c_str());
    return E_FAIL;
  }
  SyncFolderOf(target);
  unlink(backup.c_str());
  SyncFolderOf(target);
  return S_OK;
}

}  // namespace VL3D
