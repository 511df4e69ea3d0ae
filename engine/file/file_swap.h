// Putting a rebuilt file in the place of the old one (a package after an
// update) so that the old file never goes missing on the way.
#pragma once
#include <functional>
#include <string>

#include "platform/core/result.h"

namespace VL3D {

// rename(2) or link(2) of two real paths: 0 on success.
using FileLinkFunction = std::function<int(const std::string& from, const std::string& to)>;

// The system calls of a swap; empty ones are the system's own (tests make
// them fail).
struct SwapCalls {
  FileLinkFunction rename;
  FileLinkFunction link;
};

// rebuilt, target and backup are real paths in one folder; target must exist.
// The rebuilt file is synced, the old one kept under the backup name as a
// second name of the same file (none on a file system without hard links),
// the rebuilt one renamed over the target (one atomic step), then the backup
// removed. On any failure the old file is in place under the target name, the
// backup and the rebuilt file are gone, and E_FAIL is returned.
HRESULT SwapInRebuiltFile(const std::string& rebuilt, const std::string& target, const std::string& backup,
                          const SwapCalls& calls = {});

}  // namespace VL3D
